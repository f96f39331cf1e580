// mOutlinePasses: Outline's two passes over an image, with the results of the sequential
// order and without a full-size copy.
//
// First pass, on a copy: rows 1 .. H - 2 upward and columns 1 .. W - 2 rightward, each
// channel becomes (C + right + left + above + below) / 5 read from the copy as it stands, so
// the left neighbour and the row below are already smoothed while C, right and above are
// still the original. Second pass: `second(y, below, mid, above, row)` rewrites memory row y of
// the image (1 .. H - 2, still original when it is called) from the smoothed rows y - 1, y,
// y + 1, whose outermost columns, like rows 0 and H - 1, hold the originals (the reserved bytes
// of smoothed cells are unspecified).
//
// A smoothed cell depends on the one to its left and the one below, so cells along an
// anti-diagonal are independent: bands of rows run on the pool as a wavefront, a band smoothing
// a chunk of columns in all its rows, bottom up, once the band below has finished that chunk.
// A band keeps its smoothed rows only until it has run the second pass over them (its last row
// waits for the band above, after all bands); a few bands' worth of rows is all the memory
// needed. rowDone() is called once per row of either pass, as many times and in the order the
// sequential algorithm finishes rows, on the calling thread.
//
// Returns false, with nothing touched, when the row buffers can't be had.
#pragma once

#include "image/cDIB.h"

#include <cstdint>
#include <functional>

namespace mOutlinePasses {

using SecondFn = std::function<void(int y, const std::uint32_t* below, const std::uint32_t* mid,
                                    const std::uint32_t* above, std::uint32_t* row)>;

bool Run(cDIB& dib, const SecondFn& second, const std::function<void()>& rowDone);

} // namespace mOutlinePasses
