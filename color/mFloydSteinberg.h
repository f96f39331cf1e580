// The pixel walk shared by the colour and grey reductions, with or without Floyd-Steinberg
// error diffusion.
//
// A reduction supplies quantise(value, cell) -> Quantised: the palette index, the new 32-bit
// cell and the shares of the error it passes on (SharesOf; 0 when it passes none). The value comes
// as blue, green, red lanes (spare lane 0) that may lie outside 0..255 by the share of the left
// neighbour not yet clamped (kCarrySlack either way); the quantiser clamps them itself,
// which its tables do for free.
// The walk stores the indices packed at bpp into the index buffer and the cells into the
// image, and calls rowDone(y) after each memory row, rows from 0 (the bottom) upward.
//
// Diffusion adds, in this order, e*7/16 to (x+1, y), e*5/16 to (x, y+1), e/16 to (x+1, y+1)
// and e*3/16 to (x-1, y+1), each share truncated toward zero and each component clamped to
// 0..255 after its addition, so a pixel's value already holds the error carried into it.
// Rows are kept as arrays of 16-bit lanes with a spare pixel at each end: shares that would
// fall outside the picture land there and are never read. The walk runs on several threads as a
// wavefront (cWavefront) and gives the pixels of the sequential walk: a pixel's value is
// read only once all shares of the row below have reached it, and the share from its left
// neighbour, the last one in the sequential order, is added then.
#pragma once

#include "color/cWavefront.h"
#include "color/mDitherRow.h"
#include "color/mLanes.h"
#include "image/cDIB.h"
#include "image/mParallel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace mFloydSteinberg {

using namespace mLanes;

// A share is at most 255 * 7 / 16 = 111, so unclamped components stay within -128 .. 383.
constexpr int kCarrySlack = 128;

// The four Floyd-Steinberg shares of an error, e * 7 / 16, e * 5 / 16, e / 16, e * 3 / 16,
// each truncated toward zero. e * 7, e * 5 and e * 3 (at most 1785 in size) are sums of
// doublings, all within 16 bits.
struct Shares {
    Lanes s7, s5, s1, s3;
};

inline Shares SharesOf(Lanes e) {
    const Lanes e2 = AddLanes(e, e), e4 = AddLanes(e2, e2);
    return {Div16(SubLanes(AddLanes(e4, e4), e)), Div16(AddLanes(e4, e)), Div16(e),
            Div16(AddLanes(e2, e))};
}

// A pixel's palette index, its new cell, and the shares of the error it passes on (blue,
// green, red lanes; all 0 when the error is not passed on).
struct Quantised {
    int index;
    std::uint32_t cell;
    Shares shares;
};

// One row being walked: its values (four lanes a pixel) and the row above's. Passed by
// value and the carry returned, so that both stay in registers: a lane store may alias
// anything in memory and would make the compiler reload them after each one.
struct RowWalk {
    const std::int16_t* cur;
    std::int16_t* next;
    std::uint32_t* pixels;
    std::uint16_t* ids;
};

// next = clamp(next + share), at pixel x of the row above.
inline void AddShare(std::int16_t* next, int x, Lanes share) {
    StoreLanes(next + 4 * x, ClampLanes(AddLanes(LoadLanes(next + 4 * x), share)));
}

// Pixel x of a row, given the share of the pixel before (carry); returns this pixel's share
// for the next. An error that is not passed on is 0: every value is in 0..255 already, so
// adding 0 and clamping changes nothing, and the walk has no branch to miss.
template <class Quantise>
inline Lanes Step(RowWalk r, int x, Lanes carry, const Quantise& quantise) {
    const Lanes v = AddLanes(LoadLanes(r.cur + 4 * x), carry);
    const Quantised q = quantise(v, r.pixels[x]);
    r.ids[x] = static_cast<std::uint16_t>(q.index);
    r.pixels[x] = q.cell;
    AddShare(r.next, x, q.shares.s5);
    AddShare(r.next, x + 1, q.shares.s1);
    AddShare(r.next, x - 1, q.shares.s3);
    return q.shares.s7;
}

