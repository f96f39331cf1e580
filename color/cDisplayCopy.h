// cDisplayCopy: a picture converted for the screen, tile by tile, as far as it has been seen.
//
// A view that draws a picture (or a smaller level of it) through a colour transform asks for
// the part it is about to draw; Prepare converts the 256 x 256 tiles of that part not yet
// converted (on the pool, a tile to a task) into a copy of the picture's size, and returns
// that copy, which the view draws instead of the picture. Tiles stay converted until the
// picture, its size or the transform changes, or Forget is called (the picture's pixels
// changed), so scrolling and repainting convert nothing twice:
//
//   const cDIB& shown = copy.Prepare(picture, transform, x, y, w, h);   // rows from the top
//   mDrawDIB::Stretch(shown, painter, dst, QRect(x, y, w, h));
//
// An identity transform (or none) returns the picture itself and holds no memory; the copy's
// memory is taken only where tiles are written. The copy is the screen's only: the picture is
// never written.
#pragma once

#include "color/cIccTransform.h"
#include "image/cDIB.h"

#include <cstdint>
#include <memory>
#include <vector>

class cDisplayCopy {
  public:
    static constexpr int kTile = 256;

    // The picture as shown, with at least the part (x, y, w, h) (device coordinates, clipped
    // to the picture) converted. Falls back to the picture when the copy's memory can't be
    // had.
    const cDIB& Prepare(const cDIB& Picture, const std::shared_ptr<const cIccTransform>& Transform,
                        int x, int y, int w, int h);
    // The whole picture converted (a small level drawn whole).
    const cDIB& PrepareAll(const cDIB& Picture,
                           const std::shared_ptr<const cIccTransform>& Transform) {
        return Prepare(Picture, Transform, 0, 0, Picture.Width(), Picture.Height());
    }
    // The picture's pixels changed: every tile is converted afresh when next seen.
    void Forget();
    // Tiles converted since the last Forget (tests and figures).
    int Converted() const { return m_converted; }

  private:
    cDIB m_copy;
    std::vector<std::uint8_t> m_done;    // per tile, rows of tiles from the top
    const std::uint8_t* m_for = nullptr; // the picture's pixels the copy was made for
    std::shared_ptr<const cIccTransform> m_transform;
    int m_converted = 0;
};
