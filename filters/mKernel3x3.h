// mKernel3x3: row kernels over a 3 x 3 window, shared by the neighbourhood filters.
//
// A row is `width` cells of 4 bytes (blue, green, red, reserved), so the same channel of the
// pixels left and right lies 4 bytes away. The kernels compute the inner pixels 1 .. width - 2
// of one output row from the rows below, at and above it (memory rows y - 1, y, y + 1), byte
// by byte; the reserved byte of every written pixel is the middle row's. Columns 0 and
// width - 1 are not written. SSE2 takes 16 bytes at a time; the scalar form per byte does the
// tail and is the whole kernel where SSE2 is missing.
#pragma once

#include "filters/cDivisor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mKernel3x3 {

inline const std::uint8_t* Bytes(const std::uint32_t* row) {
    return reinterpret_cast<const std::uint8_t*>(row);
}
inline std::uint8_t* Bytes(std::uint32_t* row) {
    return reinterpret_cast<std::uint8_t*>(row);
}

inline bool IsReserved(std::ptrdiff_t i) {
    return (i & 3) == 3;
}

// The weighted-average family: n = w * C + sum (Blur: 8 neighbours, Soften: the 4 of the
// cross) or n = w * C - sum of 8 (Sharpen), then n / divisor, Sharpen's clamped to 0 .. 255.
// Every n lies below 32768 for weights up to 109; a negative Sharpen n gives 0.
enum class Weighted { Blur, Soften, Sharpen };

template <Weighted K>
inline std::uint8_t WeightedByte(const std::uint8_t* b, const std::uint8_t* m,
                                 const std::uint8_t* a, std::ptrdiff_t i, int w,
                                 const cDivisor& div) {
    const int cross = m[i - 4] + m[i + 4] + a[i] + b[i];
    const int sum =
        K == Weighted::Soften ? cross : cross + a[i - 4] + a[i + 4] + b[i - 4] + b[i + 4];
    if constexpr (K == Weighted::Sharpen) {
        const int n = w * m[i] - sum;
        return n <= 0 ? 0 : std::uint8_t(std::min<int>(255, div.Divide(std::uint16_t(n))));
    } else {
        return std::uint8_t(div.Divide(std::uint16_t(w * m[i] + sum)));
    }
}

#if defined(__SSE2__)
inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bytes 16 at a time whose reserved lanes come from `mid`.
inline void StoreKeepingReserved(std::uint8_t* p, __m128i v, __m128i mid) {
    const __m128i reserved = _mm_set1_epi32(int(0xFF000000u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_or_si128(_mm_andnot_si128(reserved, v), _mm_and_si128(reserved, mid)));
}

// One half (8 lanes of 16 bits) of the weighted kernel; Unpack picks the half.
template <Weighted K, __m128i (*Unpack)(__m128i, __m128i)>
inline __m128i WeightedHalf(const std::uint8_t* b, const std::uint8_t* m, const std::uint8_t* a,
                            __m128i w, const cDivisor& div) {
    const __m128i zero = _mm_setzero_si128();
    auto at = [&](const std::uint8_t* p) { return Unpack(Load(p), zero); };
    __m128i sum = _mm_add_epi16(_mm_add_epi16(at(m - 4), at(m + 4)), _mm_add_epi16(at(a), at(b)));
    if constexpr (K != Weighted::Soften)
        sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_add_epi16(at(a - 4), at(a + 4)),
                                               _mm_add_epi16(at(b - 4), at(b + 4))));
    const __m128i centre = _mm_mullo_epi16(at(m), w);
    if constexpr (K == Weighted::Sharpen)
        return div.Divide(_mm_max_epi16(_mm_sub_epi16(centre, sum), zero));
    else
        return div.Divide(_mm_add_epi16(centre, sum));
}

inline __m128i UnpackLo(__m128i v, __m128i z) {
    return _mm_unpacklo_epi8(v, z);
}
inline __m128i UnpackHi(__m128i v, __m128i z) {
    return _mm_unpackhi_epi8(v, z);
}
#endif

template <Weighted K>
void WeightedRow(const std::uint32_t* below, const std::uint32_t* mid, const std::uint32_t* above,
                 std::uint32_t* out, int width, int w, const cDivisor& div) {
    const std::uint8_t *b = Bytes(below), *m = Bytes(mid), *a = Bytes(above);
    std::uint8_t* o = Bytes(out);
    const std::ptrdiff_t end = 4 * std::ptrdiff_t{width} - 4;
    std::ptrdiff_t i = 4;
#if defined(__SSE2__)
    const __m128i wv = _mm_set1_epi16(short(w));
    for (; i + 16 <= end; i += 16) {
        const __m128i lo = WeightedHalf<K, UnpackLo>(b + i, m + i, a + i, wv, div);
        const __m128i hi = WeightedHalf<K, UnpackHi>(b + i, m + i, a + i, wv, div);
        StoreKeepingReserved(o + i, _mm_packus_epi16(lo, hi), Load(m + i));
    }
#endif
    for (; i < end; ++i) o[i] = IsReserved(i) ? m[i] : WeightedByte<K>(b, m, a, i, w, div);
}

// The largest value of each byte's 3 x 3 window, combined with the byte itself by `op`
// (op(M, C) for both an __m128i and a byte): dst[i - i0] = op(M, mid[i]) for bytes i0 .. i1 - 1
// of the inner pixels (i0 and i1 multiples of 4). Reserved bytes take mid's.
template <class Op>
void Max3x3Row(const std::uint32_t* below, const std::uint32_t* mid, const std::uint32_t* above,
               std::uint8_t* dst, std::ptrdiff_t i0, std::ptrdiff_t i1, Op op) {
    const std::uint8_t *b = Bytes(below), *m = Bytes(mid), *a = Bytes(above);
    std::ptrdiff_t i = i0;
#if defined(__SSE2__)
    auto column = [&](std::ptrdiff_t j) {
        return _mm_max_epu8(_mm_max_epu8(Load(b + j), Load(m + j)), Load(a + j));
    };
    for (; i + 16 <= i1; i += 16) {
        const __m128i max = _mm_max_epu8(_mm_max_epu8(column(i - 4), column(i)), column(i + 4));
        const __m128i c = Load(m + i);
        StoreKeepingReserved(dst + (i - i0), op(max, c), c);
    }
#endif
    for (; i < i1; ++i) {
        if (IsReserved(i)) {
            dst[i - i0] = m[i];
            continue;
        }
        std::uint8_t max = 0;
        for (std::ptrdiff_t j = i - 4; j <= i + 4; j += 4) max = std::max({max, b[j], m[j], a[j]});
        dst[i - i0] = op(max, m[i]);
    }
}

} // namespace mKernel3x3
