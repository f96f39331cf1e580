// cSmoothView: the picture as the window draws it smaller than 1:1, each screen pixel the area
// average of the picture pixels it covers (image/mAreaAverage, from the picture itself: exact).
//
// Shrunk() is the one step that makes those pixels: the whole shrunk view, computed on the
// pool the first time it is asked for after Invalidate() or for another view, then kept, so a
// repaint only copies what is seen. A view too large to keep (more than kMaxKept pixels) is
// made anew for the part seen at each call. A zoom step 1/n with n even is drawn from the
// picture's pyramid of halvings once its levels have arrived: BuildLevels builds them off the
// calling thread (image/cPyramidBuilder), LevelsArrived takes them, DropLevels forgets them
// when the picture changes, and until they arrive the view is made from the picture, as
// exact. Only such views want the levels (LevelsServe): a fitted view is as fast to make from
// the picture, and the levels would cost a third of its memory more. The result is a cDIB like the
// picture (bottom-up cells, the fourth byte 0xFF), so what is done to a picture for the screen (its
// colours converted) can be done to it; Fresh says when its pixels are new. Drawing only: the
// picture is never changed.
#pragma once

#include "image/cDIB.h"
#include "image/cPyramidBuilder.h"
#include "image/mAreaAverage.h"

#include <QPoint>
#include <QRect>

#include <functional>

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
    // The picture, the view or the screen's colours changed: the kept view is made again.
    void Invalidate() {
        m_kept = false;
        m_levelsServe = false;
    }

    // Starts building Picture's levels; Done(Generation) is called on the build's thread when
    // they are whole. Picture must not change until DropLevels.
    void BuildLevels(const cDIB& Picture, std::function<void(unsigned Generation)> Done);
    // The levels of build Generation are whole: views of their picture are drawn from them
    // from now on. False, and nothing taken, for a build dropped or made stale since.
    bool LevelsArrived(unsigned Generation);
    // The picture is about to change (or has): a build of the levels is stopped and waited for,
    // and levels taken are no longer drawn from.
    void DropLevels();
    // No levels are held nor being built since the picture last changed.
    bool LevelsWanted() const { return m_levelsWanted; }
    // The view last made since Invalidate is one the levels serve.
    bool LevelsServe() const { return m_levelsServe; }

  private:
    cDIB m_image;
    cAreaView m_view;
    QPoint m_at;
    bool m_kept = false;
    const cDIB* m_picture = nullptr;
    int m_keptLevel = 0; // the level the kept view was made from (0: the picture)
    // The picture's halvings: a zoom step 1/n with n even is exact from a level of a quarter
    // (or less) of the pixels.
    cPyramidBuilder m_builder;
    const cPyramid* m_levels = nullptr; // taken from m_builder
    const cDIB* m_levelsOf = nullptr;   // the picture they are (being) built of
    bool m_levelsWanted = true;
    bool m_levelsServe = false;
};
