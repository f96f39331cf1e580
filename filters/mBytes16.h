// mBytes16: sixteen unsigned bytes (four pixel cells) as one value, for per-channel rules
// written once and run on a whole vector of channels.
//
//   using namespace mBytes16;
//   V c = Load(row + x), a = Load(below + x);
//   Store(row + x, KeepReserved(Max(c, a), c));
//
// SSE2 (every x86-64) gives one instruction per operation; elsewhere plain byte loops stand
// in and give the same bytes. Saturating operations clamp to 0..255; Add and Sub wrap.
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
inline void Store(std::uint32_t* p, V a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v); }
inline V Splat(std::uint8_t b) { return {_mm_set1_epi8(static_cast<char>(b))}; }
inline V Cells(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    return {_mm_setr_epi32(int(c0), int(c1), int(c2), int(c3))};
}
inline std::uint32_t Cell(V a, int i) {
    alignas(16) std::uint32_t c[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(c), a.v);
    return c[i];
}
inline V Max(V a, V b) { return {_mm_max_epu8(a.v, b.v)}; }
inline V Min(V a, V b) { return {_mm_min_epu8(a.v, b.v)}; }
inline V AddSat(V a, V b) { return {_mm_adds_epu8(a.v, b.v)}; }
inline V SubSat(V a, V b) { return {_mm_subs_epu8(a.v, b.v)}; }
inline V Add(V a, V b) { return {_mm_add_epi8(a.v, b.v)}; }
inline V Sub(V a, V b) { return {_mm_sub_epi8(a.v, b.v)}; }
inline V And(V a, V b) { return {_mm_and_si128(a.v, b.v)}; }
inline V Or(V a, V b) { return {_mm_or_si128(a.v, b.v)}; }
// 0xFF where the bytes are equal, else 0.
inline V Equal(V a, V b) { return {_mm_cmpeq_epi8(a.v, b.v)}; }
inline bool AnyNonZero(V a) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(a.v, _mm_setzero_si128())) != 0xFFFF;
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
inline void Store(std::uint32_t* p, V a) { std::memcpy(p, a.b, 16); }
inline V Splat(std::uint8_t b) {
    V r;
    std::memset(r.b, b, 16);
    return r;
}
inline V Cells(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3) {
    const std::uint32_t c[4] = {c0, c1, c2, c3};
    return Load(c);
}
inline std::uint32_t Cell(V a, int i) {
    std::uint32_t c;
    std::memcpy(&c, a.b + 4 * i, 4);
    return c;
}
inline V Max(V a, V b) { return Each(a, b, [](int x, int y) { return x > y ? x : y; }); }
inline V Min(V a, V b) { return Each(a, b, [](int x, int y) { return x < y ? x : y; }); }
inline V AddSat(V a, V b) {
    return Each(a, b, [](int x, int y) { return x + y > 255 ? 255 : x + y; });
}
inline V SubSat(V a, V b) { return Each(a, b, [](int x, int y) { return x > y ? x - y : 0; }); }
inline V Add(V a, V b) { return Each(a, b, [](int x, int y) { return x + y; }); }
inline V Sub(V a, V b) { return Each(a, b, [](int x, int y) { return x - y; }); }
inline V And(V a, V b) { return Each(a, b, [](int x, int y) { return x & y; }); }
inline V Or(V a, V b) { return Each(a, b, [](int x, int y) { return x | y; }); }
inline V Equal(V a, V b) { return Each(a, b, [](int x, int y) { return x == y ? 255 : 0; }); }
inline bool AnyNonZero(V a) {
    for (std::uint8_t b : a.b)
        if (b) return true;
    return false;
}

#endif

// Blue, green and red from `value`, the reserved byte from `original`.
inline V KeepReserved(V value, V original) {
    const V colour = Cells(0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu, 0x00FFFFFFu);
    const V reserved = Cells(0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u);
    return Or(And(value, colour), And(original, reserved));
}

} // namespace mBytes16
