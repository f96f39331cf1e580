/*
 * Turns picture, thumbnail and scroll coordinates into one another by functions that keep no state
 * and take what they need as arguments.
 */
#include "view/mPanView.h"

#include "image/mMath.h"

#include <algorithm>

namespace {

// Thumbnail pixels per picture pixel, by the thumbnail's longer side.
float Scale(const cRect& Thumb, int Width, int Height) {
    const int bfW = Thumb.Width(), bfH = Thumb.Height();
    return bfH < bfW ? float(double(bfW) / Width) : float(double(bfH) / Height);
}

} // namespace

cRect mPanView::Thumbnail(int bfx, int bfy, int bfW, int bfH) {
    return {bfx, bfy, bfx + bfW, bfy + bfH};
}

cRect mPanView::Marker(const cRect& Thumb, int Width, int Height, bool FitMode, int x1, int y1,
                       int x2, int y2) {
    // The size test also keeps the division in Scale from meeting a zero Width or Height.
    if (FitMode || Width <= 0 || Height <= 0) return Thumb;
    const double s = Scale(Thumb, Width, Height);
    // A 1000 x 500 picture in a 200 x 100 thumbnail at (10, 20) has s = 0.2: x1 = 100 and x2 = 600
    // give left 30 and right 131.
    return {mMath::RoundHalfEven(Thumb.left + x1 * s), mMath::RoundHalfEven(Thumb.top + y1 * s),
            mMath::RoundHalfEven(std::min(Thumb.left + x2 * s + 1, double(Thumb.right))),
            mMath::RoundHalfEven(std::min(Thumb.top + y2 * s + 1, double(Thumb.bottom)))};
}

float mPanView::ViewPixelsPerThumbPixel(const cRect& Thumb, int Width, int Height, float Zoom) {
    const int bfW = Thumb.Width(), bfH = Thumb.Height();
    if (bfW <= 0 || bfH <= 0) return 0;
    return bfH < bfW ? float(double(Width) * Zoom / bfW) : float(double(Height) * Zoom / bfH);
}

int mPanView::DraggedPosition(int Position, int Delta, float k) {
    // Worked out and clamped in double, since Position + Delta * k may leave the int range.
    const double p = Position + Delta * double(k);
    return mMath::RoundHalfEven(std::clamp(p, -2147483648.0, 2147483647.0));
}
