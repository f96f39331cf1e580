// mSaltAndPepper: the salt-and-pepper repair of 4 x 4 windows.
//
//   if (!mSaltAndPepper::Run(dib, threshold, [&](int y) { RaiseProgress(y); })) ...
//
// Windows sit at x = 1 .. W-3, y = 1 .. H-3, in row order:
//
//     r r r r    row y+2       r: the ring of 12, averaged per channel (sum / 12)
//     r b b r    row y+1       b: the block; a block pixel with a channel farther than
//     r b b r    row y         threshold from the ring's average takes the averages
//     r r r r    row y-1
//    x-1     x+2
//
// Corrections count at once: later windows read the repaired pixels. progress(y) follows
// each row of windows, y = 1 .. H-3. False, with nothing touched and nothing raised, when
// the working memory can't be had.
#pragma once

#include "image/cDIB.h"

#include <functional>

namespace mSaltAndPepper {

bool Run(cDIB& dib, int threshold, const std::function<void(int)>& progress);

} // namespace mSaltAndPepper
