/*
 * Draws a bar of icon buttons and handles their mouse input without child widgets. BuildToolbar
 * cuts the icons from a strip and lays the buttons out from a format string; the mouse handlers
 * pass presses, moves and releases to Apply, which sets the look and the checked state and emits
 * the click signals. One button at a time is tracked, by m_current and m_tipArea, which
 * MoveTipArea sets together. Button numbers start at 1, with 0 for none, while icons and tooltips
 * are indexed from 0.
 */
#include "view/ucToolbar.h"

#include "view/mDevicePixels.h"
#include "view/mEdge.h"
#include "view/mInput.h"

#include <QApplication>
#include <QBitmap>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The checked face: a checkerboard of the 3D highlight and the button face.
QBrush CheckBrush(const QPalette& pal) {
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The two bit patterns are each other's inverse, so the colours swap from row to row:
            // pixel (0, 0) takes the button face and (0, 1) the highlight.
            const unsigned row = (y & 1) ? 0x55u : 0xAAu;
            const bool one = (row >> (7 - x)) & 1u;
            tile.setPixelColor(x, y,
                               one ? pal.color(QPalette::Button) : pal.color(QPalette::Light));
        }
    return QBrush(tile);
}

// The embossed grey of a disabled icon: the icon's darker pixels as a shape, in the
// highlight colour one pixel down and right, then in the shadow colour over it.
QPixmap Embossed(const QImage& icon, const QPalette& pal) {
    QImage shape(icon.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb c = icon.pixel(x, y);
            if (qAlpha(c) == 0) continue;
            // Only greys below 192 join the shape: a pixel of grey 128 is embossed, one of 192 or
            // lighter is left out, so light areas of the icon vanish.
            if (qGray(c) < 192) shape.setPixel(x, y, 0xFF000000u);
        }
    // One pixel larger each way, to hold the highlight copy drawn at (1, 1).
    QImage out(icon.width() + 1, icon.height() + 1, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    auto tinted = [&shape](const QColor& color) {
        QImage t = shape;
        QPainter tp(&t);
        // SourceIn keeps the fill only where the shape is opaque, so the fill recolours the shape
        // and leaves the rest transparent.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(t.rect(), color);
        return t;
    };
    p.drawImage(1, 1, tinted(pal.color(QPalette::Light)));
    p.drawImage(0, 0, tinted(pal.color(QPalette::Dark)));
    p.end();
    return QPixmap::fromImage(out);
}

} // namespace

ucToolbar::ucToolbar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt then does not clear the background, so paintEvent has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_leaveTimer.setInterval(kLeaveInterval);
    connect(&m_leaveTimer, &QTimer::timeout, this, &ucToolbar::LeaveTick);
}

