// Emboss, Engrave and Relieve against references written straight from their formulas.
#include "filters/cDIBFilter.h"
#include "filters/mReliefGrey.h"

#include "Neighbours.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <climits>

using namespace TestImages;
using namespace Neighbours;

namespace {

// Both passes as written: the partner up and to the left (row 0 for the last row, column 0
// for column 0), then every pixel greyed.
std::vector<int> ReliefReference(cDIB& dib, int level, bool connectMargins, bool engrave) {
    cDIB copy;
    CopyPicture(dib, copy);
    const int w = dib.Width(), h = dib.Height();
    // Without connected margins the last column and the last row are left out of the embossing and
    // are only greyed by the second pass.
    const int xMax = connectMargins ? w - 1 : w - 2;
    const int yMax = connectMargins ? h - 1 : h - 2;
    // The factor is narrowed to float and widened again in the formula. Keeping it in double would
    // change some products, for example at level 37, which float cannot hold exactly.
    const float f = float(level / 100.0);
    int rows = 0;
    for (int y = 0; y <= yMax; ++y) {
        for (int x = 0; x <= xMax; ++x) {
            // The wrap to row 0 depends on yMax, not on h: without connected margins row h - 2 is
            // compared with row 0, not with row h - 1.
            const int px = x == 0 ? 0 : x - 1, py = y == yMax ? 0 : y + 1;
            for (int c = 0; c < 3; ++c) {
                const int cv = Ch(copy, x, y, c), pv = Ch(copy, px, py, c);
                const int d = engrave ? pv - cv : cv - pv;
                // A negative sum is mirrored, not cut to 0: a difference of -255 at level 100
                // gives -127 and so 127. With values 100 and 50 at that level, Emboss gives 178
                // and Engrave 78.
                SetCh(dib, x, y, c, ClampRound(std::fabs(d * double(f) + 128)));
            }
        }
        ++rows;
    }
    // Reads dib, not the copy, because it greys the result of the first pass, and it covers the
    // margins too. The weights add up to 1, so a grey pixel keeps its value.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int g = int(std::nearbyint(0.222 * Ch(dib, x, y, 2) + 0.707 * Ch(dib, x, y, 1) +
                                             0.071 * Ch(dib, x, y, 0)));
            for (int c = 0; c < 3; ++c) SetCh(dib, x, y, c, g);
        }
        ++rows;
    }
    // Counts the rows of both passes: a height of 4 gives 8 with connected margins and 7 without.
    return TwoPassProgress(rows);
}

// Adds the pixel times k to three neighbours on one side, takes away the three opposite ones and
// divides by k. Only inner pixels change, since every neighbour has to exist.
std::vector<int> RelieveReference(cDIB& dib, int level) {
    cDIB copy;
    CopyPicture(dib, copy);
    // Level 100 gives k = 0.1 and level 101 would give a divisor of 0, so the tested levels end at
    // 100.
    const float k = float((101 - level) / 10.0);
    for (int y = 1; y <= dib.Height() - 2; ++y)
        for (int x = 1; x <= dib.Width() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                auto n = [&](int dx, int dy) { return Ch(copy, x + dx, y + dy, c); };
                // The product is rounded before the neighbours are added and the quotient is
                // rounded again; joining both steps would give other results.
                const int e = int(std::nearbyint(double(k) * Ch(copy, x, y, c)));
                const int sum = e + n(1, -1) + n(1, 0) + n(0, -1) - n(-1, 1) - n(-1, 0) - n(0, 1);
                SetCh(dib, x, y, c, ClampRound(sum / double(k)));
            }
    return InnerRows(dib.Height());
}

void ExpectReliefAsReference(int level, bool connectMargins, bool engrave) {
    SCOPED_TRACE(std::string(engrave ? "Engrave(" : "Emboss(") + std::to_string(level) + ", " +
                 (connectMargins ? "true)" : "false)"));
    auto run = [&](cDIBFilter& f, cDIB& d) {
        return engrave ? f.Engrave(d, level, connectMargins) : f.Emboss(d, level, connectMargins);
    };
    auto reference = [&](cDIB& d) { return ReliefReference(d, level, connectMargins, engrave); };
    ExpectSameAsReference(run, reference);
    ExpectSameAsReference(run, reference, BandedSizes());
}

} // namespace

// Tries all 16777216 colours and counts the mismatches, so a wrong formula gives one failure
// instead of millions.
TEST(Relief, GreyMatchesTheDoubleSumOnEveryColour) {
    long differing = 0;
    for (std::uint32_t r = 0; r < 256; ++r)
        for (std::uint32_t g = 0; g < 256; ++g)
            for (std::uint32_t b = 0; b < 256; ++b)
                differing += mReliefGrey::Grey(r, g, b) !=
                             std::uint32_t(std::nearbyint(0.222 * r + 0.707 * g + 0.071 * b));
    EXPECT_EQ(differing, 0);
}

