// ucProgress: the flat progress bar under the canvas.
//
// The filled part is (0, 0)-(BarWidth, H), BarWidth = Value * W / Max (integer division, W the
// inner width), unclamped: a value above Max fills the bar, a negative one leaves it empty.
// Setting Value repaints only when BarWidth changes, so a bar of W pixels repaints at most W
// times in a run however many rows an operation reports. Repaints are immediate: operations
// run on the interface thread and report from inside their loops.
#pragma once

#include <QColor>
#include <QWidget>

class ucProgress : public QWidget {
    Q_OBJECT

  public:
    enum eBorder { kNone = 0, kThin = 1, kSunken = 2 };

    explicit ucProgress(QWidget* parent = nullptr);

    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int New_BorderStyle);
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& New_BackColor);
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& New_ForeColor);
    int Max() const { return m_max; }
    // Values below 1 store 1; nothing is repainted.
    void SetMax(int New_Max) { m_max = New_Max > 0 ? New_Max : 1; }
    int Value() const { return m_value; }
    void SetValue(int New_Value);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool New_Enabled) { setEnabled(New_Enabled); }

    int BarWidth() const { return m_barWidth; }
    // The bar inside its border.
    QRect InnerRect() const;
    QSize sizeHint() const override { return {200, 10}; }

  signals:
    void Click();
    // Button: 1 left, 2 right, 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int ComputeBarWidth() const;

    int m_borderStyle = kSunken;
    QColor m_backColor, m_foreColor;
    int m_max = 100;
    int m_value = 0;
    int m_barWidth = 0;
    int m_lastWidth = 0;
};
