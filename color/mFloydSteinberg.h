// The pixel walk shared by the colour and grey reductions, with or without Floyd-Steinberg
// error diffusion.
//
// A reduction supplies quantise(r, g, b, cell) -> Quantised: the palette index, the new
// 32-bit cell and the error per component, with pass = whether the error is passed on. The
// components it gets may lie outside 0..255 by the share of the left neighbour not yet
// clamped (kCarrySlack either way); it clamps them itself, which its tables do for free.
// The walk stores the indices packed at bpp into the index buffer and the cells into the
// image, and calls rowDone(y) after each memory row, rows from 0 (the bottom) upward.
//
// Diffusion adds, in this order, e*7/16 to (x+1, y), e*5/16 to (x, y+1), e/16 to (x+1, y+1)
// and e*3/16 to (x-1, y+1), each share truncated toward zero and each component clamped to
// 0..255 after its addition, so a pixel's value already holds the error carried into it.
// Rows are kept as plain int arrays with a spare slot at each end: shares that would fall
// outside the picture land there and are never read. The walk runs on several threads as a
// wavefront (cWavefront) and gives the pixels of the sequential walk: a pixel's value is
// read only once all shares of the row below have reached it, and the share from its left
// neighbour, the last one in the sequential order, is added then.
#pragma once

#include "color/cWavefront.h"
#include "color/mDitherRow.h"
#include "image/cDIB.h"
#include "image/mParallel.h"

#include <algorithm>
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

// A share is at most 255 * 7 / 16 = 111, so unclamped components stay within -128 .. 383.
constexpr int kCarrySlack = 128;

inline int AddClamped(int v, int share) {
    const int s = v + share;
    return s < 0 ? 0 : (s > 255 ? 255 : s);
}

template <class Quantise, class RowDone>
void Diffuse(cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp, const Quantise& quantise,
             const RowDone& rowDone) {
    const int w = dib.Width(), h = dib.Height();
    cWavefront wave(h);
    // Row y's values (three channel arrays) live in ring slot y % ring; row y - 1 adds its
    // shares there, row y only reads them and carries its own 7/16 share in a register.
    const int ring = wave.RingRows(2);
    const std::size_t n = std::size_t(w) + 2;
    std::vector<int> buffers(std::size_t(ring) * 3 * n);
    auto slot = [&](int y, int c) { return &buffers[(std::size_t(y % ring) * 3 + c) * n + 1]; };
    auto load = [&](int y) {
        const std::uint32_t* row = dib.Row(y);
        int *r = slot(y, 0), *g = slot(y, 1), *b = slot(y, 2);
        for (int x = 0; x < w; ++x) {
            r[x] = (row[x] >> 16) & 0xFF;
            g[x] = (row[x] >> 8) & 0xFF;
            b[x] = row[x] & 0xFF;
        }
    };
    load(0);
    constexpr int kChunk = 256; // a multiple of 8, so chunks never share an index byte
    wave.Run(
        [&](int y) {
            // The slot of row y + 1 last served row y + 1 - ring. On the last row the shares
            // for the row above land there and are never read.
            wave.WaitFinished(y + 1 - ring);
            if (y + 1 < h) load(y + 1);
            std::uint32_t* row = dib.Row(y);
            const int *cr = slot(y, 0), *cg = slot(y, 1), *cb = slot(y, 2);
            int *nr = slot(y + 1, 0), *ng = slot(y + 1, 1), *nb = slot(y + 1, 2);
            std::vector<std::uint16_t> rowIds(static_cast<std::size_t>(w));
            int carryR = 0, carryG = 0, carryB = 0; // e * 7 / 16 of the pixel before
            for (int x0 = 0; x0 < w; x0 += kChunk) {
                const int x1 = std::min(w, x0 + kChunk);
                // Pixel x needs every share of row y - 1 up to its pixel x + 1.
                if (y > 0) wave.WaitFor(y - 1, std::min(w, x1 + 1));
                for (int x = x0; x < x1; ++x) {
                    const Quantised q =
                        quantise(cr[x] + carryR, cg[x] + carryG, cb[x] + carryB, row[x]);
                    rowIds[x] = static_cast<std::uint16_t>(q.index);
                    row[x] = q.cell;
                    if (!q.pass) {
                        carryR = carryG = carryB = 0;
                        continue;
                    }
                    carryR = q.er * 7 / 16;
                    carryG = q.eg * 7 / 16;
                    carryB = q.eb * 7 / 16;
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
                wave.Publish(y, x1);
            }
            mDitherRow::Pack(rowIds.data(), w, bpp, ids + y * stride);
        },
        rowDone);
}

// Without diffusion every pixel stands alone, so rows run in bands on every core.
template <class Quantise, class RowDone>
void Plain(cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp, const Quantise& quantise,
           const RowDone& rowDone) {
    const int w = dib.Width();
    mParallel::ForRows(
        dib.Height(),
        [&](int y0, int y1) {
            std::vector<std::uint16_t> rowIds(static_cast<std::size_t>(w));
            for (int y = y0; y < y1; ++y) {
                std::uint32_t* row = dib.Row(y);
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t c = row[x];
                    const Quantised q = quantise((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c);
                    rowIds[x] = static_cast<std::uint16_t>(q.index);
                    row[x] = q.cell;
                }
                mDitherRow::Pack(rowIds.data(), w, bpp, ids + y * stride);
            }
        },
        rowDone, mParallel::BandRowsFor(w));
}

} // namespace mFloydSteinberg
