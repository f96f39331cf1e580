// mCrossSmooth: Outline's smoothing pass, with the result of the sequential order.
//
// The pass smooths a copy in place: rows 1 .. height - 2 upward and columns 1 .. width - 2
// rightward, every channel becomes (C + right + left + above + below) / 5 read from the copy
// as it stands, so the left neighbour and the row below are already smoothed while C, right
// and above are still the original. Run writes that smoothed copy of src into dst (the
// outermost rows and columns are src's), reading originals from src, so no plain copy comes
// first.
//
// A cell depends on the one to its left and the one below, so cells along an anti-diagonal
// are independent: bands of rows run on the pool as a wavefront, a band smoothing a chunk of
// columns in all its rows, bottom up, once the band below has finished that chunk. rowDone(y)
// follows the sequential order (mParallel::ForRows).
#pragma once

#include <cstdint>
#include <functional>

namespace mCrossSmooth {

void Run(const std::uint32_t* src, std::uint32_t* dst, int width, int height,
         const std::function<void(int y)>& rowDone);

} // namespace mCrossSmooth
