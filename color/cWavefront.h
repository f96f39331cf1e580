// cWavefront: error diffusion on several threads with the result of the sequential walk.
//
// Diffusion makes each row depend on the row below it (memory row y - 1), but only a few
// pixels to the right of where it stands. So rows are handed out in order, one row to one
// thread, and a row works left to right in chunks, each chunk waiting until the row below
// has published enough pixels:
//
//      row y + 1:   ######..........          (waits for row y to pass x + lag)
//      row y    :   ##########......
//      row y - 1:   ##############..
//
// Rows finish in order, since a row's last chunk needs the whole row below. A row's state
// can therefore live in a ring of RingRows() buffers: when a row is taken, every row more
// than Threads() back has finished (WaitFinished makes that visible to the taking thread).
// The depth is fixed at the start from the rows and the cores, and every thread stays until
// the last row is taken (mParallel::RunWorkers); with one thread the rows run one after the
// other on the calling thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

class cWavefront {
  public:
    explicit cWavefront(int nRows);

    // Threads that Run uses; a ring of Threads() + extra rows is safe to reuse.
    int Threads() const { return m_threads; }
    int RingRows(int extra) const { return m_threads + extra; }

    // Row y has finished its first n pixels (and everything it writes for them).
    void Publish(int y, int n);
    // Blocks until row y has published at least n pixels (n <= the width).
    void WaitFor(int y, int n) const;
    // Blocks until row y has finished (true at once for y < 0).
    void WaitFinished(int y) const;

    // row(y, worker) for every row, rows taken in order by the threads (worker 0 .. Threads() - 1
    // names the thread, for state of its own); rowDone(y) is called on the calling thread for
    // y = 0, 1, ... in order once row y has finished.
    void Run(const std::function<void(int y, int worker)>& row,
             const std::function<void(int y)>& rowDone);

  private:
    static constexpr int kFinished = 0x7FFFFFFF;
    int m_rows;
    int m_threads;
    // Pixels published per row, one cache line each: a row's publishing must not disturb
    // the rows waiting on their neighbours.
    struct alignas(64) Counter {
        std::atomic<int> done{0};
    };
    std::unique_ptr<Counter[]> m_done;
    std::atomic<int> m_next{0};
};
