// Contour and Outline against references written straight from their algorithms.
#include "filters/cDIBFilter.h"

#include "Neighbours.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace TestImages;
using namespace Neighbours;

namespace {

// The centre is included, so the result is never below the pixel's own value and the rise computed
// from it is never negative. Callers pass inner pixels only, because the eight neighbours are read
// unchecked.
int Max3x3(const cDIB& d, int x, int y, int c) {
    int m = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) m = std::max(m, Ch(d, x + dx, y + dy, c));
    return m;
}

std::vector<int> ContourReference(cDIB& dib) {
    // The maximum needs neighbours as they were, and the loop overwrites those behind it, hence
    // the copy.
    cDIB copy;
    CopyPicture(dib, copy);
    for (int y = 1; y <= dib.Height() - 2; ++y)
        for (int x = 1; x <= dib.Width() - 2; ++x)
            for (int c = 0; c < 3; ++c)
                SetCh(dib, x, y, c, 255 - (Max3x3(copy, x, y, c) - Ch(copy, x, y, c)));
    return InnerRows(dib.Height());
}

// The copy smoothed in place in reading order, then each inner pixel from the smoothed copy
// and the untouched image.
std::vector<int> OutlineReference(cDIB& dib, int level, int shift) {
    cDIB copy;
    CopyPicture(dib, copy);
    int rows = 0;
    for (int y = 1; y <= dib.Height() - 2; ++y) {
        // The left neighbour and the one in row y - 1 are already smoothed here, the other two are
        // not, and the division drops the fraction. A lone 100 among zeros, away from the border,
        // becomes (100 + 20 + 20) / 5 = 28, where reading an untouched copy would give 20.
        for (int x = 1; x <= dib.Width() - 2; ++x)
            for (int c = 0; c < 3; ++c)
                SetCh(copy, x, y, c,
                      (Ch(copy, x, y, c) + Ch(copy, x + 1, y, c) + Ch(copy, x - 1, y, c) +
                       Ch(copy, x, y + 1, c) + Ch(copy, x, y - 1, c)) /
                          5);
        ++rows;
    }
    // The factor is narrowed to float and later widened again, so a level such as 37 keeps its
    // float rounding error in the products. Level -50 gives exactly 1.
    const float f = float(-double(level) / 50);
    for (int y = 1; y <= dib.Height() - 2; ++y) {
        for (int x = 1; x <= dib.Width() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                // The border of the copy was never smoothed but still counts in the maximum.
                // Reading i from the picture being written is sound because no other pixel's value
                // is taken from it.
                const int m = Max3x3(copy, x, y, c), s = Ch(copy, x, y, c), i = Ch(dib, x, y, c);
                // With f = 1 and shift 5, a pixel of 100 where the smoothed maximum is 60 and the
                // smoothed centre 50 becomes 100 - 10 + 5 = 95. The sum is a double, so a shift of
                // INT_MAX or INT_MIN cannot overflow before it is clamped.
                SetCh(dib, x, y, c, ClampRound(i - double(f) * (m - s) + shift));
            }
        ++rows;
    }
    // Rows of both passes are counted together, 2 (h - 2) in all for pictures at least three rows
    // high.
    return TwoPassProgress(rows);
}

} // namespace

TEST(Edges, ContourMatchesTheReference) {
    auto run = [](cDIBFilter& f, cDIB& d) { return f.Contour(d); };
    ExpectSameAsReference(run, ContourReference);
    ExpectSameAsReference(run, ContourReference, BandedSizes());
}

TEST(Edges, OutlineMatchesTheReference) {
    // -25 gives f = 0.5, where odd rises meet halves.
    for (const auto& [level, shift] : std::vector<std::pair<int, int>>{{-100, -50},
                                                                       {-50, 5},
                                                                       {0, 0},
                                                                       {0, 5},
                                                                       {100, 50},
                                                                       {-25, 0},
                                                                       {25, -3},
                                                                       {37, -13},
                                                                       {1000000, 3},
                                                                       {-1000000, 0},
                                                                       {0, INT_MAX},
                                                                       {0, INT_MIN}}) {
        SCOPED_TRACE("Outline(" + std::to_string(level) + ", " + std::to_string(shift) + ")");
        auto run = [&](cDIBFilter& f, cDIB& d) { return f.Outline(d, level, shift); };
        auto reference = [&](cDIB& d) { return OutlineReference(d, level, shift); };
        ExpectSameAsReference(run, reference);
        ExpectSameAsReference(run, reference, BandedSizes());
    }
}

TEST(Edges, OutlineBandsHandTheirRowsOn) {
    // Bands of many rows each, whose middle rows share a few buffers in turn.
    // Fewer slots than pool threads (counts below the machine's) make bands wait their turn.
    auto run = [](cDIBFilter& f, cDIB& d) { return f.Outline(d, -50, 5); };
    auto reference = [](cDIB& d) { return OutlineReference(d, -50, 5); };
    for (const int threads : {2, 3, 0}) {
        // The helper's run on all threads asks mParallel::ThreadCount() again, so this outer scope
        // is what holds it to 2 or 3. A 0 keeps the count already in force.
        ThreadCountScope scope(threads > 0 ? threads : mParallel::ThreadCount());
        ExpectSameAsReference(run, reference, {{23, 1201}, {130, 2000}});
    }
}

TEST(Edges, ContourTurnsAUniformPictureWhiteInside) {
    cDIB image;
    ASSERT_TRUE(image.Create(5, 4, 0x00204060));
    ASSERT_TRUE(cDIBFilter().Contour(image));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            // In a uniform picture the maximum equals the centre, so each inner channel becomes
            // 255 - 0. The border keeps its colour, which reads 0x00604020 because Create takes
            // red in the low byte while a cell holds blue there.
            const bool inner = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            EXPECT_EQ(image.Row(y)[x], inner ? 0x00FFFFFFu : 0x00604020u) << x << ", " << y;
        }
}

TEST(Edges, OutlineWithLevelZeroOnlyShifts) {
    for (const int shift : {0, 5}) {
        cDIB image, before;
        RandomPicture(image, 37, 23, 5);
        CopyPicture(image, before);
        ASSERT_TRUE(cDIBFilter().Outline(image, 0, shift));
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Level 0 makes f zero, so smoothing has no influence. Border pixels and the
                    // reserved byte (c = 3) must keep their value; only the upper clamp is needed
                    // as neither shift is negative.
                    const bool inner = x >= 1 && x <= 35 && y >= 1 && y <= 21 && c < 3;
                    const int was = int(before.Row(y)[x] >> (8 * c)) & 0xFF;
                    EXPECT_EQ(int(image.Row(y)[x] >> (8 * c)) & 0xFF,
                              inner ? std::min(255, was + shift) : was);
                }
    }
}
