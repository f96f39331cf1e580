// cPyramid: a picture halved again and again, for drawing it smaller than 1:1 smoothly.
//
// Level 0 is the picture itself (not held here); level k is ceil(W / 2^k) x ceil(H / 2^k)
// cells, each the mean of the picture pixels it covers, rounded (halves to even):
//
//   level k cell (x, y) covers picture columns [x 2^k, min((x + 1) 2^k, W)) and rows
//   [y 2^k, min((y + 1) 2^k, H)), rows counted from the top.
//
// So the last column and row of a level may cover fewer pixels than the others, and their
// mean is weighted by what each half covers. Levels are cDIBs, bottom-up like the picture,
// and stop at the first level of 1 x 1. Build runs in row bands on the pool, meant for a
// thread other than the interface's; the picture must not change while it runs (Stop ends
// it early).
#pragma once

#include "image/cDIB.h"

#include <atomic>
#include <memory>
#include <vector>

class cPyramid {
  public:
    // False, and no levels, when Stop was raised or the memory could not be had. A picture
    // of 1 x 1 (or none) has no levels. A picture of the size built last reuses its memory.
    bool Build(const cDIB& Picture, const std::atomic<bool>* Stop = nullptr);
    void Clear() {
        m_levels.clear();
        m_count = 0;
    }

    // Levels held: 1 .. Count().
    int Count() const { return m_count; }
    const cDIB& Level(int k) const { return *m_levels[std::size_t(k) - 1]; }
    // The picture's size the levels were built for.
    int PictureWidth() const { return m_width; }
    int PictureHeight() const { return m_height; }

  private:
    std::vector<std::unique_ptr<cDIB>> m_levels;
    int m_width = 0, m_height = 0;
    int m_count = 0; // levels built; m_levels may hold the memory of more
};
