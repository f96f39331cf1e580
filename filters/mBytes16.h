// mBytes16: sixteen unsigned bytes (four pixel cells) as one value, for per-channel rules
// written once and run on a whole vector of channels.
//
//   using namespace mBytes16;
//   V c = Load(row + x), a = Load(below + x);
//   Store(row + x, KeepReserved(Max(c, a), c));
//
// SSE2 (every x86-64) gives one instruction per operation; elsewhere plain byte loops stand
// in and give the same bytes. Saturating operations clamp to 0..255; Add and Sub wrap. A few
// operations see the sixteen bytes as eight 16-bit lanes, for sums of channels.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mBytes16 {

constexpr int kCells = 4;

#if defined(__SSE2__)

struct V {
    __m128i v;
};

inline V Load(const std::uint32_t* p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
}
inline void Store(std::uint32_t* p, V a) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v);
}
inline V Splat(std::uint8_t b) {
    return {_mm_set1_epi8(static_cast<char>(b))};
}
inline V Cells(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    return {_mm_setr_epi32(int(c0), int(c1), int(c2), int(c3))};
}
inline V Max(V a, V b) {
    return {_mm_max_epu8(a.v, b.v)};
}
inline V Min(V a, V b) {
    return {_mm_min_epu8(a.v, b.v)};
}
inline V AddSat(V a, V b) {
    return {_mm_adds_epu8(a.v, b.v)};
}
inline V SubSat(V a, V b) {
    return {_mm_subs_epu8(a.v, b.v)};
}
inline V Add(V a, V b) {
    return {_mm_add_epi8(a.v, b.v)};
}
inline V Sub(V a, V b) {
    return {_mm_sub_epi8(a.v, b.v)};
}
inline V And(V a, V b) {
    return {_mm_and_si128(a.v, b.v)};
}
inline V Or(V a, V b) {
    return {_mm_or_si128(a.v, b.v)};
}

// Sixteen-bit lanes: the bytes of cells 0-1 (Lo) or 2-3 (Hi) widened to eight lanes.
inline V WidenLo(V a) {
    return {_mm_unpacklo_epi8(a.v, _mm_setzero_si128())};
}
inline V WidenHi(V a) {
    return {_mm_unpackhi_epi8(a.v, _mm_setzero_si128())};
}
inline V Add16(V a, V b) {
    return {_mm_add_epi16(a.v, b.v)};
}
// (lane * m) >> 16 in every lane.
inline V MulHi16(V a, std::uint16_t m) {
    return {_mm_mulhi_epu16(a.v, _mm_set1_epi16(static_cast<short>(m)))};
}
// Lanes 4-7 and lanes 0-3 swapped.
inline V SwapHalves(V a) {
    return {_mm_shuffle_epi32(a.v, _MM_SHUFFLE(1, 0, 3, 2))};
}
// The eight lanes of a, then those of b, as sixteen bytes (each lane at most 255).
inline V Narrow(V a, V b) {
    return {_mm_packus_epi16(a.v, b.v)};
}
// Bit i set where cell i has a non-zero blue, green or red.
inline int ColouredCells(V a) {
    const __m128i colour = _mm_and_si128(a.v, _mm_set1_epi32(0x00FFFFFF));
    return 0xF ^ _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(colour, _mm_setzero_si128())));
}

#else

struct V {
    std::uint8_t b[16];
};

template <class F> inline V Each(V a, V b, F f) {
    V r;
    for (int i = 0; i < 16; ++i) r.b[i] = static_cast<std::uint8_t>(f(int(a.b[i]), int(b.b[i])));
    return r;
}
inline V Load(const std::uint32_t* p) {
    V r;
    std::memcpy(r.b, p, 16);
    return r;
}
inline void Store(std::uint32_t* p, V a) {
    std::memcpy(p, a.b, 16);
}
inline V Splat(std::uint8_t b) {
    V r;
    std::memset(r.b, b, 16);
    return r;
}
inline V Cells(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    const std::uint32_t c[4] = {c0, c1, c2, c3};
    return Load(c);
}
inline V Max(V a, V b) {
    return Each(a, b, [](int x, int y) { return x > y ? x : y; });
}
inline V Min(V a, V b) {
    return Each(a, b, [](int x, int y) { return x < y ? x : y; });
}
inline V AddSat(V a, V b) {
    return Each(a, b, [](int x, int y) { return x + y > 255 ? 255 : x + y; });
}
inline V SubSat(V a, V b) {
    return Each(a, b, [](int x, int y) { return x > y ? x - y : 0; });
}
inline V Add(V a, V b) {
    return Each(a, b, [](int x, int y) { return x + y; });
}
inline V Sub(V a, V b) {
    return Each(a, b, [](int x, int y) { return x - y; });
}
inline V And(V a, V b) {
    return Each(a, b, [](int x, int y) { return x & y; });
}
inline V Or(V a, V b) {
    return Each(a, b, [](int x, int y) { return x | y; });
}

template <class F> inline V Each16(V a, V b, F f) {
    std::uint16_t x[8], y[8];
    std::memcpy(x, a.b, 16);
    std::memcpy(y, b.b, 16);
    for (int i = 0; i < 8; ++i)
        x[i] = static_cast<std::uint16_t>(f(unsigned(x[i]), unsigned(y[i])));
    V r;
    std::memcpy(r.b, x, 16);
    return r;
}
inline V WidenLo(V a) {
    V r;
    for (int i = 0; i < 8; ++i) {
        const std::uint16_t lane = a.b[i];
        std::memcpy(r.b + 2 * i, &lane, 2);
    }
    return r;
}
inline V WidenHi(V a) {
    V r;
    std::memcpy(r.b, a.b + 8, 8);
    return WidenLo(r);
}
inline V Add16(V a, V b) {
    return Each16(a, b, [](unsigned x, unsigned y) { return x + y; });
}
inline V MulHi16(V a, std::uint16_t m) {
    return Each16(a, a, [m](unsigned x, unsigned) { return (x * m) >> 16; });
}
inline V SwapHalves(V a) {
    V r;
    std::memcpy(r.b, a.b + 8, 8);
    std::memcpy(r.b + 8, a.b, 8);
    return r;
}
inline V Narrow(V a, V b) {
    V r;
    for (int i = 0; i < 16; ++i) {
        std::uint16_t lane;
        std::memcpy(&lane, (i < 8 ? a.b : b.b) + 2 * (i % 8), 2);
        r.b[i] = static_cast<std::uint8_t>(lane > 255 ? 255 : lane);
    }
    return r;
}
inline int ColouredCells(V a) {
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        if (a.b[4 * i] | a.b[4 * i + 1] | a.b[4 * i + 2]) bits |= 1 << i;
    return bits;
}

#endif

// Blue, green and red from `value`, the reserved byte from `original`.
inline V KeepReserved(V value, V original) {
    const V colour = Cells(0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu);
    const V reserved = Cells(0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u);
    return Or(And(value, colour), And(original, reserved));
}

} // namespace mBytes16
