// cDivisor: exact n / d for 0 <= n < 32768 and 1 <= d <= 255 without a divide, in a form
// that vectorises on 16-bit lanes (a multiply-high and a shift).
//
// With l = ceil(log2 d), m = ceil(2^(15 + l) / d) fits 16 bits and e = m * d - 2^(15 + l) < d;
// writing n = q * d + r, n * m / 2^(15 + l) = q + (r + n * e / 2^(15 + l)) / d, and
// n * e < 2^15 * 2^l keeps the bracket below d, so the floor is q. The multiply-high sees
// 2n (< 2^16) so that one 16-bit product and a shift of l give the floor of n * m / 2^(15 + l).
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class cDivisor {
  public:
    explicit cDivisor(int d) {
        int l = 0;
        while ((1 << l) < d) ++l;
        m_shift = l;
        m_mul = static_cast<std::uint16_t>(((std::uint32_t{1} << (15 + l)) + d - 1) / d);
    }

    std::uint16_t Divide(std::uint16_t n) const {
        const std::uint32_t high = (std::uint32_t(std::uint16_t(n + n)) * m_mul) >> 16;
        return static_cast<std::uint16_t>(high >> m_shift);
    }

#if defined(__SSE2__)
    // Eight 16-bit lanes at once.
    __m128i Divide(__m128i n) const {
        const __m128i high = _mm_mulhi_epu16(_mm_add_epi16(n, n), _mm_set1_epi16(short(m_mul)));
        return _mm_srl_epi16(high, _mm_cvtsi32_si128(m_shift));
    }
#endif

  private:
    std::uint16_t m_mul;
    int m_shift;
};
