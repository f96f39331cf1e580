// ucFirstView: what stands in the canvas while its picture is still decoding: a picture
// stretched over a rectangle of the canvas (device pixels, as the canvas lays out its own),
// through the screen's colours for its profile, on the canvas's margin colour. It covers the
// canvas until its owner deletes it, when the whole picture is there.
#pragma once

#include "image/cDIB.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <vector>

class ucFirstView : public QWidget {
  public:
    // Takes Picture over (swapped out of the caller's).
    ucFirstView(QWidget* Canvas, cDIB& Picture, const QRect& Dst, std::vector<std::uint8_t> Icc,
                const QColor& Margin);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    cDIB m_picture;
    QRect m_dst;
    std::vector<std::uint8_t> m_icc;
    QColor m_margin;
};