bool ucToolbar::BuildToolbar(const QImage& Image, const QColor& MaskColor, int IconSize,
                             const QString& FormatMask) {
    // Cleared before any early return. m_current indexes m_buttons, so it must go back to 0 with
    // the list.
    m_icons.clear();
    m_greyIcons.clear();
    m_buttons.clear();
    m_current = 0;
    m_tipArea = {};
    m_tipPressed = false;
    m_builtSize = QSize();
    if (IconSize <= 0) IconSize = 1;
    m_iconSize = IconSize;
    if (Image.isNull()) return false;
    // A remainder at the right end is ignored: a strip 100 pixels wide with icons of 16 gives 6.
    const int count = Image.width() / IconSize;
    if (count <= 0) return false;

    const QImage strip = Image.convertToFormat(QImage::Format_ARGB32);
    for (int k = 0; k < count; ++k) {
        QImage icon = strip.copy(k * IconSize, 0, IconSize, IconSize);
        if (MaskColor.isValid()) {
            // Alpha is forced on both sides of the comparison, so only the colour decides; a match
            // becomes fully transparent.
            const QRgb mask = MaskColor.rgb() | 0xFF000000u;
            for (int y = 0; y < icon.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(icon.scanLine(y));
                for (int x = 0; x < icon.width(); ++x)
                    if ((row[x] | 0xFF000000u) == mask) row[x] = 0;
            }
        }
        m_icons.push_back(QPixmap::fromImage(icon));
        m_greyIcons.push_back(Embossed(icon, palette()));
    }

    QString format = FormatMask;
    if (format.isEmpty()) format = QString(count, QLatin1Char('N'));
    const int c = IconSize + 7;
    int p = 0;
    for (const QChar ch : format) {
        const QChar u = ch.toUpper();
        if (u == QLatin1Char('|')) {
            // A separator is stored in the button before it, which UncheckGroup relies on, so a
            // leading '|' has nowhere to go and is skipped. The line is 2 pixels thick within the
            // 8 added to p; a second '|' in a row rewrites the same line and adds 8 more.
            if (m_buttons.isEmpty()) continue;
            sButton& last = m_buttons.back();
            const cRect& in = last.inner;
            if (m_orientation == 0)
                last.separator = {in.right + 5, in.top, in.right + 7, in.bottom};
            else
                last.separator = {in.left, in.bottom + 5, in.right, in.bottom + 7};
            p += 8;
            continue;
        }
        const int kind = u == QLatin1Char('N')   ? kNormal
                         : u == QLatin1Char('C') ? kCheck
                         : u == QLatin1Char('O') ? kOption
                                                 : -1;
        // Other characters take no room and use up no icon, since DrawButton picks the icon by the
        // button's place in m_buttons.
        if (kind < 0 || (m_orientation != 0 && m_orientation != 1)) continue;
        // p is the running end of the row. For icons of 16, c is 23: the first button spans 0 to
        // 23 and the second 23 to 46, or 31 to 54 after a separator, before the shift by 1 that
        // leaves a margin.
        p += c;
        sButton b;
        b.outer = m_orientation == 0 ? cRect{p - c, 0, p, c - 1} : cRect{0, p - c, c - 1, p};
        b.outer = b.outer.Moved(1, 1);
        b.inner = b.outer.Shrunk(2);
        b.kind = kind;
        b.enabled = isEnabled();
        m_buttons.push_back(b);
    }
    if (m_buttons.isEmpty()) return false;
    // The added 1 matches the margin at the start: two icons of 16 give a bar of 48 x 24.
    m_builtSize = QSize(m_buttons.back().outer.right + 1, m_buttons.back().outer.bottom + 1);
    // The thickness is fixed; the length is only a minimum, so a layout may stretch the bar.
    if (m_orientation == 0)
        setFixedHeight(m_builtSize.height());
    else
        setFixedWidth(m_builtSize.width());
    setMinimumSize(m_builtSize);
    resize(m_builtSize);
    updateGeometry();
    update();
    return true;
}

void ucToolbar::SetTooltips(const QString& TooltipsList) {
    m_tooltips = TooltipsList.split(QLatin1Char('|'));
}

void ucToolbar::SetTooltip(int Index, const QString& Tooltip) {
    if (Index < 0) return;
    while (m_tooltips.size() <= Index) m_tooltips.push_back(QString());
    m_tooltips[Index] = Tooltip;
}

QString ucToolbar::GetTooltip(int Index) const {
    return Index >= 0 && Index < m_tooltips.size() ? m_tooltips[Index] : QString();
}

void ucToolbar::EnableButton(int Index, bool Enable) {
    if (Index < 1 || Index > ButtonsCount()) return;
    sButton& b = m_buttons[Index - 1];
    if (b.enabled == Enable) return;
    b.enabled = Enable;
    // A check or option button keeps its look, since a sunken one may show that it is checked.
    if (!Enable && b.kind == kNormal) b.look = kFlat;
    RedrawButton(Index);
}

void ucToolbar::CheckButton(int Index, bool Check) {
    if (Index < 1 || Index > ButtonsCount()) return;
    sButton& b = m_buttons[Index - 1];
    // No change means no signal, so an owner that answers ButtonCheck by setting the same state
    // again does not loop.
    if (b.kind == kNormal || b.checked == Check) return;
    b.checked = Check;
    b.look = Check ? kSunken : kFlat;
    RedrawButton(Index);
    // Options released here give no ButtonCheck of their own; the owner hears only of the one now
    // checked.
    if (Check && b.kind == kOption) UncheckGroup(Index);
    MoveTipArea(Index);
    emit ButtonCheck(Index, b.outer.right, b.outer.top);
}

void ucToolbar::SetEnabled(bool Enable) {
    setEnabled(Enable);
    // Overwrites the state of each button, so any that EnableButton had disabled singly come back
    // when the bar is enabled.
    for (sButton& b : m_buttons) b.enabled = Enable;
    update();
}

void ucToolbar::SetBarEdge(bool Edge) {
    m_edge = Edge;
    update();
}

