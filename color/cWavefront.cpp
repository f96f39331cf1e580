#include "color/cWavefront.h"

#include "image/mParallel.h"

#include <algorithm>

cWavefront::cWavefront(int nRows)
    : m_rows(std::max(0, nRows)), m_threads(mParallel::PipelineDepth(m_rows)),
      m_done(std::make_unique<Counter[]>(std::size_t(m_rows))) {}

void cWavefront::Publish(int y, int n) {
    mParallel::Publish(m_done[y].done, n);
}

void cWavefront::WaitFor(int y, int n) const {
    mParallel::WaitAtLeast(m_done[y].done, n);
}

void cWavefront::WaitFinished(int y) const {
    if (y >= 0) WaitFor(y, kFinished);
}

void cWavefront::Run(const std::function<void(int, int)>& row,
                     const std::function<void(int)>& rowDone) {
    int reported = 0;
    auto report = [&] {
        while (reported < m_rows &&
               m_done[reported].done.load(std::memory_order_acquire) == kFinished)
            rowDone(reported++);
    };
    // Each worker takes the next row until none is left; worker 0, the calling thread,
    // raises the events of the rows finished so far after each of its own.
    mParallel::RunWorkers(m_threads, [&](int worker) {
        for (int y; (y = m_next.fetch_add(1, std::memory_order_relaxed)) < m_rows;) {
            row(y, worker);
            Publish(y, kFinished);
            if (worker == 0) report();
        }
    });
    report();
}
