#include "image/cPyramid.h"

#include "tests/image/mAreaReference.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

using mTestFiles::RandomTrueColour;

int ChannelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int c = 0; c < 4; ++c)
        gap = std::max(gap, std::abs(int((a >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF)));
    return gap;
}

} // namespace

// Every cell of every level against the exact mean of the picture pixels it covers. Level 1 is
// one rounding from the picture, so it must match to the bit; each level after adds at most
// half a step of rounding to the error of the one it was made from (so level k is within
// k / 2 of the exact mean, within (k + 1) / 2 whole steps of its rounding).
TEST(cPyramid, LevelsAreTheMeansOfThePixelsTheyCover) {
    const std::pair<int, int> sizes[] = {{2, 2}, {3, 5},   {7, 7},   {64, 48}, {65, 33}, {1, 9},
                                         {9, 1}, {127, 1}, {1, 129}, {33, 2},  {2, 33},  {96, 97}};
    for (auto [w, h] : sizes) {
        cDIB picture;
        RandomTrueColour(picture, w, h, std::uint32_t(w * 131 + h));
        cPyramid pyramid;
        ASSERT_TRUE(pyramid.Build(picture));
        ASSERT_GE(pyramid.Count(), 1) << w << "x" << h;
        const cDIB& last = pyramid.Level(pyramid.Count());
        EXPECT_EQ(last.Width(), 1);
        EXPECT_EQ(last.Height(), 1);
        for (int k = 1; k <= pyramid.Count(); ++k) {
            const cDIB& level = pyramid.Level(k);
            const int cell = 1 << k;
            ASSERT_EQ(level.Width(), (w + cell - 1) / cell) << w << "x" << h << " level " << k;
            ASSERT_EQ(level.Height(), (h + cell - 1) / cell) << w << "x" << h << " level " << k;
            const int tolerance = k == 1 ? 0 : (k + 1) / 2;
            for (int y = 0; y < level.Height(); ++y)
                for (int x = 0; x < level.Width(); ++x) {
                    const int x0 = x * cell, y0 = y * cell;
                    const cAreaView covered{x0, y0, std::min(cell, w - x0), std::min(cell, h - y0),
                                            1,  1};
                    const std::uint32_t want = mAreaReference::Pixel(picture, covered, 0, 0);
                    ASSERT_LE(ChannelGap(mAreaReference::Cell(level, x, y), want), tolerance)
                        << w << "x" << h << " level " << k << " at " << x << "," << y;
                }
        }
    }
}

TEST(cPyramid, OnePixelHasNoLevelsAndStopLeavesNone) {
    cDIB dot;
    dot.Create(1, 1, 0x123456);
    cPyramid pyramid;
    EXPECT_TRUE(pyramid.Build(dot));
    EXPECT_EQ(pyramid.Count(), 0);

    cDIB picture;
    RandomTrueColour(picture, 40, 30, 5);
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(pyramid.Build(picture, &stop));
    EXPECT_EQ(pyramid.Count(), 0);
    EXPECT_TRUE(pyramid.Build(picture));
    EXPECT_EQ(pyramid.Count(), 6); // 20x15, 10x8, 5x4, 3x2, 2x1, 1x1
    EXPECT_EQ(pyramid.PictureWidth(), 40);
    EXPECT_EQ(pyramid.PictureHeight(), 30);
}
