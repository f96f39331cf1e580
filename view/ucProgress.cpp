/*
 * Paints a bar whose filled width follows a value, and passes mouse input on as signals. Value,
 * border and size changes all go through ComputeBarWidth, which stores the width that paintEvent
 * later draws; the inner rectangle left by the border is the common base of both.
 */
#include "view/ucProgress.h"

#include "view/mEdge.h"
#include "view/mInput.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>

ucProgress::ucProgress(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_backColor = palette().color(QPalette::Button);
    m_foreColor = palette().color(QPalette::Highlight);
}

QRect ucProgress::InnerRect() const {
    const int border = m_borderStyle == kThin ? 1 : m_borderStyle == kSunken ? 2 : 0;
    return rect().adjusted(border, border, -border, -border);
}

int ucProgress::ComputeBarWidth() const {
    // The product is taken in 64 bits: a value of 3,000,000 on a bar 1,000 wide gives
    // 3,000,000,000, too large for a 32-bit int. SetMax keeps the divisor at 1 or more.
    const std::int64_t w = InnerRect().width();
    return int(std::int64_t{m_value} * w / m_max);
}

void ucProgress::SetValue(int New_Value) {
    m_value = New_Value;
    m_barWidth = ComputeBarWidth();
    if (m_barWidth == m_lastWidth) return;
    m_lastWidth = m_barWidth;
    repaint();
}

void ucProgress::SetBorderStyle(int New_BorderStyle) {
    m_borderStyle = New_BorderStyle;
    m_barWidth = ComputeBarWidth();
    update();
}

void ucProgress::SetBackColor(const QColor& New_BackColor) {
    m_backColor = New_BackColor;
    update();
}

void ucProgress::SetForeColor(const QColor& New_ForeColor) {
    m_foreColor = New_ForeColor;
    update();
}

void ucProgress::resizeEvent(QResizeEvent*) {
    // Painting uses the stored width, so it must be recomputed for the new size before the repaint
    // that follows.
    m_barWidth = ComputeBarWidth();
}

void ucProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect in = InnerRect();
    const QPalette& pal = palette();
    const cRect whole{0, 0, width(), height()};
    if (m_borderStyle == kThin) {
        mEdge::Sunken(p, whole, pal); // a static edge
    } else if (m_borderStyle == kSunken) {
        // A client edge: the sunken outer line, then the dark shadow and the face inside it.
        mEdge::Sunken(p, whole, pal);
        mEdge::TwoTone(p, whole.Shrunk(1), pal.color(QPalette::Shadow),
                       pal.color(QPalette::Button));
    }
    const int filled = std::clamp(m_barWidth, 0, in.width());
    p.fillRect(in.left(), in.top(), filled, in.height(), m_foreColor);
    // The two fills meet at the end of the bar and together cover the inner area, which an opaque
    // widget must paint itself.
    p.fillRect(in.left() + filled, in.top(), in.width() - filled, in.height(), m_backColor);
}

void ucProgress::mousePressEvent(QMouseEvent* e) {
    emit MouseDown(mInput::ButtonCode(e->button()), mInput::ShiftCode(e->modifiers()),
                   float(e->position().x()), float(e->position().y()));
}

void ucProgress::mouseMoveEvent(QMouseEvent* e) {
    emit MouseMove(mInput::ButtonsCode(e->buttons()), mInput::ShiftCode(e->modifiers()),
                   float(e->position().x()), float(e->position().y()));
}

void ucProgress::mouseReleaseEvent(QMouseEvent* e) {
    emit MouseUp(mInput::ButtonCode(e->button()), mInput::ShiftCode(e->modifiers()),
                 float(e->position().x()), float(e->position().y()));
    // Qt keeps sending the release to the pressed widget even outside it, hence the test. Click
    // follows MouseUp, for whichever button was released.
    if (rect().contains(e->position().toPoint())) emit Click();
}
