#include "view/ucPhotoInfo.h"

#include <QMouseEvent>
#include <QPainter>

ucPhotoInfo::ucPhotoInfo(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMouseTracking(true);
}

void ucPhotoInfo::ShowFile(const QString& Path) {
    m_rows.clear();
    if (!Path.isEmpty()) m_rows = mPhotoInfo::Read(Path.toStdString());
    update();
}

QStringList ucPhotoInfo::Lines() const {
    QStringList lines;
    for (const mPhotoInfo::cRow& r : m_rows)
        lines << QString::fromUtf8(r.Label) + QStringLiteral(": ") +
                     QString::fromStdString(r.Value);
    if (lines.isEmpty()) lines << QStringLiteral("no file");
    return lines;
}

void ucPhotoInfo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, 0, height() - 1);
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height() + 2, left = kGrip + 6;
    if (m_rows.empty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRect(left, 6, width() - left - 6, line), Qt::AlignLeft,
                   QStringLiteral("no file"));
        return;
    }
    // Labels in a column as wide as the widest; values elided to the room left.
    int labelW = 0;
    for (const mPhotoInfo::cRow& r : m_rows)
        labelW = std::max(labelW, fm.horizontalAdvance(QString::fromUtf8(r.Label)));
    const int valueX = left + labelW + 10, valueW = std::max(0, width() - valueX - 6);
    int y = 6;
    for (const mPhotoInfo::cRow& r : m_rows) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRect(left, y, labelW, line), Qt::AlignLeft, QString::fromUtf8(r.Label));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(valueX, y, valueW, line), Qt::AlignLeft,
                   fm.elidedText(QString::fromStdString(r.Value), Qt::ElideRight, valueW));
        y += line;
    }
}

void ucPhotoInfo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().x() < kGrip) {
        m_dragFrom = int(event->globalPosition().x());
        m_widthFrom = width();
    }
}

void ucPhotoInfo::mouseMoveEvent(QMouseEvent* event) {
    setCursor(event->position().x() < kGrip || m_dragFrom >= 0 ? Qt::SizeHorCursor
                                                               : Qt::ArrowCursor);
    if (m_dragFrom < 0) return;
    const int w = m_widthFrom + m_dragFrom - int(event->globalPosition().x());
    emit WidthDragged(std::max(kMinWidth, w));
}

void ucPhotoInfo::mouseReleaseEvent(QMouseEvent*) {
    m_dragFrom = -1;
}