template <class Quantise, class RowDone>
void Diffuse(cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp, const Quantise& quantise,
             const RowDone& rowDone) {
    const int w = dib.Width(), h = dib.Height();
    // Rows go in pairs: one thread walks both, the upper kLag pixels behind the lower, so
    // that the two dependency chains overlap in the core. A pair is one wavefront row.
    constexpr int kLag = 3;
    const int pairs = (h + 1) / 2;
    cWavefront wave(pairs);
    // Row y's values live in ring slot y % ring; the row below adds its shares there, row y
    // only reads them. A pair loads the slots of its upper row and of the row above it.
    // No more slots than rows (and the spare one above): a slot is only reused once the
    // pair that last used it has finished, which the pair about to use it waits for.
    const int ring = std::min(2 * wave.RingRows(2), h + 2);
    const std::size_t n = 4 * (std::size_t(w) + 2);
    std::vector<std::int16_t> buffers(std::size_t(ring) * n);
    auto slot = [&](int y) { return &buffers[std::size_t(y % ring) * n + 4]; };
    auto load = [&](int y) {
        const std::uint32_t* row = dib.Row(y);
        std::int16_t* lanes = slot(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                lanes[4 * x + c] = c < 3 ? std::int16_t((row[x] >> (8 * c)) & 0xFF) : 0;
    };
    load(0);
    constexpr int kChunk = 256; // a multiple of 8, so chunks never share an index byte
    wave.Run(
        [&](int p) {
            const int y0 = 2 * p, y1 = y0 + 1;
            const bool two = y1 < h;
            // The slots loaded here last served rows y0 + 1 - ring and y0 + 2 - ring, whose
            // pairs have finished. On the last row the shares for the row above land in a
            // slot that is never read.
            if (y0 + 2 >= ring) wave.WaitFinished((y0 + 2 - ring) / 2);
            if (two) load(y1);
            if (y0 + 2 < h) load(y0 + 2);
            std::vector<std::uint16_t> rowIds(2 * static_cast<std::size_t>(w));
            RowWalk walks[2];
            for (int k = 0; k < 2; ++k)
                walks[k] = {slot(y0 + k), slot(y0 + k + 1), dib.Row(std::min(y0 + k, h - 1)),
                            rowIds.data() + k * w};
            const RowWalk lower = walks[0], upper = walks[1];
            Lanes carryLower = ZeroLanes(), carryUpper = ZeroLanes();
            for (int x0 = 0; x0 < w; x0 += kChunk) {
                const int x1 = std::min(w, x0 + kChunk);
                // Pixel x needs every share of the row below up to its pixel x + 1: the row
                // below is the upper row of the pair before, which publishes its own count.
                if (p > 0) wave.WaitFor(p - 1, std::min(w, x1 + 1));
                if (two) {
                    int x = x0;
                    for (; x < x1 && x < kLag; ++x)
                        carryLower = Step(lower, x, carryLower, quantise);
                    for (; x < x1; ++x) {
                        carryLower = Step(lower, x, carryLower, quantise);
                        carryUpper = Step(upper, x - kLag, carryUpper, quantise);
                    }
                    wave.Publish(p, std::max(0, x1 - kLag));
                } else {
                    for (int x = x0; x < x1; ++x) carryLower = Step(lower, x, carryLower, quantise);
                    wave.Publish(p, x1);
                }
            }
            if (two)
                for (int x = std::max(0, w - kLag); x < w; ++x)
                    carryUpper = Step(upper, x, carryUpper, quantise);
            mDitherRow::Pack(lower.ids, w, bpp, ids + y0 * stride);
            if (two) mDitherRow::Pack(upper.ids, w, bpp, ids + y1 * stride);
        },
        [&](int p) {
            rowDone(2 * p);
            if (2 * p + 1 < h) rowDone(2 * p + 1);
        });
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
                    const Quantised q = quantise(LanesFromBytes(c & 0x00FFFFFF), c);
                    rowIds[x] = static_cast<std::uint16_t>(q.index);
                    row[x] = q.cell;
                }
                mDitherRow::Pack(rowIds.data(), w, bpp, ids + y * stride);
            }
        },
        rowDone, mParallel::BandRowsFor(w));
}

// The walk with diffusion or without.
template <class Quantise, class RowDone>
void Walk(bool diffuse, cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp,
          const Quantise& quantise, const RowDone& rowDone) {
    if (diffuse)
        Diffuse(dib, ids, stride, bpp, quantise, rowDone);
    else
        Plain(dib, ids, stride, bpp, quantise, rowDone);
}

} // namespace mFloydSteinberg
