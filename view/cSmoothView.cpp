/*
 * Makes the shrunk view and keeps it. Shrunk reuses m_image while the picture, view and pyramid
 * level match the kept ones, and otherwise redraws it, using the levels only if they were built of
 * this picture. A level number that differs once levels have arrived is what gets a kept view
 * remade. m_levels points at what m_builder holds, so it is cleared whenever a build starts or is
 * dropped.
 */
#include "view/cSmoothView.h"

#include <utility>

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
    const cPyramid none; // no levels yet: from the picture itself
    const cPyramid& levels = m_levels && m_levelsOf == &Picture ? *m_levels : none;
    const int level = mAreaAverage::ExactLevel(levels, View);
    m_levelsServe = mAreaAverage::TilingShift(View) > 0;
    const bool keep = (long long)View.DstW * View.DstH <= kMaxKept;
    if (keep && m_kept && m_picture == &Picture && m_view == View && m_keptLevel == level)
        return {&m_image, m_at, false};
    const QRect make = keep ? QRect(0, 0, View.DstW, View.DstH) : part;
    // Cleared before the image is touched, so a failed allocation cannot leave a stale view marked
    // as kept.
    m_kept = false;
    if ((m_image.Width() != make.width() || m_image.Height() != make.height() || !m_image.hDIB()) &&
        !m_image.CreateUnfilled(make.width(), make.height()))
        return {};
    // QRect's right() is inclusive: a 100-pixel view from 0 has right() 99, so 1 is added.
    // Starting at the last stored row with a negative stride fills the bottom-up image from its
    // top.
    mAreaAverage::Draw(Picture, levels, View,
                       {make.left(), make.top(), make.right() + 1, make.bottom() + 1},
                       m_image.Row(m_image.Height() - 1), -std::ptrdiff_t(m_image.Width()));
    m_kept = keep;
    m_picture = &Picture;
    m_view = View;
    m_keptLevel = level;
    m_at = make.topLeft();
    return {&m_image, m_at, true};
}

void cSmoothView::BuildLevels(const cDIB& Picture, std::function<void(unsigned)> Done) {
    // The levels are rebuilt where they lie: none are drawn from meanwhile.
    m_levels = nullptr;
    m_levelsWanted = false;
    m_levelsOf = &Picture;
    m_builder.Start(Picture, std::move(Done));
}

bool cSmoothView::LevelsArrived(unsigned Generation) {
    const cPyramid* levels = m_builder.Finished(Generation);
    if (!levels) return false;
    m_levels = levels;
    return true;
}

void cSmoothView::DropLevels() {
    // Stopped first, so that no build is still reading the picture when the caller changes it.
    m_builder.Stop();
    m_levels = nullptr;
    m_levelsWanted = true;
}