void ucToolbar::UncheckGroup(int Index) {
    auto uncheck = [this](int j) {
        sButton& o = m_buttons[j - 1];
        if (o.kind == kOption && o.checked) {
            o.checked = false;
            o.look = kFlat;
            RedrawButton(j);
        }
    };
    // A group ends at a separator. Going back, button j's own separator lies between it and the
    // group; going forward, that of button j - 1 does, hence j - 2. In "OO|OO", checking button 3
    // stops at button 2 and releases only 4. Buttons of other kinds are passed over without ending
    // the group.
    for (int j = Index - 1; j >= 1 && m_buttons[j - 1].separator.IsEmpty(); --j) uncheck(j);
    for (int j = Index + 1; j <= ButtonsCount() && m_buttons[j - 2].separator.IsEmpty(); ++j)
        uncheck(j);
}

void ucToolbar::MoveTipArea(int Index) {
    const int c = m_iconSize + 7;
    const cRect& o = m_buttons[Index - 1].outer;
    m_tipArea =
        m_orientation == 0 ? cRect{o.left, 0, o.left + c, c} : cRect{0, o.top, c, o.top + c};
    m_current = Index;
}

// Index must be a valid button number. Only a release can emit signals; kPress and kMove just
// change the look, so callers may keep references to buttons across those.
void ucToolbar::Apply(int Index, eAction Action, bool Over, Qt::MouseButton Button,
                      Qt::MouseButtons Held) {
    sButton& b = m_buttons[Index - 1];
    // Kept to tell at the end whether a repaint is needed and whether the checked state changed.
    const sButton before = b;
    b.hot = Over;
    bool clicked = false;
    if (Action == kPress && Button == Qt::LeftButton) b.look = kSunken;
    if (Action == kMove && Over) {
        // With the left button held, coming back over the button sinks it again; sliding off
        // flattens it unless it is checked.
        if (Held & Qt::LeftButton) {
            b.look = kSunken;
        } else {
            if (!b.checked) b.look = kRaised;
            m_leaveTimer.start();
        }
    }
    if (Action == kMove && !Over && !b.checked) b.look = kFlat;
    // A click needs the release to be over the button. Sliding off before letting go cancels it.
    if (Action == kRelease && Over && Button == Qt::LeftButton) {
        clicked = true;
        if (b.kind == kNormal) {
            b.look = kRaised;
        } else if (b.kind == kCheck) {
            b.checked = !b.checked;
            b.look = b.checked ? kSunken : kFlat;
        } else {
            b.checked = true;
            b.look = kSunken;
            // The rest of the group is released before the signals go out, so the owner finds a
            // single checked option.
            UncheckGroup(Index);
        }
    }
    if (b.look != before.look || b.checked != before.checked || b.hot != before.hot)
        RedrawButton(Index);
    if (clicked) {
        // The owner's answer may open a dialog or build the bar again: take what the second
        // signal needs first.
        const bool changed = b.checked != before.checked && b.kind != kNormal;
        const int right = b.outer.right, top = b.outer.top;
        emit ButtonClick(Index, right, top);
        if (changed) emit ButtonCheck(Index, right, top);
    }
}

void ucToolbar::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (!InTipArea(p)) return;
    // Set for a disabled button too, which still reports ButtonMouseDown and ButtonMouseUp but is
    // not passed to Apply.
    m_tipPressed = true;
    const sButton& b = m_buttons[m_current - 1];
    const bool over = b.outer.Contains(p.x(), p.y());
    if (b.enabled && over) Apply(m_current, kPress, true, e->button(), e->buttons());
    emit ButtonMouseDown(m_current, mInput::ButtonCode(e->button()), b.outer.right, b.outer.top);
}

void ucToolbar::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (m_tipPressed || InTipArea(p)) {
        const sButton& b = m_buttons[m_current - 1];
        if (b.enabled)
            Apply(m_current, kMove, b.outer.Contains(p.x(), p.y()), Qt::NoButton, e->buttons());
        if (e->buttons() & Qt::LeftButton) m_leaveTimer.start();
        // While a press is followed, no other button is looked at, so dragging across the bar does
        // not light up its neighbours.
        if (m_tipPressed || b.outer.Contains(p.x(), p.y())) return;
    }
    // Over the background: the last button goes flat, the one under the pointer (if any)
    // gets the tooltip area.
    if (m_current) Apply(m_current, kMove, false, Qt::NoButton, Qt::NoButton);
    for (int k = 1; k <= ButtonsCount(); ++k) {
        const sButton& b = m_buttons[k - 1];
        // Disabled buttons are passed over, so resting on one does not make it current.
        if (b.enabled && b.outer.Contains(p.x(), p.y())) {
            MoveTipArea(k);
            Apply(k, kMove, true, Qt::NoButton, e->buttons());
            break;
        }
    }
}

