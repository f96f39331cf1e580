/*
 * Lays out and paints a strip of three text panels with a size grip at its right end, and lets a
 * press on that grip resize the top-level window. Layout computes the panel, text and grip
 * rectangles that painting, font fitting and mouse handling then read; it runs on resize, on show
 * and when the watched window changes state. The text setters only store and ask for a repaint.
 */
#include "view/ucInfo.h"

#include "view/mEdge.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>

ucInfo::ucInfo(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // when the pointer merely hovers over the grip.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ucInfo::SetTextFile(const QString& New_TextFile) {
    m_textFile = New_TextFile;
    update();
}

void ucInfo::SetTextInfo(const QString& New_TextInfo) {
    m_textInfo = New_TextInfo;
    update();
}

void ucInfo::SetTextZoom(const QString& New_TextZoom) {
    m_textZoom = New_TextZoom;
    update();
}

void ucInfo::resizeEvent(QResizeEvent*) {
    Layout();
}

void ucInfo::showEvent(QShowEvent*) {
    // The grip depends on the top-level window's state: follow its changes.
    if (window() != this && m_watched != window()) {
        if (m_watched) m_watched->removeEventFilter(this);
        m_watched = window();
        m_watched->installEventFilter(this);
    }
    Layout();
}

bool ucInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched && event->type() == QEvent::WindowStateChange) Layout();
    return QWidget::eventFilter(watched, event);
}

void ucInfo::Layout() {
    const int w = width();
    // With w = 400 the grip takes 20, so xl = 380 and the panels span 0-214, 216-314 and 316-380.
    // Maximised, xl = 400: the grip has no width, the first panel gains 20 and the others shift
    // right.
    const int g = window()->isMaximized() ? 0 : kGrip;
    const int xl = w - g;
    m_grip = {xl, 0, w, kHeight};
    m_panel[0] = {0, 2, xl - 166, kHeight};
    m_panel[1] = {xl - 164, 2, xl - 66, kHeight};
    m_panel[2] = {xl - 64, 2, xl, kHeight};
    for (int i = 0; i < 3; ++i)
        m_text[i] = {m_panel[i].left + 4, m_panel[i].top + 2, m_panel[i].right - 4, kHeight};
    update();
    emit LayoutChange();
}

QFont ucInfo::TextFont() const {
    QFont f = font();
    // The second panel is 98 wide at any window width; less 4 on each side that leaves 90, the
    // same figure as the fallback.
    const int room = m_text[1].Width() > 0 ? m_text[1].Width() : 90;
    const QString widest = QStringLiteral("9999x9999x24bpp");
    // Glyph widths do not scale smoothly with the size: step down until it fits.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(widest) > room)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    return f;
}

void ucInfo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    mEdge::Raised(p, m_panel[0], pal);
    mEdge::Sunken(p, m_panel[1], pal);
    mEdge::Sunken(p, m_panel[2], pal);
    if (!m_grip.IsEmpty()) {
        QStyleOptionSizeGrip opt;
        opt.initFrom(this);
        opt.rect = m_grip.Q();
        opt.corner = Qt::BottomRightCorner;
        style()->drawControl(QStyle::CE_SizeGrip, &opt, &p, this);
    }
    p.setPen(pal.color(QPalette::ButtonText));
    p.setFont(TextFont());
    const QString* texts[3] = {&m_textFile, &m_textInfo, &m_textZoom};
    for (int i = 0; i < 3; ++i) {
        if (m_text[i].IsEmpty()) continue;
        p.save();
        p.setClipRect(m_text[i].Q());
        p.drawText(m_text[i].Q(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, *texts[i]);
        p.restore();
    }
}

void ucInfo::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_grip.IsEmpty() || e->position().x() < m_grip.left)
        return;
    QWidget* top = window();
    if (top == this) return;
    QWindow* handle = top->windowHandle();
    if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
    // No window manager to do it: follow the drag ourselves.
    m_sizing = true;
    // Global coordinates, because the bar moves with the window's bottom edge and local ones would
    // shift during the drag.
    m_sizeFrom = e->globalPosition();
    m_sizeStart = top->size();
}

void ucInfo::mouseMoveEvent(QMouseEvent* e) {
    if (m_sizing) {
        const QPointF d = e->globalPosition() - m_sizeFrom;
        // Reckoned from the size at the press rather than from the previous move, so rounding does
        // not add up.
        window()->resize(m_sizeStart.width() + qRound(d.x()), m_sizeStart.height() + qRound(d.y()));
        return;
    }
    if (!m_grip.IsEmpty() && e->position().x() >= m_grip.left)
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
}

void ucInfo::mouseReleaseEvent(QMouseEvent*) {
    m_sizing = false;
}
