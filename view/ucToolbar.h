// ucToolbar: a flat button bar built from one strip of icons and a format string.
//
// Format string, one character per item, case-insensitive: "N" a push button, "C" a check
// button (toggles on each click), "O" an option button (one checked per group), "|" a
// separator after the preceding button, which also ends an option group; anything else is
// skipped. Buttons are numbered from 1; button k shows image k - 1 of the strip. An empty
// string makes one push button per image.
//
// Layout for icon size s: buttons are s + 7 pixels along the bar and s + 6 across, one pixel
// from the edges; a separator adds 8 pixels, a 2-pixel line in its middle. With s = 16 the
// first button of a horizontal bar is (1, 1)-(24, 23), right and bottom exclusive, and the bar
// is 24 pixels high.
//
// Buttons are flat, raised under the pointer, sunken while pressed or checked (a checked
// button shows a checkerboard face unless the pointer is over it); disabled ones show their
// icon embossed in grey and ignore the pointer. xRight and yTop in the signals are the right
// and top of the button's outer rectangle.
#pragma once

#include "view/cRect.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

class ucToolbar : public QWidget {
    Q_OBJECT

  public:
    enum eKind { kNormal = 0, kCheck = 1, kOption = 2 };
    enum eLook { kSunken = -1, kFlat = 0, kRaised = 1 };
    static constexpr int kLeaveInterval = 50; // ms between checks that the pointer left

    explicit ucToolbar(QWidget* parent = nullptr);

    // Cuts Image into IconSize-wide icons (MaskColor transparent; an invalid colour masks
    // nothing) and lays the buttons out. False, and no buttons, without a picture or icons.
    bool BuildToolbar(const QImage& Image, const QColor& MaskColor, int IconSize,
                      const QString& FormatMask);
    // One text per button, separated by "|".
    void SetTooltips(const QString& TooltipsList);
    // Index 0 is the first button's tooltip.
    void SetTooltip(int Index, const QString& Tooltip);
    QString GetTooltip(int Index) const;

    // Ignored for an index out of range or an unchanged flag; a disabled push button goes flat.
    void EnableButton(int Index, bool Enable);
    bool IsButtonEnabled(int Index) const { return m_buttons[Index - 1].enabled; }
    // Ignored for an index out of range, a push button or an unchanged state; otherwise
    // unchecks the other option buttons of the group and raises ButtonCheck.
    void CheckButton(int Index, bool Check);
    bool IsButtonChecked(int Index) const { return m_buttons[Index - 1].checked; }
    void Refresh() { update(); }

    // The bar's enabled state, and with it every button's.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool Enable);
    // 0 horizontal, 1 vertical, anything else lays out no buttons. Takes effect at the next
    // BuildToolbar.
    int BarOrientation() const { return m_orientation; }
    void SetBarOrientation(int Orientation) { m_orientation = Orientation; }
    // A raised border around the whole bar.
    bool BarEdge() const { return m_edge; }
    void SetBarEdge(bool Edge);
    int ButtonsCount() const { return int(m_buttons.size()); }

    // Layout and state of button Index (1-based), for owners placing popups and for tests.
    cRect ButtonRect(int Index) const { return m_buttons[Index - 1].outer; }
    cRect SeparatorRect(int Index) const { return m_buttons[Index - 1].separator; }
    int ButtonKind(int Index) const { return m_buttons[Index - 1].kind; }
    int ButtonLook(int Index) const { return m_buttons[Index - 1].look; }
    int CurrentButton() const { return m_current; }
    QSize sizeHint() const override { return m_builtSize; }

  signals:
    void ButtonClick(int Index, int xRight, int yTop);
    void ButtonCheck(int Index, int xRight, int yTop);
    // MouseButton: 1 left, 2 right, 4 middle.
    void ButtonMouseDown(int Index, int MouseButton, int xRight, int yTop);
    void ButtonMouseUp(int Index, int MouseButton, int xRight, int yTop);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct sButton {
        cRect outer, inner, separator;
        int kind = kNormal;
        int look = kFlat;
        bool enabled = true;
        bool checked = false;
        bool hot = false;
    };
    enum eAction { kPress, kMove, kRelease };

    // The pointer's input for the current button, as the state machine takes it.
    void Apply(int Index, eAction Action, bool Over, Qt::MouseButton Button, Qt::MouseButtons Held);
    void UncheckGroup(int Index);
    void MoveTipArea(int Index);
    void RedrawButton(int Index) { update(m_buttons[Index - 1].outer.Q()); }
    void DrawButton(QPainter& painter, int Index) const;
    void LeaveTick();
    bool InTipArea(QPoint p) const { return m_current && m_tipArea.Contains(p.x(), p.y()); }

    int m_orientation = 0;
    bool m_edge = false;
    int m_iconSize = 16;
    QVector<QPixmap> m_icons, m_greyIcons;
    QVector<sButton> m_buttons;
    QStringList m_tooltips;
    int m_current = 0;
    cRect m_tipArea;
    bool m_tipPressed = false; // a press on the current button is being followed
    QTimer m_leaveTimer;
    QSize m_builtSize;
};
