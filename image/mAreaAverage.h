// mAreaAverage: a picture drawn smaller than 1:1, each screen pixel the mean of the picture
// pixels it covers, weighted by how much of each it covers.
//
// A view shows the source rectangle (SrcX, SrcY, SrcW, SrcH) of the picture (picture pixels,
// rows from the top, starting inside the picture) on DstW x DstH screen pixels; screen column
// i covers picture columns [SrcX + i SrcW / DstW, SrcX + (i + 1) SrcW / DstW), and rows alike.
// What lies beyond the picture's right or bottom edge is left out of the mean, so a zoom of
// 1/n of a W pixels wide picture is the view of SrcW = n ceil(W / n) on DstW = ceil(W / n).
//
// From the picture itself (level 0) that is the exact area average, and so it is from a
// pyramid level whose cells tile the screen pixels (1/n with 2^k dividing n, from level k).
// From any other level the covered cells are weighted by the picture pixels they share with
// the screen pixel, a cell partly covered counting as evenly coloured: cheap, but on fine
// detail only an approximation (about 20 to 40 dB from the nearest level, where the exact
// average is 50 and more), for the moment until an exact view is ready.
#pragma once

#include "image/cDIB.h"
#include "image/cPyramid.h"

#include <cstddef>
#include <cstdint>

struct cAreaView {
    int SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0;
    int DstW = 0, DstH = 0;
};

// The screen pixels [X0, X1) x [Y0, Y1) of a view to draw.
struct cAreaPart {
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

namespace mAreaAverage {

// The coarsest level of Pyramid whose cells are no larger than the view's screen pixels, for
// a view of that pyramid's picture: 0 (the picture) when the view is not smaller than 1:1 by
// a factor of 2 on both axes, or when the pyramid has no levels.
int NearLevel(const cPyramid& Pyramid, const cAreaView& View);
// The largest k whose 2^k x 2^k cells tile the view's screen pixels (a zoom step 1/n: the
// power of two in n), 0 when none does; and the coarsest level of Pyramid that tiles them,
// from which the view is exact.
int TilingShift(const cAreaView& View);
int ExactLevel(const cPyramid& Pyramid, const cAreaView& View);

// Writes the part of the view into Out (rows from the top, Stride cells apart; the part's
// top-left at Out[0]) from Level, level Shift of a W x H picture (Shift 0: the picture).
// Cells are written opaque (fourth byte 0xFF), ready for display. Runs in row bands on the
// pool.
void DrawFrom(const cDIB& Level, int Shift, int W, int H, const cAreaView& View,
              const cAreaPart& Part, std::uint32_t* Out, std::ptrdiff_t Stride);

// The exact view, from the level ExactLevel picks: Picture and Pyramid must be of the same
// picture.
void Draw(const cDIB& Picture, const cPyramid& Pyramid, const cAreaView& View,
          const cAreaPart& Part, std::uint32_t* Out, std::ptrdiff_t Stride);

} // namespace mAreaAverage
