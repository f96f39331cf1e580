/*
 * Turns, resizes and crops a document's image, and checks sizes and rectangles for such changes.
 * Each operation that changes the pixels leaves the document at 24 bits. Resize and Crop don't
 * apply ResizeAllowed or ClipCropRect themselves, so a caller does that first.
 */
#include "app/mGeometry.h"

#include "app/mLosslessJpeg.h"
#include "io/mGDIpEx.h"

#include <algorithm>
#include <utility>

bool mGeometry::ResizeAllowed(int NewWidth, int NewHeight, int Width, int Height) {
    if (NewWidth < 1 || NewHeight < 1) return false;
    const double pixels = double(NewWidth) * double(NewHeight);
    // A picture already above the limit may still be resized up to its own pixel count. The
    // products are doubles, so they can't overflow an int.
    return pixels <= kMaxResizePixels || pixels <= double(Width) * double(Height);
}

// Corners may come in any order. In a picture 40 wide, 50 and -10 become 0 and 40; a rectangle
// wholly outside collapses to nothing and gives false.
bool mGeometry::ClipCropRect(int Width, int Height, int& x1, int& y1, int& x2, int& y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    x1 = std::clamp(x1, 0, std::max(0, Width));
    x2 = std::clamp(x2, 0, std::max(0, Width));
    y1 = std::clamp(y1, 0, std::max(0, Height));
    y2 = std::clamp(y2, 0, std::max(0, Height));
    return x1 < x2 && y1 < y2;
}

void mGeometry::Orientation(cDocument& Doc, bool Rotate90, bool FlipH, bool FlipV,
                            cProgressListener* Listener) {
    if (!Doc.HasImage() || !(Rotate90 || FlipH || FlipV)) return;
    cProgressListener* const previous = Doc.DIB.ProgressListener();
    // Asked before the pixels turn, then handed to NoteTurned afterwards.
    const bool pristine = mLosslessJpeg::Pristine(Doc);
    Doc.DIB.SetProgressListener(Listener);
    Doc.DIB.Orientation(Rotate90, FlipH, FlipV);
    Doc.DIB.SetProgressListener(previous);
    Doc.DIBbpp = 24;
    mLosslessJpeg::NoteTurned(Doc, pristine, Rotate90, FlipH, FlipV);
}

bool mGeometry::Resize(cDocument& Doc, int NewWidth, int NewHeight, bool Resample,
                       cProgressListener* Listener) {
    if (!Doc.HasImage()) return false;
    // An unchanged size succeeds without touching the depth or calling the listener.
    if (NewWidth == Doc.DIB.Width() && NewHeight == Doc.DIB.Height()) return true;
    if (!mGDIpEx::ResizeDIB(Doc.DIB, NewWidth, NewHeight, Resample)) return false;
    // ResizeDIB raises nothing; the dialog ends the progress itself.
    if (Listener) Listener->ProgressEnd();
    Doc.DIBbpp = 24;
    return true;
}

// x2 and y2 are exclusive: 10 to 110 gives 100 columns. The part is built aside, so a failed
// Create leaves the document as it was.
bool mGeometry::Crop(cDocument& Doc, int x1, int y1, int x2, int y2) {
    if (!Doc.DIB.hDIB()) return false;
    cDIB part;
    if (!part.Create(x2 - x1, y2 - y1, 0)) return false;
    part.LoadBlt(Doc.DIB, x1, y1);
    Doc.DIB.Swap(part);
    Doc.DIBbpp = 24;
    return true;
}
