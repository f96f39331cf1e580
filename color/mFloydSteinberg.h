// The pixel walk shared by the colour and grey reductions, with or without Floyd-Steinberg
// error diffusion.
//
// A reduction supplies quantise(value, cell) -> Quantised: the palette index, the new 32-bit
// cell and the shares of the error it passes on (SharesOf; 0 when it passes none). The value comes
// as blue, green, red lanes that may lie outside 0..255 by the share of the left neighbour not
// yet clamped (at most 111 either way); the quantiser clamps them itself. The spare lane holds
// whatever a quantiser leaves there, within 0..255 like the others, and counts for nothing.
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

// The four Floyd-Steinberg shares of an error, e * 7 / 16, e * 5 / 16, e / 16, e * 3 / 16,
// each truncated toward zero. With SSE2 they come two to a register: e * 3 / 16 in the low
// half and e * 5 / 16 in the high half of s35, e * 7 / 16 and e / 16 in s71, as the row
// above takes them (see Pending); the share carried to the next pixel is the low half of s71.
#if defined(__SSE2__)
struct Shares {
    __m128i s35, s71;
};

inline Lanes Carried(const Shares& s) {
    return s.s71;
}

// The shares of e where keep is -1 in every lane, all 0 where it is 0. |e| in both halves of
// a register times 3 * 4096 and 5 * 4096 (or 7 * 4096 and 4096) has |e| * k / 16 rounded
// down in its high 16 bits; the sign put back after makes that a truncation toward zero.
inline Shares SharesKept(Lanes e, Lanes keep) {
    const __m128i a = AndLanes(AbsLanes(e), keep);
    const __m128i both = _mm_unpacklo_epi64(a, a);
    const __m128i negative = _mm_srai_epi16(e, 15);
    const __m128i sign = _mm_unpacklo_epi64(negative, negative);
    auto signed16 = [sign](__m128i p) { return _mm_sub_epi16(_mm_xor_si128(p, sign), sign); };
    constexpr short k1 = 4096, k3 = 3 * 4096, k5 = 5 * 4096, k7 = 7 * 4096;
    return {signed16(_mm_mulhi_epu16(both, _mm_set_epi16(k5, k5, k5, k5, k3, k3, k3, k3))),
            signed16(_mm_mulhi_epu16(both, _mm_set_epi16(k1, k1, k1, k1, k7, k7, k7, k7)))};
}

inline Shares SharesOf(Lanes e) {
    return SharesKept(e, _mm_set1_epi16(-1));
}
#else
struct Shares {
    Lanes s7, s5, s1, s3;
};

inline Lanes Carried(const Shares& s) {
    return s.s7;
}

// e * 7, e * 5 and e * 3 (at most 1785 in size) are sums of doublings, all within 16 bits.
inline Shares SharesOf(Lanes e) {
    const Lanes e2 = AddLanes(e, e), e4 = AddLanes(e2, e2);
    return {Div16(SubLanes(AddLanes(e4, e4), e)), Div16(AddLanes(e4, e)), Div16(e),
            Div16(AddLanes(e2, e))};
}

inline Shares SharesKept(Lanes e, Lanes keep) {
    const Shares s = SharesOf(e);
    return {AndLanes(s.s7, keep), AndLanes(s.s5, keep), AndLanes(s.s1, keep), AndLanes(s.s3, keep)};
}
#endif

// A pixel's palette index, its new cell, and the shares of the error it passes on (blue,
// green, red lanes; all 0 when the error is not passed on).
struct Quantised {
    int index;
    std::uint32_t cell;
    Shares shares;
};

// The two pixels of the row above that still take shares while a row is at pixel x: x - 1,
// which has all but the e * 3 / 16 of x, and x, which has the e / 16 of x - 1. Kept in a
// register, each reaches memory once, when it is final. Every addition is clamped as it is
// made, in the order of the sequential walk.
#if defined(__SSE2__)
struct Pending {
    __m128i both; // x - 1 in the low half, x in the high half
};

inline Pending StartPending(const std::int16_t* before, const std::int16_t* first) {
    return {_mm_unpacklo_epi64(LoadLanes(before), LoadLanes(first))};
}

