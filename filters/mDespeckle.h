// mDespeckle: the four in-place passes of Despeckle and DespeckleMore.
//
//   mDespeckle::Run(dib, more, [&](int p) { RaiseProgress(p); });
//
// Each pass sweeps the inner pixels (1 <= x <= W-2, 1 <= y <= H-2) row by row from the bottom,
// left to right, and nudges every channel by single steps toward one pair of neighbours,
// reading values the same pass may already have changed:
//
//   pass 1  (x, y-1) (x, y+1)      pass 3  (x-1, y-1) (x+1, y+1)
//   pass 2  (x-1, y) (x+1, y)      pass 4  (x-1, y+1) (x+1, y-1)
//
// progress(p) runs on the calling thread with the values of the sequential sweep: after the
// k-th row of the 4 * (H-2) rows, p = round(k / 4).
#pragma once

#include "image/cDIB.h"

#include <functional>

namespace mDespeckle {

void Run(cDIB& dib, bool more, const std::function<void(int)>& progress);

} // namespace mDespeckle
