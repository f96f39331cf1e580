// mGeometry: the Edit menu's crop, resize and orientation commands on a document.
//
// Each is what the command does once its dialog or the crop frame has given the numbers: the
// pixels change through cDIB and mGDIpEx, and a changed document stands at 24 bits.
//
//   crop rectangle, image pixels, rows from the top, right and bottom exclusive:
//
//     (X1, Y1) +--------+
//              |  kept  |
//              +--------+ (X2, Y2)
#pragma once

#include "app/cDocument.h"
#include "image/cProgressListener.h"

namespace mGeometry {

// The resize dialog's limit: at least 1 pixel a side and at most 4,000,000 pixels in all,
// unless the result has no more pixels than the picture already has (the limit keeps memory
// bounded; refusing to halve a 24-megapixel photo or a long panorama would not). A side may
// be as long as the pixel count lets it be: 100 x 40000 is allowed.
constexpr double kMaxResizePixels = 4000000.0;
bool ResizeAllowed(int NewWidth, int NewHeight, int Width, int Height);

// The crop frame's rule: the corners are put in order (the smaller coordinate first), then the
// rectangle is clipped to the picture (0, 0, Width, Height). False when no pixel is left.
bool ClipCropRect(int Width, int Height, int& x1, int& y1, int& x2, int& y2);

// Orientation dialog's OK: with nothing chosen nothing happens (depth kept); otherwise the
// turn and flips of cDIB::Orientation, with its progress events, and the document is 24 bits.
void Orientation(cDocument& Doc, bool Rotate90, bool FlipH, bool FlipV,
                 cProgressListener* Listener);

// Resize dialog's OK for an allowed size: the same size changes nothing; otherwise ResizeDIB
// and the end of progress, leaving 24 bits. False, the document untouched, when the new
// image can't be made.
bool Resize(cDocument& Doc, int NewWidth, int NewHeight, bool Resample,
            cProgressListener* Listener);

// Crop frame's "Crop" for a rectangle already clipped: the document becomes that part of the
// picture at 24 bits. False, the document untouched, when the new image can't be made.
bool Crop(cDocument& Doc, int x1, int y1, int x2, int y2);

} // namespace mGeometry
