// mFirstView: what the window can show of a file before its whole picture is decoded.
//
// At 1:1 a large JPEG's view opens where the canvas will put it (centred in a fresh view); the
// rows and columns of that view are decoded alone (mDecoders::JPEGPart), which for a picture many
// times the window's size takes a fraction of the whole decode, and are the very pixels the whole
// decode will put there. Fitted, the picture's thumbnail from the thumbnail cache stands in,
// stretched over the fitted place: coarser, never wrong. Nothing comes of a file that is not a
// colour or greyscale JPEG, a view the whole picture fits in, or (at 1:1) a picture stored turned.
//
//   std::thread(mFirstView::Prepare(path));      // at start, before the window is built
//   mFirstView::cFirstView first;
//   if (mFirstView::Make(path, viewW, viewH, fit, first)) ... draw first.Picture over first.Dst
//
// No Qt; runs on any thread.
#pragma once

#include "image/cDIB.h"

#include <cstdint>
#include <functional>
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

// The slow part of a 1:1 first view of the file at Path in a fresh view, whatever its size, as
// a job for the caller to run on a thread (main.cpp: before the load, which would slow it down):
// for a large one-scan JPEG, its scan read and indexed to below the middle rows, where such a
// view opens. The next Make takes it for Path (waiting for the job to end), or drops it for
// another file. A picture of fewer than FromPixels pixels (which decodes about as fast as the
// window comes up) or another kind of file costs the job a look at its header.
std::function<void()> Prepare(const std::string& Path,
                              std::int64_t FromPixels = std::int64_t{32} << 20);

// Drops what Prepare made, once its job is done, when no Make took it (main.cpp: the window
// opened without a first view).
void Forget();

// The first view of the file at Path in a ViewWidth x ViewHeight view (device pixels), at 1:1
// from the place Before or fitted, into a fresh View. False when there is none to be had
// quickly (View then holds nothing to show).
bool Make(const std::string& Path, int ViewWidth, int ViewHeight, bool Fit, cFirstView& View,
          const cPlace& Before = {});

} // namespace mFirstView
