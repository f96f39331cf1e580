// cSmoothView: the picture as the window draws it smaller than 1:1, each screen pixel the area
// average of the picture pixels it covers (image/mAreaAverage, from the picture itself: exact).
//
// Shrunk() is the one step that makes those pixels: the whole shrunk view, computed on the
// pool the first time it is asked for after Invalidate() or for another view, then kept, so a
// repaint only copies what is seen. A view too large to keep (more than kMaxKept pixels) is
// made anew for the part seen at each call. A zoom step 1/n with n even is drawn from the
// picture's pyramid of halvings, made once per change of the picture. The result is a cDIB
// like the picture (bottom-up cells, the fourth byte 0xFF), so what is done to a picture for
// the screen (its colours converted) can be done to it; Fresh says when its pixels are new.
// Drawing only: the picture is never changed.
#pragma once

#include "image/cDIB.h"
#include "image/mAreaAverage.h"

#include <QPoint>
#include <QRect>

class cSmoothView {
  public:
    static constexpr long long kMaxKept = 1LL << 24;

    // The pixels of View of Picture that cover Seen (screen pixels of the view, 0,0 at its
    // top-left): Image, whose top-left lies at At in the view; null when the memory can't
    // be had.
    struct cPart {
        const cDIB* Image = nullptr;
        QPoint At;
        bool Fresh = false;
    };
    cPart Shrunk(const cDIB& Picture, const cAreaView& View, const QRect& Seen);
    // The picture changed: the kept view (and the pyramid) are made again when next asked for.
    void Invalidate() {
        m_kept = false;
        m_pyramidBuilt = false;
    }

  private:
    cDIB m_image;
    cAreaView m_view;
    QPoint m_at;
    bool m_kept = false;
    const cDIB* m_picture = nullptr;
    // The picture's halvings, made the first time a zoom step 1/n with n even asks: the view
    // is then exact from a level of a quarter (or less) of the pixels.
    cPyramid m_pyramid;
    bool m_pyramidBuilt = false;
    const cDIB* m_pyramidOf = nullptr;
};
