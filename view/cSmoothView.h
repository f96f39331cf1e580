// cSmoothView: the picture as the window draws it smaller than 1:1, each screen pixel the area
// average of the picture pixels it covers (image/mAreaAverage, from the picture itself: exact).
//
// Shrunk() is the one step that makes those pixels: the whole shrunk view, computed on the
// pool the first time it is asked for after Invalidate() or for another view, then kept, so a
// repaint only copies what is seen. A view too large to keep (more than kMaxKept pixels) is
// made anew for the part seen at each call. Drawing only: the picture is never changed.
#pragma once

#include "image/cDIB.h"
#include "image/mAreaAverage.h"

#include <QImage>
#include <QPoint>
#include <QRect>

class cSmoothView {
  public:
    static constexpr long long kMaxKept = 1LL << 24;

    // The pixels of View of Picture that cover Seen (screen pixels of the view, 0,0 at its
    // top-left), and where the image's top-left lies in the view. Opaque Format_RGB32.
    struct cPart {
        const QImage* Image = nullptr;
        QPoint At;
    };
    cPart Shrunk(const cDIB& Picture, const cAreaView& View, const QRect& Seen);
    // The picture changed: the kept view is made again when next asked for.
    void Invalidate() { m_kept = false; }

  private:
    QImage m_image;
    cAreaView m_view;
    bool m_kept = false;
    const cDIB* m_picture = nullptr;
};
