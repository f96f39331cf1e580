// The SSE2 lanes and the SSE2 rounding against their plain forms, which the reductions fall
// back to without SSE2, and the plain forms against the arithmetic they stand for.
#include "color/mDitherRow.h"
#include "color/mLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

// The range is 7 * 255 = 1785 either way, the largest product a Floyd-Steinberg share of 7 / 16
// can form.
TEST(mLanes, PlainLanesAreTheArithmetic) {
    using namespace mLanes::Plain;
    for (int v = -1785; v <= 1785; ++v) {
        const Lanes a = MakeLanes(v, -v, v / 3);
        ASSERT_EQ(Lane(Div16(a), 0), v / 16);
        // Division truncates toward zero: -17 / 16 is -1, where a bare arithmetic shift would give
        // -2.
        ASSERT_EQ(Lane(Div16(a), 1), -v / 16);
        ASSERT_EQ(Lane(ClampLanes(a), 0), v < 0 ? 0 : v > 255 ? 255 : v);
        // The limits sit on both sides of the strict comparison. For v = 30 the sum is 70: limit
        // 69 sets every lane to -1, limit 70 leaves 0. All four lanes must agree, so the result
        // can serve as a mask.
        const int sum = std::abs(v) * 2 + std::abs(v / 3);
        for (int limit : {sum - 1, sum})
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(Lane(AbsSum3Above(a, limit), i), -int(sum > limit));
    }
    // The lowest byte goes to lane 0, so the top byte, 4, ends in lane 3.
    EXPECT_EQ(Lane(LanesFromBytes(0x04030201u), 3), 4);
    EXPECT_EQ(Lane(AndLanes(MakeLanes(1, 2, 3), MakeLanes(-1, 0, 6)), 0), 1);
    EXPECT_EQ(Lane(AndLanes(MakeLanes(1, 2, 3), MakeLanes(-1, 0, 6)), 1), 0);
    EXPECT_EQ(Lane(AndLanes(MakeLanes(1, 2, 3), MakeLanes(-1, 0, 6)), 2), 2);
}

#if defined(__SSE2__)
TEST(mLanes, Sse2LanesMatchPlainLanes) {
    namespace P = mLanes::Plain;
    namespace S = mLanes::Sse2;
    std::uint32_t s = 1;
    // Gives -2000 to 1999; the operands divided by 8 below stay within -250 to 249.
    auto next = [&] { return int((s = 1664525u * s + 1013904223u) >> 16) % 4000 - 2000; };
    // Compares the spare fourth lane too, so both forms must agree on what they leave there.
    auto same = [](S::Lanes a, P::Lanes b) {
        for (int i = 0; i < 4; ++i)
            if (S::Lane(a, i) != P::Lane(b, i)) return false;
        return true;
    };
    for (int k = 0; k < 100000; ++k) {
        const int b = next(), g = next(), r = next(), b2 = next() / 8, g2 = next() / 8,
                  r2 = next() / 8;
        const S::Lanes sa = S::MakeLanes(b, g, r), sb = S::MakeLanes(b2, g2, r2);
        const P::Lanes pa = P::MakeLanes(b, g, r), pb = P::MakeLanes(b2, g2, r2);
        ASSERT_TRUE(same(S::Div16(sa), P::Div16(pa))) << b << " " << g << " " << r;
        ASSERT_TRUE(same(S::ClampLanes(sa), P::ClampLanes(pa)));
        ASSERT_TRUE(same(S::AddLanes(sa, sb), P::AddLanes(pa, pb)));
        ASSERT_TRUE(same(S::SubLanes(sa, sb), P::SubLanes(pa, pb)));
        // The spare lane counts for nothing in the test.
        const S::Lanes sc = S::AddLanes(sb, S::LanesFromBytes(std::uint32_t(k) << 24));
        // The second limit equals the sum itself, which is not above it, so that mask must be
        // zero.
        for (int limit : {3, std::abs(b2) + std::abs(g2) + std::abs(r2)})
            ASSERT_TRUE(same(S::AbsSum3Above(sc, limit), P::AbsSum3Above(pb, limit)));
        ASSERT_TRUE(same(S::AndLanes(sa, sb), P::AndLanes(pa, pb)));
        ASSERT_TRUE(same(S::AbsLanes(sa), P::AbsLanes(pa)));
        // The weights add up to 1000, so results reach about 250000 in size and do not fit in 16
        // bits.
        ASSERT_EQ(S::Dot3(sc, 114, 587, 299), P::Dot3(pb, 114, 587, 299));
        // The sum stays below 226 million, so int does not overflow; negative sums wrap to cells
        // with high top bytes.
        const std::uint32_t cell = std::uint32_t(b * 7919 + g * 104729 + r);
        ASSERT_TRUE(same(S::LanesFromBytes(cell), P::LanesFromBytes(cell)));
        std::int16_t stored[4];
        S::StoreLanes(stored, sa);
        // Both forms read what the SSE2 store wrote, which ties them to one lane order in memory.
        ASSERT_TRUE(same(S::LoadLanes(stored), P::LoadLanes(stored)));
    }
    for (int v = 0; v < 256; ++v) {
        // Adding 8 before dividing rounds to the nearest of the levels 0 to 15: 8 gives 16 / 17 =
        // 0, and 9 gives 17 / 17 = 1.
        ASSERT_EQ(P::Lane(P::Levels17(P::MakeLanes(v, 255 - v, v / 2)), 1), (255 - v + 8) / 17);
        ASSERT_TRUE(same(S::Levels17(S::MakeLanes(v, 255 - v, v / 2)),
                         P::Levels17(P::MakeLanes(v, 255 - v, v / 2))))
            << v;
    }
}
#endif

