// mCrossSmooth: Outline's smoothing pass, in place, with the result of the sequential order.
//
// Rows 1 .. height - 2 upward and columns 1 .. width - 2 rightward, every channel becomes
// (C + right + left + above + below) / 5 read from the cells as they stand, so the left
// neighbour and the row below are already smoothed. A cell depends on the one to its left and
// the one below, so cells along an anti-diagonal are independent: bands of rows run on the
// pool as a wavefront: a band smooths a chunk of columns in all its rows, bottom up, once the
// band below has finished that chunk. rowDone(y) follows the sequential order.
#pragma once

#include <cstdint>
#include <functional>

namespace mCrossSmooth {

void Run(std::uint32_t* cells, int width, int height, const std::function<void(int y)>& rowDone);

} // namespace mCrossSmooth
