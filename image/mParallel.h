// Row bands on a shared thread pool, with progress in sequential order.
//
//   mParallel::ForRows(height, [&](int y0, int y1) { ...rows y0 .. y1-1... },
//                      [&](int y) { RaiseProgress(y); });
//
// The rows [0, nRows) are cut into bands that run on the pool and on the calling thread.
// rowDone(y) is called on the calling thread for y = 0, 1, ..., nRows - 1 in that order, each
// only after the band holding row y has finished, so listeners see exactly the sequential
// event sequence. work must write disjoint output for different bands; whether a filter
// can run in bands at all is the filter's decision.
//
// ForRows may be called from several threads at once and from inside a band. An exception
// thrown by work (memory running out) stops the bands not yet started and is thrown again by
// ForRows on the calling thread once no band runs; no row is reported after it.
//
// Pipelines (wavefronts), whose workers wait on each other's progress, use RunWorkers and a
// progress counter per stage:
//
//   std::atomic<int> done[n];                          // one per row, on its own cache line
//   mParallel::RunWorkers(depth, [&](int worker) {
//       for (int y; (y = next++) < n;) {               // rows taken in order
//           mParallel::WaitAtLeast(done[y - 1], x);    // (y > 0) the row below is far enough
//           ... mParallel::Publish(done[y], x); ...
//       }
//   });
//
// A worker takes a row only when it starts on it, so every row waited for is being worked
// on, and a worker whose thread the system sets aside holds up only the rows above its own.
// Workers never leave while rows remain: a wait spins briefly and then sleeps on the counter,
// leaving the core to whoever needs it (the thread being waited for, perhaps).
#pragma once

#include <atomic>
#include <functional>

namespace mParallel {

// Threads that ForRows uses, the calling thread included; 1 runs every band in order on the
// calling thread. Defaults to the machine's cores, or to PIXMOOR_THREADS when that is set.
int ThreadCount();
void SetThreadCount(int n);

// minBandRows keeps bands large enough to be worth a hand-off (callers pass about
// 64 KiB of pixels' worth of rows).
void ForRows(int nRows, const std::function<void(int y0, int y1)>& work,
             const std::function<void(int y)>& rowDone = {}, int minBandRows = 1);

// Rows per band that make a band about 64 KiB of 4-byte pixels for an image `width` wide.
int BandRowsFor(int width);

// The threads a pipeline starts, at most `limit`, ThreadCount() and six: as many as there are
// cores free of other work at the start (at least one; the fewest others seen over half a
// millisecond, so that a passing burst doesn't cut a pipeline to one stage; one look when that
// finds enough free), unless the thread count was set (by PIXMOOR_THREADS or SetThreadCount).
// Every stage waits for the one before, so a stage whose core another program shares holds up
// all that follow: on a busy machine fewer stages finish sooner, and more steadily.
int PipelineDepth(int limit);

// Runs work(0), ..., work(n - 1) at the same time, worker 0 on the calling thread and the others
// on the pool, and returns once all have returned. A worker the pool can't start at once runs
// later on a thread that is free (the calling thread's, after worker 0), so workers must take
// their tasks from a shared counter: a late worker finds fewer or none. An exception of a
// worker is thrown again once all have returned; the workers not yet started don't run.
void RunWorkers(int n, const std::function<void(int worker)>& work);

// counter = value (release), waking the threads waiting on it.
void Publish(std::atomic<int>& counter, int value);

// Returns once counter >= value (acquire): the wait of a pipeline stage for the one before.
void WaitAtLeast(const std::atomic<int>& counter, int value);

} // namespace mParallel