TEST(Relief, EmbossMatchesTheReference) {
    // Level 0 removes the difference and leaves 128 everywhere in the embossed area; negative
    // levels swap the roles of light and dark; the int limits test very large factors.
    for (const bool cm : {true, false})
        for (const int level : {INT_MIN, -300, -100, 0, 1, 37, 50, 100, 150, 200, 12345, INT_MAX})
            ExpectReliefAsReference(level, cm, false);
}

TEST(Relief, EngraveMatchesTheReference) {
    for (const bool cm : {true, false})
        for (const int level : {-100, 0, 1, 25, 50, 100, 200, INT_MAX})
            ExpectReliefAsReference(level, cm, true);
}

TEST(Relief, RelieveMatchesTheReference) {
    // 81 gives k = 2, where n / k meets halves; 92 and above give k below 1.
    for (const int level : {0, 1, 2, 50, 75, 81, 91, 92, 96, 99, 100}) {
        SCOPED_TRACE("Relieve(" + std::to_string(level) + ")");
        auto run = [&](cDIBFilter& f, cDIB& d) { return f.Relieve(d, level); };
        auto reference = [&](cDIB& d) { return RelieveReference(d, level); };
        ExpectSameAsReference(run, reference);
        ExpectSameAsReference(run, reference, BandedSizes());
    }
}

TEST(Relief, UniformPicturesTurnMidGrey) {
    for (const bool cm : {true, false})
        for (const bool engrave : {false, true}) {
            cDIB image;
            // Create takes red in the lowest byte, so this is red 0x90, green 0x60, blue 0x30.
            // Equal neighbours give 0 + 128, while the cells that are only greyed get 31.968 +
            // 67.872 + 3.408 = 103.248, rounded to 103.
            ASSERT_TRUE(image.Create(6, 4, 0x00306090));
            cDIBFilter filter;
            ASSERT_TRUE(engrave ? filter.Engrave(image, 100, cm) : filter.Emboss(image, 100, cm));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x) {
                    // Cells outside the embossed area of the unconnected mode are only greyed.
                    const bool greyOnly = !cm && (x == 5 || y == 3);
                    const std::uint32_t g =
                        greyOnly ? std::uint32_t(
                                       std::nearbyint(0.222 * 0x90 + 0.707 * 0x60 + 0.071 * 0x30))
                                 : 128;
                    EXPECT_EQ(image.Row(y)[x], g * 0x010101u) << x << ", " << y;
                }
        }
}

TEST(Relief, ConnectedMarginsCompareTheTopRowWithTheBottomRow) {
    // Memory row 0 (the bottom) is 50, the rest 100: the top row meets the bottom row.
    cDIB image;
    ASSERT_TRUE(image.Create(4, 3, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) image.Row(y)[x] = (y == 0 ? 50u : 100u) * 0x010101u;
    ASSERT_TRUE(cDIBFilter().Emboss(image, 100, true));
    // Row 2 meets row 0: 100 - 50 + 128 = 178. Row 1 meets row 2: 128. Row 0 meets row 1: 50 - 100
    // + 128 = 78.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image.Row(2)[x], 178u * 0x010101u);
        EXPECT_EQ(image.Row(1)[x], 128u * 0x010101u);
        EXPECT_EQ(image.Row(0)[x], 78u * 0x010101u);
    }
}

TEST(Relief, RelieveOfAUniformPictureIsRoundOfRoundedKC) {
    for (const int level : {1, 75, 91, 92, 100}) {
        cDIB image;
        ASSERT_TRUE(image.Create(5, 5, 0));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) image.Row(y)[x] = 0x00C86419; // 200, 100, 25
        ASSERT_TRUE(cDIBFilter().Relieve(image, level));
        const float k = float((101 - level) / 10.0);
        for (const int c : {0x19, 0x64, 0xC8}) {
            // The six neighbours cancel out on a uniform picture, which leaves only the two
            // roundings.
            const int expected = int(std::nearbyint(std::nearbyint(double(k) * c) / double(k)));
            EXPECT_EQ(Ch(image, 2, 2, c == 0x19 ? 0 : (c == 0x64 ? 1 : 2)), expected);
            // For k of 1 or more the first rounding error shrinks in the division and c comes
            // back. Below 1 it grows: at level 92, 25 becomes 22 and then 24; at level 100 it
            // becomes 3 and then 30.
            if (level <= 91) {
                EXPECT_EQ(expected, c);
            }
        }
    }
}
