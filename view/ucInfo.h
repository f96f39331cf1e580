// ucInfo: the status bar. Three panels (document name, image size and depth, zoom) and a
// size grip, 20 pixels high. With W the width and g the grip's width (0 when the window is
// maximised, else 20), xl = W - g:
//
//   panel 1 (0, 2)-(xl - 166, 20)   panel 2 (xl - 164, 2)-(xl - 66, 20)
//   panel 3 (xl - 64, 2)-(xl, 20)   grip (xl, 0)-(W, 20)
//
// Texts sit 4 pixels in from the sides of their panel and 2 below its top. A press on the
// grip sizes the top-level window from its bottom-right corner.
#pragma once

#include "view/cRect.h"

#include <QFont>
#include <QString>
#include <QWidget>

class ucInfo : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 20;
    static constexpr int kGrip = 20;

    explicit ucInfo(QWidget* parent = nullptr);

    QString TextFile() const { return m_textFile; }
    void SetTextFile(const QString& New_TextFile);
    void SetTextInfo(const QString& New_TextInfo);
    void SetTextZoom(const QString& New_TextZoom);
    QString TextInfo() const { return m_textInfo; }
    QString TextZoom() const { return m_textZoom; }
    // The room for the document name, in pixels.
    int TextFileWidth() const { return m_text[0].Width(); }

    // Layout, for tests: panels 0..2, their text rectangles and the grip.
    cRect Panel(int i) const { return m_panel[i]; }
    cRect TextRect(int i) const { return m_text[i]; }
    cRect Grip() const { return m_grip; }
    QSize sizeHint() const override { return {200, kHeight}; }
    // The window's font, made smaller where the widest image information would not fit its
    // panel (the panel widths are fixed; desktop fonts are wider than the ones they were
    // made for).
    QFont TextFont() const;

  signals:
    // End of every layout; the owner fits the document name to TextFileWidth.
    void LayoutChange();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Layout();

    QString m_textFile, m_textInfo, m_textZoom;
    cRect m_grip, m_panel[3], m_text[3];
    // Sizing by hand where the platform can't: the press point and the window's size then.
    bool m_sizing = false;
    QPointF m_sizeFrom;
    QSize m_sizeStart;
    QWidget* m_watched = nullptr;
};
