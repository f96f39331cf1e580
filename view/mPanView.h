// mPanView: the geometry of the panoramic view, without the window.
//
//   thumbnail  the picture fitted into the client area: (bfx, bfy) size bfW x bfH
//   marker     the part of the picture the canvas shows, in client pixels:
//
//     +-------------------------+  thumbnail, scale s = bfW / Width (or bfH / Height
//     |     +------+            |  when the thumbnail is not wider than high)
//     |     |marker|            |
//     |     +------+            |  left = bfx + x1 * s        right  = bfx + x2 * s + 1
//     +-------------------------+  top  = bfy + y1 * s        bottom = bfy + y2 * s + 1
//
// right and bottom are exclusive and stop at the thumbnail's edges; every value is rounded to
// the nearest integer, halves to even. In fit mode the marker is the whole thumbnail.
#pragma once

#include "view/cRect.h"

namespace mPanView {

// The thumbnail's place: (bfx, bfy, bfx + bfW, bfy + bfH).
cRect Thumbnail(int bfx, int bfy, int bfW, int bfH);

// The marker for the canvas's visible part (x1, y1)-(x2, y2) in image pixels of a Width x
// Height picture shown in the thumbnail Thumb.
cRect Marker(const cRect& Thumb, int Width, int Height, bool FitMode, int x1, int y1, int x2,
             int y2);

// Canvas view pixels per thumbnail pixel: Width x Zoom / bfW (Height x Zoom / bfH when the
// thumbnail is not wider than high), in single precision; Zoom is the canvas's view pixels per
// picture pixel (1/n when it shows the picture at 1/n).
float ViewPixelsPerThumbPixel(const cRect& Thumb, int Width, int Height, float Zoom);

// The scroll position after the pointer moved by Delta thumbnail pixels.
int DraggedPosition(int Position, int Delta, float k);

} // namespace mPanView