void ucToolbar::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Read before it is cleared, because the release that ends a press must be handled even
    // outside the tooltip area. The press lasts until the last mouse button is up.
    const bool followed = m_tipPressed;
    if (!e->buttons()) m_tipPressed = false;
    if (!followed && !InTipArea(p)) return;
    const int index = m_current;
    // A copy, because Apply may emit ButtonClick and the owner may rebuild the bar, which would
    // leave a reference dangling before ButtonMouseUp is sent.
    const sButton b = m_buttons[index - 1];
    if (b.enabled)
        Apply(index, kRelease, b.outer.Contains(p.x(), p.y()), e->button(), e->buttons());
    emit ButtonMouseUp(index, mInput::ButtonCode(e->button()), b.outer.right, b.outer.top);
}

void ucToolbar::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second click in quick succession is a click of its own.
    if (e->buttons() & (Qt::RightButton | Qt::MiddleButton)) return;
    // Qt sends the double click in place of the second press, so without this the second click
    // would have no ButtonMouseDown.
    mousePressEvent(e);
}

void ucToolbar::leaveEvent(QEvent*) {
    // During a press the button goes on following the drag, so leaving does not reset it here.
    if (m_current && !m_tipPressed) Apply(m_current, kMove, false, Qt::NoButton, Qt::NoButton);
}

void ucToolbar::LeaveTick() {
    // The timer runs on while the pointer is over the bar. The first tick that finds it elsewhere
    // stops the timer and flattens the button, which also covers a drag that left the bar, where
    // leaveEvent does nothing.
    if (QApplication::widgetAt(QCursor::pos()) == this) return;
    m_leaveTimer.stop();
    if (m_current) Apply(m_current, kMove, false, Qt::NoButton, Qt::NoButton);
}

bool ucToolbar::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // m_current is a button number, so the tooltip index is one less. The area given to
        // showText lets Qt hide the tip once the pointer leaves the button.
        const QString text = InTipArea(help->pos()) ? GetTooltip(m_current - 1) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, m_tipArea.Q());
        return true;
    }
    return QWidget::event(e);
}

void ucToolbar::DrawButton(QPainter& painter, int Index) const {
    const sButton& b = m_buttons[Index - 1];
    const QPalette& pal = palette();
    painter.fillRect(b.outer.Q(), pal.color(QPalette::Button));
    // The checkerboard shows only while the pointer is elsewhere; under the pointer a checked
    // button has the plain face with its sunken edge.
    if (b.look == kSunken && b.checked && !b.hot) painter.fillRect(b.inner.Q(), CheckBrush(pal));
    if (b.look == kRaised) mEdge::Raised(painter, b.outer, pal);
    if (b.look == kSunken) mEdge::Sunken(painter, b.outer, pal);
    // One pixel further down and right when sunken, so the icon moves in with the button.
    const int shift = b.look == kSunken ? 4 : 3;
    const int k = Index - 1;
    // A format with more buttons than the strip has icons leaves the extra ones blank but working.
    if (k >= m_icons.size()) return;
    const QPixmap& icon = b.enabled ? m_icons[k] : m_greyIcons[k];
    const double ratio = devicePixelRatioF();
    if (ratio == 1) {
        painter.drawPixmap(b.outer.left + shift, b.outer.top + shift, icon);
        return;
    }
    // Pixel art at the whole multiple of its pixels nearest the ratio, one device pixel for
    // each of those, centred where the icon stands at 1.
    QPixmap art = icon.scaled(icon.size() * mDevicePixels::ArtScale(ratio), Qt::IgnoreAspectRatio,
                              Qt::FastTransformation);
    art.setDevicePixelRatio(ratio);
    // Size in logical units: at a ratio of 1.25 with an art scale of 1, an icon of 16 measures
    // 12.8, and centring shifts it by 1.6.
    const QSizeF size = art.deviceIndependentSize();
    painter.drawPixmap(QPointF(b.outer.left + shift + (icon.width() - size.width()) / 2,
                               b.outer.top + shift + (icon.height() - size.height()) / 2),
                       art);
}

void ucToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    for (int k = 1; k <= ButtonsCount(); ++k) {
        DrawButton(painter, k);
        mEdge::Sunken(painter, m_buttons[k - 1].separator, pal);
    }
    // Drawn last, so that the fills of the background and the buttons do not cover it.
    if (m_edge) mEdge::Raised(painter, {0, 0, width(), height()}, pal);
}
