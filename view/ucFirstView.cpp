#include "view/ucFirstView.h"

#include "view/mDrawDIB.h"
#include "view/mScreenColour.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace {

// How often the rows being decoded are looked at: a modest rate, enough to see them come; until
// the first come (at 1:1 the view's own, all the picture the window will show), often.
constexpr int kPollMs = 40;
constexpr int kFirstPollMs = 4;

// How many of the Dst rows scaled from Src sample the first Rows rows of Src (the nearest
// sample, centred: destination row i shows source row (2i + 1) * SrcH div 2 DstH).
int DstRowsOf(std::int64_t Rows, int SrcH, int DstH) {
    if (Rows <= 0) return 0;
    return int(
        std::min<std::int64_t>(DstH, (2 * Rows * DstH + SrcH - 1) / (2 * std::int64_t(SrcH))));
}

} // namespace

ucFirstView::ucFirstView(QWidget* Canvas, cDIB& Picture, const QRect& Dst,
                         std::vector<std::uint8_t> Icc, const QColor& Margin)
    : QWidget(Canvas), m_dst(Dst), m_icc(std::move(Icc)), m_margin(Margin) {
    m_picture.Swap(Picture);
    Cover(Canvas);
}

ucFirstView::ucFirstView(QWidget* Canvas, cDecodeProgress& Progress, Placer Place,
                         const QColor& Margin, std::function<void(int Permille)> Advanced)
    : QWidget(Canvas), m_margin(Margin), m_progress(&Progress), m_place(std::move(Place)),
      m_advanced(std::move(Advanced)) {
    m_place(m_dst, m_src);
    connect(&m_poll, &QTimer::timeout, this, &ucFirstView::Refresh);
    m_poll.start(kFirstPollMs);
    Cover(Canvas);
}

void ucFirstView::Cover(QWidget* Canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Input goes to the canvas below, as without it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(Canvas->rect());
    Canvas->installEventFilter(this);
    raise();
    show();
}

void ucFirstView::Refresh() {
    if (!m_progress) return;
    const std::int64_t reached = m_progress->Reached();
    if (reached == m_seen) return;
    m_seen = reached;
    if (reached > 0) m_poll.setInterval(kPollMs);
    if (m_advanced) m_advanced(m_progress->Permille());
    repaint();
}

bool ucFirstView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        setGeometry(static_cast<QWidget*>(watched)->rect());
        if (m_place) m_place(m_dst, m_src);
    }
    return false;
}

void ucFirstView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_margin);
    mDrawDIB::InDevicePixels(painter);
    if (m_progress) {
        DrawRows(painter);
        return;
    }
    mDrawDIB::Stretch(m_picture, painter, m_dst, QRect(0, 0, m_picture.Width(), m_picture.Height()),
                      mScreenColour::For(m_icc).get());
}

// Only rows the decode has published are read, under its lock, so the cells stay as they are.
void ucFirstView::DrawRows(QPainter& Painter) {
    const std::unique_lock<std::mutex> lock = m_progress->Lock();
    const cDecodeProgress::cShown shown = m_progress->Shown();
    if (!shown.Cells || m_src.isEmpty() || m_dst.isEmpty()) return;
    const auto colours = mScreenColour::For(*shown.Icc);
    const int top = std::max(shown.Top, m_src.top()),
              bottom = std::min(shown.Bottom, m_src.top() + m_src.height());
    if (top >= bottom) return;
    if (m_dst.size() == m_src.size()) {
        const QRect src(m_src.left(), top, m_src.width(), bottom - top);
        mDrawDIB::Stretch(*shown.Cells, Painter, src.translated(m_dst.topLeft() - m_src.topLeft()),
                          src, colours.get());
        return;
    }
    // Scaled: the destination rows whose samples lie in the rows shown, the rest clipped away
    // (the stretch gathers only what the painter will draw).
    const int first = DstRowsOf(top - m_src.top(), m_src.height(), m_dst.height());
    const int last = DstRowsOf(bottom - m_src.top(), m_src.height(), m_dst.height());
    if (first >= last) return;
    Painter.setClipRect(QRect(m_dst.left(), m_dst.top() + first, m_dst.width(), last - first));
    mDrawDIB::Stretch(*shown.Cells, Painter, m_dst, m_src, colours.get());
}