// The shares of pixel x: x - 1 is final and goes to `done`; x + 1 comes in from `fresh`.
inline Pending Spread(Pending p, const Shares& s, std::int16_t* done, const std::int16_t* fresh) {
    const __m128i q = ClampLanes(_mm_add_epi16(p.both, s.s35));
    StoreLanes(done, q);
    // x + 1 read into the high half, where the e / 16 share lies.
    const __m128i n = _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(s.s71), reinterpret_cast<const double*>(fresh)));
    return {_mm_unpackhi_epi64(q, ClampLanes(_mm_add_epi16(n, s.s71)))};
}

// After the last pixel, x - 1 is final.
inline void FinishPending(Pending p, std::int16_t* done) {
    StoreLanes(done, p.both);
}
#else
struct Pending {
    Lanes before, at;
};

inline Pending StartPending(const std::int16_t* before, const std::int16_t* first) {
    return {LoadLanes(before), LoadLanes(first)};
}

inline Pending Spread(Pending p, const Shares& s, std::int16_t* done, const std::int16_t* fresh) {
    StoreLanes(done, ClampLanes(AddLanes(p.before, s.s3)));
    return {ClampLanes(AddLanes(p.at, s.s5)), ClampLanes(AddLanes(LoadLanes(fresh), s.s1))};
}

inline void FinishPending(Pending p, std::int16_t* done) {
    StoreLanes(done, p.before);
}
#endif

// The rows of one unit of the walk (see Diffuse), as one worker holds them: the values of the
// unit's kRows rows interleaved, pixel x of row k at lanes[4 * (kRows * x + k)], with a spare
// pixel at each end; the indices interleaved the same way; the values of the row above the
// unit (the next unit's lowest row), which its shares go into; the picture rows.
template <int kRows> struct UnitRows {
    std::int16_t* lanes;
    std::uint16_t* ids;
    std::int16_t* above;
    std::uint32_t* pixels[kRows];

    // Pixel x of the row above row k.
    template <int k> std::int16_t* Up(int x) const {
        return k + 1 < kRows ? lanes + 4 * (kRows * x + k + 1) : above + 4 * x;
    }
};

// The state a row carries from pixel to pixel: the share for the next pixel and the pixels
// of the row above still taking shares.
struct RowState {
    Lanes carry;
    Pending pending;
};

template <int kRows, int... k>
inline void StartRows(const UnitRows<kRows>& r, RowState (&rows)[kRows],
                      std::integer_sequence<int, k...>) {
    ((rows[k] = {ZeroLanes(), StartPending(r.template Up<k>(-1), r.template Up<k>(0))}), ...);
}

// Pixel x of row k. An error that is not passed on is 0: every value is in 0..255 already,
// so adding 0 and clamping changes nothing, and the walk has no branch to miss.
template <int k, int kRows, class Quantise>
inline RowState Step(const UnitRows<kRows>& r, int x, RowState s, const Quantise& quantise) {
    const Lanes v = AddLanes(LoadLanes(r.lanes + 4 * (kRows * x + k)), s.carry);
    const Quantised q = quantise(v, r.pixels[k][x]);
    r.ids[kRows * x + k] = static_cast<std::uint16_t>(q.index);
    r.pixels[k][x] = q.cell;
    return {Carried(q.shares),
            Spread(s.pending, q.shares, r.template Up<k>(x - 1), r.template Up<k>(x + 1))};
}

// Pixel x - k * lag of every row k of a unit, lowest row first. With Guard, only the rows for
// which that pixel lies in 0 .. w - 1; a row at pixel w stores the last pixel above it.
template <bool Guard, int kRows, int lag, class Quantise, int... k>
inline void StepRows(const UnitRows<kRows>& r, int x, int w, RowState (&rows)[kRows],
                     const Quantise& quantise, std::integer_sequence<int, k...>) {
    ((!Guard || (x - k * lag >= 0 && x - k * lag < w)
          ? void(rows[k] = Step<k>(r, x - k * lag, rows[k], quantise))
      : x - k * lag == w ? FinishPending(rows[k].pending, r.template Up<k>(w - 1))
                         : void()),
     ...);
}

