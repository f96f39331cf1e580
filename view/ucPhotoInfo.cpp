/*
 * Paints a file's info rows as two columns in a scrolling panel and turns drags of its left edge
 * into width requests. ShowFile replaces the rows; painting, row placement and the scroll range
 * all follow from them and from the line height. The range has to be refitted when the rows, the
 * font or the viewport's height change, so ShowFile, changeEvent and resizeEvent each call
 * FitScrollBar.
 */
#include "view/ucPhotoInfo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

ucPhotoInfo::ucPhotoInfo(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // Without tracking, moves arrive only while a button is held, and the grip could not show its
    // cursor on hover.
    viewport()->setMouseTracking(true);
}

void ucPhotoInfo::ShowFile(const QString& Path) {
    m_rows.clear();
    if (!Path.isEmpty()) m_rows = mPhotoInfo::Read(Path.toStdString());
    FitScrollBar();
    viewport()->update();
}

QStringList ucPhotoInfo::Lines() const {
    QStringList lines;
    for (const mPhotoInfo::cRow& r : m_rows)
        lines << QString::fromUtf8(r.Label) + QStringLiteral(": ") +
                     QString::fromStdString(r.Value);
    if (lines.isEmpty()) lines << QStringLiteral("no file");
    return lines;
}

int ucPhotoInfo::LineHeight() const {
    return fontMetrics().height() + 2;
}

QRect ucPhotoInfo::RowRect(int Row) const {
    const int left = kGrip + kMargin, line = LineHeight();
    // With lines of 18 pixels and the bar at 20, row 3 has its top at 6 + 3 * 18 - 20 = 40.
    return {left, kMargin + Row * line - verticalScrollBar()->value(),
            std::max(0, viewport()->width() - left - kMargin), line};
}

void ucPhotoInfo::FitScrollBar() {
    // An empty list still counts as one row, the "no file" line. 20 rows of 18 pixels in a page of
    // 200 give a range of 0 to 12 + 360 - 200 = 172.
    const int line = LineHeight(), rows = std::max<int>(1, int(m_rows.size()));
    const int page = viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, 2 * kMargin + rows * line - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(line);
}

void ucPhotoInfo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    FitScrollBar();
}

void ucPhotoInfo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitScrollBar();
}

void ucPhotoInfo::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, 0, viewport()->height() - 1);
    const QFontMetrics fm = fontMetrics();
    if (m_rows.empty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(RowRect(0), Qt::AlignLeft, QStringLiteral("no file"));
        return;
    }
    // Labels in a column as wide as the widest; values elided to the room left.
    int labelW = 0;
    // Rows scrolled out of view are measured too, so the value column does not shift while
    // scrolling.
    for (const mPhotoInfo::cRow& r : m_rows)
        labelW = std::max(labelW, fm.horizontalAdvance(QString::fromUtf8(r.Label)));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const QRect row = RowRect(i);
        if (!row.intersects(viewport()->rect())) continue;
        const QRect label(row.left(), row.top(), labelW, row.height());
        const QRect value = row.adjusted(labelW + 10, 0, 0, 0);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(label, Qt::AlignLeft, QString::fromUtf8(m_rows[std::size_t(i)].Label));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(value, Qt::AlignLeft,
                   fm.elidedText(QString::fromStdString(m_rows[std::size_t(i)].Value),
                                 Qt::ElideRight, std::max(0, value.width())));
    }
}

void ucPhotoInfo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().x() < kGrip) {
        // Global, because the panel's own left edge moves during the drag and a local x would move
        // with it.
        m_dragFrom = int(event->globalPosition().x());
        m_widthFrom = width();
    }
}

void ucPhotoInfo::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(event->position().x() < kGrip || m_dragFrom >= 0 ? Qt::SizeHorCursor
                                                                           : Qt::ArrowCursor);
    if (m_dragFrom < 0) return;
    // The grip is on the left, so moving left widens: pressed at 1000 with a width of 240, a
    // pointer at 960 gives 280. The panel does not resize itself; whoever receives the signal
    // does.
    const int w = m_widthFrom + m_dragFrom - int(event->globalPosition().x());
    emit WidthDragged(std::max(kMinWidth, w));
}

void ucPhotoInfo::mouseReleaseEvent(QMouseEvent*) {
    m_dragFrom = -1;
}
