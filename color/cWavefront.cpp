#include "color/cWavefront.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

// A pipeline stalls whenever any one of its threads is preempted, so it must not be deeper
// than the cores that are free now: the machine's runnable threads (from /proc/loadavg,
// ourselves counted once) take theirs first. Beyond kMaxDepth a pipeline gains little.
// A few threads keep their share of a busy machine's time and still overlap well, so the
// pipeline never gets shallower than kMinDepth (where the machine has that many cores).
constexpr int kMaxDepth = 8;
constexpr int kMinDepth = 4;

int FreeCores() {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return cores;
    double l1, l5, l15;
    int running = 1, total = 0;
    const int got = std::fscanf(f, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &running, &total);
    std::fclose(f);
    return got == 5 ? std::max(kMinDepth, cores - std::max(0, running - 1)) : cores;
}

} // namespace

cWavefront::cWavefront(int nRows)
    : m_rows(std::max(0, nRows)),
      m_threads(std::max(1, std::min({mParallel::ThreadCount(), m_rows, kMaxDepth,
                                      mParallel::ThreadCount() > 1 ? FreeCores() : 1}))),
      m_done(std::make_unique<Counter[]>(std::size_t(m_rows))) {}

void cWavefront::Publish(int y, int n) {
    m_done[y].done.store(n, std::memory_order_release);
}

void cWavefront::WaitFor(int y, int n) const {
    // Neighbouring rows run at the same pace, so a wait is usually short: spin a little,
    // then give the core away between looks (sleeping and waking costs more than a row).
    const std::atomic<int>& done = m_done[y].done;
    for (int spins = 0; done.load(std::memory_order_acquire) < n; ++spins)
        if (spins > 200) std::this_thread::yield();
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
    mParallel::ForRows(
        m_threads,
        [&](int, int) {
            for (int y; (y = m_next.fetch_add(1, std::memory_order_relaxed)) < m_rows;) {
                row(y);
                Publish(y, kFinished);
                if (std::this_thread::get_id() == caller) report();
            }
        },
        {}, 1);
    report();
}