template <class Quantise, class RowDone>
void Diffuse(cDIB& dib, std::uint8_t* ids, std::int64_t stride, int bpp, const Quantise& quantise,
             const RowDone& rowDone) {
    const int w = dib.Width(), h = dib.Height();
    // Rows go in units of kRows: one thread walks them together, each row kLag pixels behind
    // the one below, so that their dependency chains overlap in the core. A unit is one
    // wavefront row; only its lowest row's values come from another thread, copied as the
    // unit below publishes them, and the rest stay in the worker's own buffers.
    constexpr int kRows = 4, kLag = 3;
    constexpr int kChunk = 256; // a multiple of 8, so chunks never share an index byte
    constexpr auto kEach = std::make_integer_sequence<int, kRows>{};
    const int units = (h + kRows - 1) / kRows;
    cWavefront wave(units);
    const std::size_t spanned = std::size_t(w) + 2; // pixels with the spare at each end
    // A worker's buffers; the row above goes to two in turn: the next unit may still be
    // reading the last one. When a worker takes a unit, its unit before last and the unit
    // after that have finished (units finish in order), so the buffer is free again.
    struct Worker {
        std::vector<std::int16_t> lanes, above[2];
        std::vector<std::uint16_t> ids;
        std::vector<std::uint32_t> pastTop; // the picture rows of rows beyond the last
        int turn = 0;
    };
    // Made here, not in the workers: a failed allocation there would leave the others waiting.
    // Zeros are values too: rows beyond the last walk whatever their buffers hold.
    std::vector<Worker> workers(std::size_t(wave.Threads()));
    for (Worker& own : workers) {
        own.lanes.assign(4 * kRows * spanned, 0);
        for (auto& a : own.above) a.assign(4 * spanned, 0);
        own.ids.assign(kRows * std::size_t(w), 0);
        own.pastTop.assign(std::size_t(w), 0);
    }
    // Unit u's row above, set before unit u publishes anything.
    std::vector<const std::int16_t*> aboveOf(static_cast<std::size_t>(units));
    auto load = [&](int y, std::int16_t* lanes, int step) {
        const std::uint32_t* row = dib.Row(y);
        for (int x = 0; x < w; ++x)
            StoreLanes(lanes + step * x, LanesFromBytes(row[x] & 0x00FFFFFFu));
    };
    wave.Run(
        [&](int u, int worker) {
            Worker& own = workers[std::size_t(worker)];
            const int y0 = kRows * u, rows = std::min(kRows, h - y0);
            UnitRows<kRows> r{
                own.lanes.data() + 4 * kRows, own.ids.data(), own.above[own.turn].data() + 4, {}};
            own.turn ^= 1;
            aboveOf[std::size_t(u)] = r.above;
            for (int k = 0; k < kRows; ++k)
                r.pixels[k] = k < rows ? dib.Row(y0 + k) : own.pastTop.data();
            for (int k = u == 0 ? 0 : 1; k < rows; ++k) load(y0 + k, r.lanes + 4 * k, 4 * kRows);
            if (y0 + kRows < h) load(y0 + kRows, r.above, 4);
            RowState state[kRows];
            StartRows(r, state, kEach);
            constexpr int kRamp = (kRows - 1) * kLag; // pixels before the top row starts
            for (int x0 = 0; x0 < w; x0 += kChunk) {
                const int x1 = std::min(w, x0 + kChunk);
                if (u > 0) {
                    // Pixel x needs every share of the row below up to its pixel x + 1.
                    wave.WaitFor(u - 1, std::min(w, x1 + 1));
                    const std::int16_t* below = aboveOf[std::size_t(u) - 1];
                    for (int x = x0; x < x1; ++x)
                        StoreLanes(r.lanes + 4 * kRows * x, LoadLanes(below + 4 * x));
                }
                int x = x0;
                for (; x < x1 && x < kRamp; ++x)
                    StepRows<true, kRows, kLag>(r, x, w, state, quantise, kEach);
                for (; x < x1; ++x) StepRows<false, kRows, kLag>(r, x, w, state, quantise, kEach);
                wave.Publish(u, std::max(0, x1 - kRamp));
            }
            for (int x = w; x <= w + kRamp; ++x)
                StepRows<true, kRows, kLag>(r, x, w, state, quantise, kEach);
            for (int k = 0; k < rows; ++k)
                mDitherRow::Pack<kRows>(r.ids + k, w, bpp, ids + (y0 + k) * stride);
        },
        [&](int u) {
            for (int y = kRows * u; y < std::min(h, kRows * (u + 1)); ++y) rowDone(y);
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
