#include "image/cPyramidBuilder.h"

#include <system_error>
#include <utility>

unsigned cPyramidBuilder::Start(const cDIB& Picture, std::function<void(unsigned)> Done) {
    Stop();
    const unsigned generation = ++m_generation;
    m_stop.store(false);
    try {
        m_thread = std::thread([this, &Picture, generation, Done = std::move(Done)] {
            bool built = false;
            try {
                built = m_pyramid.Build(Picture, &m_stop);
            } catch (...) { // memory running out in a band: no levels
            }
            if (!built) return;
            m_done.store(true, std::memory_order_release);
            if (Done) Done(generation);
        });
        m_pending = true;
    } catch (const std::system_error&) { // no thread: no levels
    }
    return generation;
}

void cPyramidBuilder::Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
    m_done.store(false);
    m_pending = false;
}

const cPyramid* cPyramidBuilder::Finished(unsigned Generation) {
    if (Generation != m_generation || !m_done.load(std::memory_order_acquire)) return nullptr;
    // Done is the thread's last act: what is left of it ends at once.
    if (m_thread.joinable()) m_thread.join();
    m_pending = false;
    return &m_pyramid;
}