// Expected values come from nearbyint, which rounds halves to even in the default rounding mode:
// 0.5 gives 0, while 1.5 and 2.5 both give 2.
TEST(mDitherRow, RoundingIsHalvesToEven) {
    for (double v : {0.5, 1.5, 2.5, -0.5, -1.5, 254.5, 255.49999999999997, 127.50000000000001,
                     1e9 + 0.5, -2147483647.0})
        EXPECT_EQ(mDitherRow::RoundSmall(v), int(std::nearbyint(v))) << v;
    std::uint32_t s = 3;
    for (int k = 0; k < 200000; ++k) {
        s = 1664525u * s + 1013904223u;
        // Spreads the values over -300 up to just under 300, past both ends of the byte range.
        const double v = (double(s) / 4294967296.0 - 0.5) * 600.0;
        const int expected = int(std::nearbyint(v));
        ASSERT_EQ(mDitherRow::RoundSmall(v), expected) << v;
        ASSERT_EQ(mDitherRow::RoundByAddition(v), expected) << v;
    }
    // Sums of the grey weights, formed as the grey reduction forms them.
    for (int b = 0; b < 256; b += 5)
        for (int g = 0; g < 256; g += 3)
            for (int r = 0; r < 256; r += 7) {
                // The order of the terms matters: double addition is not associative, and another
                // order could change the last bit and tip a value near a half.
                const double grey = 0.114 * b + 0.587 * g + 0.299 * r;
                ASSERT_EQ(mDitherRow::RoundSmall(grey), int(std::nearbyint(grey)));
                ASSERT_EQ(mDitherRow::RoundByAddition(grey), int(std::nearbyint(grey)));
            }
}

// Tries all 16,777,216 colours and counts the mismatches, so a failure is reported once with its
// extent.
TEST(mDitherRow, GreyOfIsTheRoundedDoubleSumForEveryColour) {
    int mismatches = 0;
    for (int b = 0; b < 256; ++b)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r)
                mismatches += mDitherRow::GreyOf(b, g, r) !=
                              int(std::nearbyint(0.114 * b + 0.587 * g + 0.299 * r));
    EXPECT_EQ(mismatches, 0);
}
