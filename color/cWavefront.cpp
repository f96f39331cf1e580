#include "color/cWavefront.h"

#include "image/mParallel.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Beyond this depth a pipeline gains little.
constexpr int kMaxDepth = 8;

using Clock = std::chrono::steady_clock;

// Time this thread has spent waiting in WaitFor since it joined the pipeline.
thread_local Clock::duration t_waited{};

std::atomic<Clock::duration> s_settle{cWavefront::kSettleTime};

} // namespace

cWavefront::cWavefront(int nRows)
    : m_rows(std::max(0, nRows)),
      m_threads(std::max(1, std::min({mParallel::ThreadCount(), m_rows, kMaxDepth}))),
      m_done(std::make_unique<Counter[]>(std::size_t(m_rows))) {}

void cWavefront::SetSettleTime(std::chrono::nanoseconds settle) {
    s_settle.store(settle);
}

void cWavefront::Publish(int y, int n) {
    m_done[y].done.store(n, std::memory_order_release);
}

void cWavefront::WaitFor(int y, int n) const {
    // Neighbouring rows run at the same pace, so a wait is usually short: spin a little,
    // then give the core away between looks (sleeping and waking costs more than a row).
    const std::atomic<int>& done = m_done[y].done;
    for (int spins = 0; spins < 64; ++spins)
        if (done.load(std::memory_order_acquire) >= n) return;
    const Clock::time_point start = Clock::now();
    while (done.load(std::memory_order_acquire) < n) std::this_thread::yield();
    t_waited += Clock::now() - start;
}

void cWavefront::WaitFinished(int y) const {
    if (y >= 0) WaitFor(y, kFinished);
}

void cWavefront::Run(const std::function<void(int)>& row, const std::function<void(int)>& rowDone) {
    const std::thread::id caller = std::this_thread::get_id();
    int reported = 0;
    auto report = [&] {
        while (reported < m_rows &&
               m_done[reported].done.load(std::memory_order_acquire) == kFinished)
            rowDone(reported++);
    };
    // One band per thread; each takes the next row until none is left. A thread only takes
    // a row it will work on at once, so every row waited for is being worked on.
    //
    // A pipeline stalls whenever one of its threads is preempted, so on a busy machine a
    // deep one spends its time waiting. A thread that has spent more than half of its time
    // waiting leaves, unless it is the last one working (the calling thread may never have
    // got a band): the pipeline settles at the depth the machine gives it. It judges only
    // after the settling time, so that one preemption early on does not empty the pipeline.
    const Clock::duration settle = s_settle.load();
    std::atomic<int> working{0};
    auto mayLeave = [&] {
        for (int n = working.load(); n > 1;)
            if (working.compare_exchange_weak(n, n - 1)) return true;
        return false;
    };
    mParallel::ForRows(
        m_threads,
        [&](int, int) {
            const bool isCaller = std::this_thread::get_id() == caller;
            working.fetch_add(1);
            t_waited = {};
            const Clock::time_point start = Clock::now();
            for (int y; (y = m_next.fetch_add(1, std::memory_order_relaxed)) < m_rows;) {
                row(y);
                Publish(y, kFinished);
                if (isCaller) report();
                const Clock::duration spent = Clock::now() - start;
                if (spent > settle && 2 * t_waited > spent && mayLeave()) return;
            }
            working.fetch_sub(1);
        },
        {}, 1);
    report();
}
