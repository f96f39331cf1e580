// The pixel walk shared by the colour and grey reductions, with or without Floyd-Steinberg
// error diffusion.
//
// A reduction supplies quantise(r, g, b, cell) -> Quantised: the palette index, the new
// 32-bit cell and the error per component, with pass = whether the error is passed on. The
// walk stores the indices packed at bpp into the index buffer and the cells into the image,
// and calls rowDone(y) after each memory row, rows from 0 (the bottom) upward.
//
// Diffusion adds, in this order, e*7/16 to (x+1, y), e*5/16 to (x, y+1), e/16 to (x+1, y+1)
// and e*3/16 to (x-1, y+1), each share truncated toward zero and each component clamped to
// 0..255 after its addition, so a pixel's value already holds the error carried into it.
// The two rows being worked on are kept as plain int arrays with a spare slot at each end:
// shares that would fall outside the picture land there and are never read.
#pragma once

#include "color/mDitherRow.h"
#include "image/cDIB.h"
#include "image/mParallel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mFloydSteinberg {

struct Quantised {
    int index;
    std::uint32_t cell;
    int er, eg, eb;
    bool pass;
};

inline int AddClamped(int v, int share) {
    const int s = v + share;
    return s < 0 ? 0 : (s > 255 ? 255 : s);
}

template <class Quantise, class RowDone>
void Diffuse(cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp, const Quantise& quantise,
             const RowDone& rowDone) {
    const int w = dib.Width(), h = dib.Height();
    const std::size_t n = std::size_t(w) + 2;
    std::vector<int> buffers(6 * n);
    int* cur[3] = {&buffers[1], &buffers[n + 1], &buffers[2 * n + 1]};
    int* nxt[3] = {&buffers[3 * n + 1], &buffers[4 * n + 1], &buffers[5 * n + 1]};
    auto load = [&](int* rgb[3], int y) {
        const std::uint32_t* row = dib.Row(y);
        for (int x = 0; x < w; ++x) {
            rgb[0][x] = (row[x] >> 16) & 0xFF;
            rgb[1][x] = (row[x] >> 8) & 0xFF;
            rgb[2][x] = row[x] & 0xFF;
        }
    };
    std::vector<std::uint8_t> rowIds(static_cast<std::size_t>(w));
    load(cur, 0);
    for (int y = 0; y < h; ++y) {
        // On the last row the shares meant for the row above land in a scratch row.
        if (y + 1 < h) load(nxt, y + 1);
        std::uint32_t* row = dib.Row(y);
        int *cr = cur[0], *cg = cur[1], *cb = cur[2];
        int *nr = nxt[0], *ng = nxt[1], *nb = nxt[2];
        for (int x = 0; x < w; ++x) {
            const Quantised q = quantise(cr[x], cg[x], cb[x], row[x]);
            rowIds[x] = static_cast<std::uint8_t>(q.index);
            row[x] = q.cell;
            if (!q.pass) continue;
            cr[x + 1] = AddClamped(cr[x + 1], q.er * 7 / 16);
            cg[x + 1] = AddClamped(cg[x + 1], q.eg * 7 / 16);
            cb[x + 1] = AddClamped(cb[x + 1], q.eb * 7 / 16);
            nr[x] = AddClamped(nr[x], q.er * 5 / 16);
            ng[x] = AddClamped(ng[x], q.eg * 5 / 16);
            nb[x] = AddClamped(nb[x], q.eb * 5 / 16);
            nr[x + 1] = AddClamped(nr[x + 1], q.er / 16);
            ng[x + 1] = AddClamped(ng[x + 1], q.eg / 16);
            nb[x + 1] = AddClamped(nb[x + 1], q.eb / 16);
            nr[x - 1] = AddClamped(nr[x - 1], q.er * 3 / 16);
            ng[x - 1] = AddClamped(ng[x - 1], q.eg * 3 / 16);
            nb[x - 1] = AddClamped(nb[x - 1], q.eb * 3 / 16);
        }
        mDitherRow::Pack(rowIds.data(), w, bpp, ids + y * stride);
        rowDone(y);
        for (int c = 0; c < 3; ++c) std::swap(cur[c], nxt[c]);
    }
}

// Without diffusion every pixel stands alone, so rows run in bands on every core.
template <class Quantise, class RowDone>
void Plain(cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp, const Quantise& quantise,
           const RowDone& rowDone) {
    const int w = dib.Width();
    mParallel::ForRows(
        dib.Height(),
        [&](int y0, int y1) {
            std::vector<std::uint8_t> rowIds(static_cast<std::size_t>(w));
            for (int y = y0; y < y1; ++y) {
                std::uint32_t* row = dib.Row(y);
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t c = row[x];
                    const Quantised q = quantise((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c);
                    rowIds[x] = static_cast<std::uint8_t>(q.index);
                    row[x] = q.cell;
                }
                mDitherRow::Pack(rowIds.data(), w, bpp, ids + y * stride);
            }
        },
        rowDone, mParallel::BandRowsFor(w));
}

} // namespace mFloydSteinberg
