// A pixel's blue, green, red and spare value as four 16-bit lanes (8 bytes): the layout of
// the diffusion's row buffers. One SSE2 register holds a pixel, so a share is computed and
// added for all three components at once. The same operations exist on plain shorts
// (mLanes::Plain), for machines without SSE2 and as the reference the SSE2 ones are tested
// against; mLanes::Lanes and its operations are the SSE2 ones wherever SSE2 is there.
#pragma once

#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mLanes {

namespace Plain {

struct Lanes {
    std::int16_t v[4];
};

template <class Op> inline Lanes Map(Lanes a, Lanes b, Op op) {
    Lanes r;
    for (int i = 0; i < 4; ++i) r.v[i] = static_cast<std::int16_t>(op(a.v[i], b.v[i]));
    return r;
}

inline Lanes LoadLanes(const std::int16_t* p) {
    return {{p[0], p[1], p[2], p[3]}};
}
inline void StoreLanes(std::int16_t* p, Lanes a) {
    for (int i = 0; i < 4; ++i) p[i] = a.v[i];
}
inline Lanes ZeroLanes() {
    return {};
}
inline Lanes AddLanes(Lanes a, Lanes b) {
    return Map(a, b, [](int x, int y) { return x + y; });
}
inline Lanes SubLanes(Lanes a, Lanes b) {
    return Map(a, b, [](int x, int y) { return x - y; });
}
inline Lanes ClampLanes(Lanes a) {
    return Map(a, a, [](int x, int) { return x < 0 ? 0 : (x > 255 ? 255 : x); });
}
inline Lanes Div16(Lanes a) {
    return Map(a, a, [](int x, int) { return x / 16; });
}
// (v + 8) / 17 for v in 0..255: the nearest of the 16 levels 0, 17, .., 255.
inline Lanes Levels17(Lanes a) {
    return Map(a, a, [](int x, int) { return (x + 8) / 17; });
}
inline Lanes MakeLanes(int b, int g, int r) {
    return {{std::int16_t(b), std::int16_t(g), std::int16_t(r), 0}};
}
inline Lanes LanesFromBytes(std::uint32_t c) {
    return {{std::int16_t(c & 0xFF), std::int16_t((c >> 8) & 0xFF), std::int16_t((c >> 16) & 0xFF),
             std::int16_t(c >> 24)}};
}
inline Lanes AbsLanes(Lanes a) {
    return Map(a, a, [](int x, int) { return std::abs(x); });
}
// Every lane -1 where |blue| + |green| + |red| > limit, else every lane 0.
inline Lanes AbsSum3Above(Lanes e, int limit) {
    const bool above = std::abs(e.v[0]) + std::abs(e.v[1]) + std::abs(e.v[2]) > limit;
    const std::int16_t m = above ? -1 : 0;
    return {{m, m, m, m}};
}
inline Lanes AndLanes(Lanes a, Lanes b) {
    return Map(a, b, [](int x, int y) { return x & y; });
}
inline int Dot3(Lanes v, int wb, int wg, int wr) {
    return wb * v.v[0] + wg * v.v[1] + wr * v.v[2];
}
inline int Lane(Lanes a, int i) {
    return a.v[i];
}

} // namespace Plain

#if defined(__SSE2__)
namespace Sse2 {

using Lanes = __m128i; // the low 64 bits

inline Lanes LoadLanes(const std::int16_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline void StoreLanes(std::int16_t* p, Lanes v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
inline Lanes ZeroLanes() {
    return _mm_setzero_si128();
}
inline Lanes AddLanes(Lanes a, Lanes b) {
    return _mm_add_epi16(a, b);
}
inline Lanes SubLanes(Lanes a, Lanes b) {
    return _mm_sub_epi16(a, b);
}
inline Lanes ClampLanes(Lanes v) {
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}
// v / 16 truncated toward zero: negative values take 15 more before the shift.
inline Lanes Div16(Lanes v) {
    return _mm_srai_epi16(
        _mm_add_epi16(v, _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(15))), 4);
}
// (v + 8) / 17 for v in 0..255, as (v + 8) * 3856 >> 16: 3856 / 65536 exceeds 1 / 17 by less
// than 0.004 / 263, too little to reach the next whole number from any fraction of a
// seventeenth.
inline Lanes Levels17(Lanes v) {
    return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(8)), _mm_set1_epi16(3856));
}
inline Lanes MakeLanes(int b, int g, int r) {
    return _mm_setr_epi16(short(b), short(g), short(r), 0, 0, 0, 0, 0);
}
// Blue, green, red, spare from the four bytes of a cell.
inline Lanes LanesFromBytes(std::uint32_t c) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), _mm_setzero_si128());
}
// The sum and the test stay in the register: a round trip through a general register sits
// on the diffusion's carry chain and costs more than the whole test. Lanes within +-10922,
// so that the sum fits 16 bits.
inline Lanes AbsLanes(Lanes v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}
inline Lanes AbsSum3Above(Lanes e, int limit) {
    const __m128i a = AbsLanes(e);
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(a, _mm_shufflelo_epi16(a, 0x55)), _mm_shufflelo_epi16(a, 0xAA));
    return _mm_shufflelo_epi16(_mm_cmpgt_epi16(sum, _mm_set1_epi16(short(limit))), 0);
}
inline Lanes AndLanes(Lanes a, Lanes b) {
    return _mm_and_si128(a, b);
}
// wb blue + wg green + wr red, the spare lane not counted.
inline int Dot3(Lanes v, int wb, int wg, int wr) {
    const __m128i pairs =
        _mm_madd_epi16(v, _mm_setr_epi16(short(wb), short(wg), short(wr), 0, 0, 0, 0, 0));
    return _mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, 1)));
}
inline int Lane(Lanes v, int i) {
    return static_cast<std::int16_t>(static_cast<std::uint64_t>(_mm_cvtsi128_si64(v)) >> (16 * i));
}

} // namespace Sse2
using namespace Sse2;
#else
using namespace Plain;
#endif

} // namespace mLanes
