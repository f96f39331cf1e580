#include "view/cSmoothView.h"

namespace {

bool operator==(const cAreaView& a, const cAreaView& b) {
    return a.SrcX == b.SrcX && a.SrcY == b.SrcY && a.SrcW == b.SrcW && a.SrcH == b.SrcH &&
           a.DstW == b.DstW && a.DstH == b.DstH;
}

} // namespace

cSmoothView::cPart cSmoothView::Shrunk(const cDIB& Picture, const cAreaView& View,
                                       const QRect& Seen) {
    const QRect part = Seen & QRect(0, 0, View.DstW, View.DstH);
    if (!Picture.hDIB() || part.isEmpty()) return {};
    const bool keep = (long long)View.DstW * View.DstH <= kMaxKept;
    if (keep && m_kept && m_picture == &Picture && m_view == View) return {&m_image, m_at, false};
    const QRect make = keep ? QRect(0, 0, View.DstW, View.DstH) : part;
    m_kept = false;
    if ((m_image.Width() != make.width() || m_image.Height() != make.height() || !m_image.hDIB()) &&
        !m_image.CreateUnfilled(make.width(), make.height()))
        return {};
    if (mAreaAverage::TilingShift(View) > 0 && (!m_pyramidBuilt || m_pyramidOf != &Picture)) {
        m_pyramidBuilt = m_pyramid.Build(Picture);
        m_pyramidOf = &Picture;
    }
    const cPyramid none; // a view no level tiles: from the picture itself
    mAreaAverage::Draw(Picture, m_pyramidBuilt && m_pyramidOf == &Picture ? m_pyramid : none, View,
                       {make.left(), make.top(), make.right() + 1, make.bottom() + 1},
                       m_image.Row(m_image.Height() - 1), -std::ptrdiff_t(m_image.Width()));
    m_kept = keep;
    m_picture = &Picture;
    m_view = View;
    m_at = make.topLeft();
    return {&m_image, m_at, true};
}
