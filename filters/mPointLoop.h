// mPointLoop: the pixel loop shared by the point filters, which change each pixel on its own.
//
//   mPointLoop::Cells(dib, [](std::uint32_t c) { return c ^ 0xFFFFFF; },
//                     [&](int y) { RaiseProgress(y); });
//
// Memory rows run in bands on mParallel::ForRows; rowDone(y) arrives on the calling thread
// for y = 0 .. Height - 1 in that order. A colour function gets the whole cell (blue in bits
// 0-7, green 8-15, red 16-23) and returns the new colour in the low 24 bits; the loop puts the
// reserved byte back, so no filter can change it. Colour functions run on several threads at
// once and must only read what they share.
#pragma once

#include "image/cDIB.h"
#include "image/mParallel.h"

#include <cstdint>
#include <functional>

namespace mPointLoop {

inline int Blue(std::uint32_t c) {
    return c & 0xFF;
}
inline int Green(std::uint32_t c) {
    return (c >> 8) & 0xFF;
}
inline int Red(std::uint32_t c) {
    return (c >> 16) & 0xFF;
}
inline std::uint32_t Cell(int b, int g, int r) {
    return std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
}

// rowFn(row, width) for every memory row, in bands. Each band works with its own copy of
// rowFn: the compiler then knows that stores to the rows cannot change what it captured, and
// keeps captured values in registers instead of reloading them after every store.
template <class RowFn>
void Rows(const cDIB& dib, const RowFn& rowFn, const std::function<void(int)>& rowDone) {
    const int w = dib.Width();
    mParallel::ForRows(
        dib.Height(),
        [&](int y0, int y1) {
            RowFn fn = rowFn;
            for (int y = y0; y < y1; ++y) fn(dib.Row(y), w);
        },
        rowDone, mParallel::BandRowsFor(w));
}

// Colour functions capture by value: each band works with its own copy (keep them small,
// large tables by pointer), which a mutable one may use as scratch.
template <class CellFn>
void Cells(const cDIB& dib, const CellFn& cellFn, const std::function<void(int)>& rowDone) {
    Rows(
        dib,
        [fn = cellFn](std::uint32_t* row, int w) mutable {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = row[x];
                row[x] = (fn(c) & 0x00FFFFFFu) | (c & 0xFF000000u);
            }
        },
        rowDone);
}

} // namespace mPointLoop
