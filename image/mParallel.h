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
#pragma once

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

} // namespace mParallel
