// ucFirstView: what stands in the canvas while its picture is still decoding, on the canvas's
// margin colour, in device pixels as the canvas lays out its own: either a picture of its own
// stretched over a rectangle (a part decoded alone, a thumbnail), or the picture being decoded,
// its rows drawn as they come (io/cDecodeProgress): a part of it at 1:1, or all of it scaled
// with the nearest samples; rows not yet decoded show the margin. Both go through the screen's
// colours for the picture's profile. It covers the canvas until its owner deletes it, when the
// whole picture is there.
#pragma once

#include "image/cDIB.h"
#include "io/cDecodeProgress.h"

#include <QColor>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class ucFirstView : public QWidget {
  public:
    // Takes Picture over (swapped out of the caller's).
    ucFirstView(QWidget* Canvas, cDIB& Picture, const QRect& Dst, std::vector<std::uint8_t> Icc,
                const QColor& Margin);
    // The picture Progress follows: its Src rectangle (rows from the top) drawn at Dst, both
    // as Place lays them out for the canvas's size (again when it changes), looked at every few
    // hundredths of a second and drawn again when it has come further; Advanced is told the
    // share done then (thousandths). Progress must outlive the view.
    using Placer = std::function<void(QRect& Dst, QRect& Src)>;
    ucFirstView(QWidget* Canvas, cDecodeProgress& Progress, Placer Place, const QColor& Margin,
                std::function<void(int Permille)> Advanced);

    // For a caller that holds the interface thread: draws now what has come since it last drew.
    void Refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Cover(QWidget* Canvas);
    void DrawRows(QPainter& Painter);

    cDIB m_picture;
    QRect m_dst, m_src;
    std::vector<std::uint8_t> m_icc;
    QColor m_margin;
    cDecodeProgress* m_progress = nullptr;
    Placer m_place;
    std::function<void(int)> m_advanced;
    std::int64_t m_seen = -1; // the progress last looked at
    QTimer m_poll;
};
