// cAnimationPlayer: an animation's frames decoded ahead on a thread of their own, at most
// kAhead at a time, in the order they play: every frame, then again from the first as often
// as the loop count says (for ever at 0).
//
//   player.Start(std::move(animation), [] { /* on the player's thread: a frame is ready */ });
//   cDIB shown; int ms;
//   if (player.Take(shown, ms)) ...  // shown holds the next frame (its old pixels go back to
//                                    // the player to be written again); show it for ms
//   player.Stop();                   // joins the thread; also in the destructor
//
// Memory stays at kAhead frames and the one shown, however long the animation.
#pragma once

#include "image/cDIB.h"
#include "io/cAnimation.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class cAnimationPlayer {
  public:
    static constexpr int kAhead = 3;

    ~cAnimationPlayer() { Stop(); }

    // Plays Animation (open) from its first frame; Ready is called on the player's thread
    // each time a frame has been decoded.
    void Start(std::unique_ptr<cAnimation> Animation, std::function<void()> Ready);
    void Stop();
    bool Playing() const { return m_thread.joinable(); }

    // The next frame into Frame (swapped: Frame's old pixels become the player's to reuse);
    // false when none is decoded yet, or none will come (Ended).
    bool Take(cDIB& Frame, int& DelayMs);
    // No frame will come: the loops are over, or the file failed.
    bool Ended() const;
    // Frames decoded and not yet taken (tests).
    int Waiting() const;

  private:
    struct cFrame {
        std::unique_ptr<cDIB> Pixels;
        int DelayMs = 0;
    };
    void Run();

    std::unique_ptr<cAnimation> m_animation;
    std::function<void()> m_ready;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_room; // the queue has room, or the player is to stop
    std::deque<cFrame> m_queue;
    std::vector<std::unique_ptr<cDIB>> m_spare;
    bool m_stop = false, m_ended = false;
};
