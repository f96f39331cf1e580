/*
 * Keeps the crop rectangle together with its scaled copy and paints the copy as a striped border.
 * Changes to the frame or the factor end in Rescale or Clear, so the two rectangles stay in step.
 * The constructor prepares one brush per phase, and painting only picks one.
 */
#include "view/cFrame.h"

#include "image/mMath.h"
#include "view/mEdge.h"

#include <QImage>
#include <QPainter>

#include <utility>

bool cFrame::PatternWhite(int Phase, int x, int y) {
    // Going through unsigned makes the mask wrap negative coordinates correctly: -1 & 7 is 7.
    // Below, x = 0 reads the highest bit, the leftmost one of the row.
    const unsigned row = kPattern[unsigned(y + Phase) & 7u];
    return (row >> (7u - (unsigned(x) & 7u))) & 1u;
}

cFrame::cFrame() {
    for (int k = 0; k < 8; ++k) {
        QImage tile(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, PatternWhite(k, x, y) ? 0xFFFFFFFFu : 0xFF000000u);
        m_brushes[k] = QBrush(tile);
    }
}

void cFrame::Init(int x1, int y1, int x2, int y2) {
    m_bounds = {x1, y1, x2, y2};
    Clear();
}

void cFrame::SetFrameRect(int x1, int y1, int x2, int y2, bool CropMain) {
    if (y2 < y1) std::swap(y1, y2);
    if (x2 < x1) std::swap(x1, x2);
    m_frame = {x1, y1, x2, y2};
    if (CropMain)
        Crop();
    else
        Rescale();
}

void cFrame::Crop() {
    m_frame = m_frame.Intersected(m_bounds);
    Rescale();
}

void cFrame::Offset(int dx, int dy) {
    m_frame = m_frame.Moved(dx, dy);
    Rescale();
}

void cFrame::GetFrameRect(int& x1, int& y1, int& x2, int& y2, bool Scaled) const {
    if (m_frame.IsEmpty()) return;
    const cRect& r = Scaled ? m_scaled : m_frame;
    x1 = r.left;
    y1 = r.top;
    x2 = r.right;
    y2 = r.bottom;
}

void cFrame::SetScaleFactor(float Factor) {
    m_scale = Factor < kMinScaleFactor ? kMinScaleFactor : Factor;
    Rescale();
}

void cFrame::Clear() {
    m_frame = {};
    m_scaled = {};
}

void cFrame::Rescale() {
    const double f = m_scale;
    auto scale = [f](int v) { return mMath::RoundHalfEven(double(v) * f); };
    // Scaling starts from the image pixels each time, so rounding errors do not add up over zoom
    // steps. An edge at 5 with factor 0.5 gives 2.5 and rounds to 2.
    m_scaled = {scale(m_frame.left), scale(m_frame.top), scale(m_frame.right),
                scale(m_frame.bottom)};
}

void cFrame::PaintToDC(QPainter& painter, int xOffset, int yOffset) const {
    if (m_frame.IsEmpty()) return;
    const cRect r = m_scaled.Moved(xOffset, yOffset);
    mEdge::Border(painter, r, m_brushes[m_phase]);
}
