// mFirstView: what the window can show of a file before its whole picture is decoded, and
// where.
//
// Fitted, a colour or greyscale JPEG's thumbnail from the thumbnail cache stands in, stretched
// over the fitted place: coarser, never wrong. At 1:1 the window shows the rows of the picture
// as they are decoded (cDecodeProgress), and Rows tells the decode which rows the view will
// show, for it to decode those first.
//
//   mFirstView::cFirstView first;
//   if (mFirstView::Make(path, viewW, viewH, first)) ... draw first.Picture over first.Dst
//   progress.ShowFirst(mFirstView::Rows(before, viewH));
//
// No Qt; runs on any thread.
#pragma once

#include "image/cDIB.h"
#include "io/cDecodeProgress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mFirstView {

struct cFirstView {
    cDIB Picture;              // what is drawn first
    int Width = 0, Height = 0; // the whole picture's size, upright
    bool Colour = false;       // a colour picture (it opens at 24 bits), not a greyscale one
    // Where Picture is drawn, stretched, in device pixels of the view.
    int DstX = 0, DstY = 0, DstW = 0, DstH = 0;
    // At 1:1, where Picture lies in the whole picture (rows from the top).
    int Left = 0, Top = 0;
    std::vector<std::uint8_t> Icc; // the picture's colour profile, empty for sRGB
};

// Where the view stood before, in view pixels (the canvas's scroll positions and ranges): a view
// with no range opens centred, another keeps its place's fraction of the range, as the canvas
// lays a new picture out.
struct cPlace {
    int HPos = 0, HMax = 0, VPos = 0, VMax = 0;
};

// Where a View.Width x View.Height picture shows in a ViewWidth x ViewHeight view as the canvas
// lays it out: at 1:1 (from the place Before) its part at Left, Top, DstW x DstH drawn at Dst;
// fitted, the whole picture stretched over Dst.
void Place(int ViewWidth, int ViewHeight, bool Fit, const cPlace& Before, cFirstView& View);

// A view ViewHeight device pixels tall (by default a 4K screen's, which holds any view) at 1:1
// from the place Before: the rows it shows of a picture, as Place lays them out; none of a
// picture of fewer than FromPixels pixels, which decodes whole about as soon.
constexpr int kTallestView = 2160;
cDecodeProgress::cFirstRows Rows(const cPlace& Before, int ViewHeight = kTallestView,
                                 std::int64_t FromPixels = std::int64_t{32} << 20);

// The fitted first view of the file at Path in a ViewWidth x ViewHeight view (device pixels),
// into a fresh View. False when there is none to be had quickly (View then holds nothing to
// show).
bool Make(const std::string& Path, int ViewWidth, int ViewHeight, cFirstView& View);

} // namespace mFirstView
