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
    if (keep && m_kept && m_picture == &Picture && m_view == View) return {&m_image, QPoint(0, 0)};
    const QRect make = keep ? QRect(0, 0, View.DstW, View.DstH) : part;
    if (m_image.size() != make.size()) m_image = QImage(make.size(), QImage::Format_RGB32);
    m_kept = false;
    if (m_image.isNull()) return {};
    const cPyramid none; // from the picture itself: the exact area average
    mAreaAverage::Draw(
        Picture, none, View, {make.left(), make.top(), make.right() + 1, make.bottom() + 1},
        reinterpret_cast<std::uint32_t*>(m_image.bits()), m_image.bytesPerLine() / 4);
    m_kept = keep;
    m_picture = &Picture;
    m_view = View;
    return {&m_image, make.topLeft()};
}
