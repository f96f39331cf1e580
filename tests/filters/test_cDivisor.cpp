/*
 * Compares cDivisor's scalar and eight-lane division with plain integer division for numerators 0
 * to 32767 and divisors 1 to 255, counting mismatches so that a divisor reports once per path.
 */
#include "filters/cDivisor.h"

#include <gtest/gtest.h>

// Every numerator the 16-bit lanes can hold, by every divisor the filters may use.
TEST(cDivisor, DividesExactlyOverTheWholeRange) {
    for (int d = 1; d <= 255; ++d) {
        const cDivisor div(d);
        long wrong = 0;
        for (int n = 0; n < 32768; ++n) wrong += div.Divide(std::uint16_t(n)) != n / d;
        EXPECT_EQ(wrong, 0) << "divisor " << d;
#if defined(__SSE2__)
        wrong = 0;
        // The last group starts at 32760, so its lanes end exactly at 32767.
        for (int n0 = 0; n0 < 32768; n0 += 8) {
            alignas(16) std::uint16_t q[8];
            const __m128i n =
                _mm_add_epi16(_mm_set1_epi16(short(n0)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
            _mm_store_si128(reinterpret_cast<__m128i*>(q), div.Divide(n));
            for (int j = 0; j < 8; ++j) wrong += q[j] != (n0 + j) / d;
        }
        EXPECT_EQ(wrong, 0) << "divisor " << d << ", eight lanes";
#endif
    }
}
