/*
 * Run, on the player's thread, decodes into a queue that the caller empties with Take. Pixel
 * buffers circulate: Take swaps the caller's old pixels into m_spare, and Run draws from there
 * before it allocates. One mutex guards the queue, the spares and both flags, while the decoding
 * itself runs without it.
 */
#include "app/cAnimationPlayer.h"

void cAnimationPlayer::Start(std::unique_ptr<cAnimation> Animation, std::function<void()> Ready) {
    Stop();
    m_animation = std::move(Animation);
    m_ready = std::move(Ready);
    m_queue.clear();
    m_stop = m_ended = false;
    m_thread = std::thread([this] { Run(); });
}

void cAnimationPlayer::Stop() {
    // A thread that finished by itself is still joinable, so its leftover frames and animation are
    // dropped here too.
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_room.notify_all();
    // The lock must be released by now, since Run needs it to see m_stop.
    m_thread.join();
    m_queue.clear();
    m_animation.reset();
}

bool cAnimationPlayer::Take(cDIB& Frame, int& DelayMs) {
    std::unique_ptr<cDIB> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) return false;
        cFrame next = std::move(m_queue.front());
        m_queue.pop_front();
        Frame.Swap(*next.Pixels);
        DelayMs = next.DelayMs;
        m_spare.push_back(std::move(next.Pixels));
    }
    m_room.notify_all();
    return true;
}

bool cAnimationPlayer::Ended() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended && m_queue.empty();
}

int cAnimationPlayer::Waiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_queue.size());
}

void cAnimationPlayer::Run() {
    const int loops = m_animation->LoopCount();
    std::string error;
    for (int loop = 0; loops == 0 || loop < loops; ++loop) {
        // With a loop count of 2, Rewind runs once, before the second pass.
        if (loop > 0 && !m_animation->Rewind(error)) break;
        int frames = 0;
        for (;;) {
            std::unique_ptr<cDIB> pixels;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // With kAhead 3, three untaken frames hold Run here until a Take leaves two.
                m_room.wait(lock, [this] { return m_stop || int(m_queue.size()) < kAhead; });
                if (m_stop) return;
                if (!m_spare.empty()) {
                    pixels = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            if (!pixels) pixels = std::make_unique<cDIB>();
            int ms = 0;
            if (!m_animation->Next(*pixels, ms, error)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_spare.push_back(std::move(pixels));
                break;
            }
            ++frames;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.push_back({std::move(pixels), ms});
            }
            if (m_ready) m_ready();
        }
        if (frames == 0) break; // nothing more to read: don't spin on a file that fails
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    // This last call brings no frame; it lets the receiver find that Ended has turned true. A
    // stopped Run returns without it.
    if (m_ready) m_ready();
}
