// ucPhotoInfo: the info panel beside the canvas, View > "Info panel". The rows of
// io/mPhotoInfo, a label and its value a line; "no file" for a picture that has none (a
// paste). Rows that do not fit its height scroll, with a scroll bar and the wheel. Its left
// edge is a grip: dragging it sets the width (WidthDragged), which the window keeps in its
// settings.
#pragma once

#include "io/mPhotoInfo.h"

#include <QAbstractScrollArea>

#include <vector>

class ucPhotoInfo : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr int kGrip = 4;
    static constexpr int kMinWidth = 120;

    explicit ucPhotoInfo(QWidget* parent = nullptr);

    // The file's rows, read now; an empty name shows "no file".
    void ShowFile(const QString& Path);
    // What the panel shows, for tests: one "Label: value" a row, or "no file".
    QStringList Lines() const;
    // Where row Row is drawn now, in the viewport's pixels (scrolled; maybe outside it).
    QRect RowRect(int Row) const;

  signals:
    void WidthDragged(int Width);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    static constexpr int kMargin = 6;
    int LineHeight() const;
    // The scroll bar's range for the rows and the viewport's height.
    void FitScrollBar();

    std::vector<mPhotoInfo::cRow> m_rows; // empty: no file
    int m_dragFrom = -1;                  // the global x where a drag of the grip began
    int m_widthFrom = 0;
};
