/*
 * Compares the two despeckle filters with a plain sequential rewrite of their rules, then pins
 * down single properties by hand-worked pictures. The comparisons go through
 * ExpectSameAsReference, which gives filter and rewrite the same random picture, on one thread and
 * on all, and checks pixels and progress events together. A bool selects the variant throughout:
 * false for Despeckle with four rules, true for DespeckleMore with eight. Both work in place, so
 * the visiting order is part of the expected result.
 */
#include "filters/cDIBFilter.h"
#include "image/mMath.h"

#include "TestImages.h"

#include <gtest/gtest.h>

using namespace TestImages;

namespace {

// The four passes as written: in place, rows from the bottom, pixels left to right, each
// channel through the rules in order with the values as they stand.
std::vector<int> DespeckleReference(cDIB& dib, bool more) {
    const int w = dib.Width(), h = dib.Height();
    // Each entry is the offset of neighbour a followed by that of b, always opposite each other:
    // vertical, horizontal, then the two diagonals. The order matters because each pass starts
    // from what the one before left.
    const int pairs[4][4] = {{0, -1, 0, 1}, {-1, 0, 1, 0}, {-1, -1, 1, 1}, {-1, 1, 1, -1}};
    std::vector<int> progress;
    int k = 0;
    for (const auto& p : pairs)
        for (int y = 1; y <= h - 2; ++y) {
            for (int x = 1; x <= w - 2; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    int c = Channel(dib, x, y, ch);
                    // In the first three passes a has already been through the current pass,
                    // unless it lies on the border, while b has not. In the last pass it is the
                    // other way round, since there b is the one in row y - 1. A version that read
                    // from a copy would give other pixels.
                    const int a = Channel(dib, x + p[0], y + p[1], ch);
                    const int b = Channel(dib, x + p[2], y + p[3], ch);
                    if (!more) {
                        // Each rule sees c as the previous one left it. With c = 102 and both
                        // neighbours 100, the first makes it 101, and the second no longer fires
                        // because 100 is not below 100.
                        if (a < c - 1 && c != 0) --c;
                        if (b < c - 1 && c != 0) --c;
                        if (c + 1 < a && c != 255) ++c;
                        if (c + 1 < b && c != 255) ++c;
                    } else {
                        // The added middle rules also act on a gap of one, provided c is not on
                        // the inner side of the other neighbour. 102 between two 100s becomes 101,
                        // then 100, where the four rules stop at 101.
                        if (a < c - 1 && c != 0) --c;
                        if (a < c && c >= b && c != 0) --c;
                        if (b < c && c >= a && c != 0) --c;
                        if (b < c - 1 && c != 0) --c;
                        if (c + 1 < a && c != 255) ++c;
                        if (c < a && b >= c && c != 255) ++c;
                        if (c < b && a >= c && c != 255) ++c;
                        if (c + 1 < b && c != 255) ++c;
                    }
                    // A rule only moves c by one towards a neighbour lying beyond it, so c stays
                    // within 0..255 and the narrowing loses nothing.
                    Channel(dib, x, y, ch) = std::uint8_t(c);
                }
            // k runs on across all four passes, so the last value is h - 2. A row is reported even
            // when the picture is too narrow to have inner pixels.
            progress.push_back(mMath::RoundHalfEven(++k / 4.0));
        }
    return progress;
}

bool RunDespeckle(cDIBFilter& f, cDIB& dib, bool more) {
    return more ? f.DespeckleMore(dib) : f.Despeckle(dib);
}

class Despeckle : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(Despeckle, MatchesTheReference) {
    const bool more = GetParam();
    auto run = [&](cDIBFilter& f, cDIB& dib) { return RunDespeckle(f, dib, more); };
    auto reference = [&](cDIB& dib) { return DespeckleReference(dib, more); };
    std::vector<std::pair<int, int>> sizes = AwkwardSizes();
    // The one-pixel-wide and one-pixel-high sizes have nothing to filter, 4 x 4 has just four
    // inner pixels, and the two large ones give long chains of pixels that depend on each other.
    sizes.insert(sizes.end(), {{1, 9}, {9, 1}, {4, 4}, {701, 263}, {131, 517}});
    ExpectSameAsReference(run, reference, sizes);
    // Close values, so that the gaps of 0, 1 and 2 the rules test for come up everywhere.
    ExpectSameAsReference(run, reference, sizes, [](cDIB& d, int w, int h, std::uint32_t s) {
        RandomPictureIn(d, w, h, s, 100, 104);
    });
    // Values at both ends of the range.
    ExpectSameAsReference(
        run, reference, {{37, 23}, {300, 7}},
        [](cDIB& d, int w, int h, std::uint32_t s) { RandomPictureIn(d, w, h, s, 0, 2); });
    ExpectSameAsReference(
        run, reference, {{37, 23}, {300, 7}},
        [](cDIB& d, int w, int h, std::uint32_t s) { RandomPictureIn(d, w, h, s, 253, 255); });
}

// A 6 x 5 picture has three inner rows, and four passes over them give the twelve values before
// the end marker.
TEST_P(Despeckle, ProgressClimbsByQuartersOfTheRows) {
    cDIB image;
    RandomPicture(image, 6, 5);
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    ASSERT_TRUE(RunDespeckle(f, image, GetParam()));
    // k / 4 for k = 1 .. 12, halves to even (0.5 gives 0, 2.5 gives 2).
    EXPECT_EQ(rec.events, Events({0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3}));
}

// In a uniform picture no gap exists for a rule to act on; the tiny ones have no pixel with
// neighbours on all sides.
TEST_P(Despeckle, LeavesUniformAndTinyImagesAlone) {
    for (const auto& [w, h, uniform] : std::vector<std::tuple<int, int, bool>>{
             {9, 8, true}, {2, 40, false}, {40, 2, false}, {1, 1, false}}) {
        cDIB image, before;
        RandomPicture(image, w, h);
        if (uniform)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) image.Row(y)[x] = 0x7F5A3C1E;
        CopyPicture(image, before);
        ProgressRecorder rec;
        cDIBFilter f;
        f.SetProgressListener(&rec);
        ASSERT_TRUE(RunDespeckle(f, image, GetParam()));
        EXPECT_TRUE(SamePixels(image, before)) << w << " x " << h;
        ASSERT_FALSE(rec.events.empty());
        EXPECT_EQ(rec.events.back(), ProgressRecorder::kEnd);
        // Progress depends on the height alone: 2 x 40 still reports 4 * 38 rows plus the end
        // marker, whereas 40 x 2 reports just the end.
        EXPECT_EQ(rec.events.size(), h < 3 ? 1u : 4u * (h - 2) + 1) << w << " x " << h;
    }
}

// A refusal must be silent: not even ProgressEnd may reach the listener.
TEST_P(Despeckle, RefusesAMissingImage) {
    cDIB none;
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    EXPECT_FALSE(RunDespeckle(f, none, GetParam()));
    EXPECT_TRUE(rec.events.empty());
}

INSTANTIATE_TEST_SUITE_P(FourAndEightRules, Despeckle, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "More" : "Plain"; });

TEST(Despeckle, WearsALonePeakDownByTwoPerPass) {
    cDIB image;
    ASSERT_TRUE(image.Create(7, 7, 0));
    image.Row(3)[3] = 0xAAC8C8C8; // 200 in every channel; the reserved byte must stay
    ASSERT_TRUE(cDIBFilter().Despeckle(image));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool centre = x == 3 && y == 3;
            const bool ring = !centre && std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
            // The centre loses one to each neighbour of a pair, so four passes take 8 off 200 and
            // leave 192 (0xC0). Each ring pixel has the centre as a neighbour in exactly one pass
            // and rises to 1 there; a gap of 1 then triggers none of the four rules.
            EXPECT_EQ(image.Row(y)[x], centre ? 0xAAC0C0C0
                                       : ring ? 0x00010101u
                                              : 0u)
                << x << ", " << y;
        }
}

TEST(DespeckleMore, MovesAPeakOrAPitByFourInOnePass) {
    // The centre stands 5 above (or below) both vertical neighbours; the other columns hold
    // where the first pass leaves it, so the later passes find nothing to do.
    for (const auto& [outer, centre, result] :
         std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{{5, 10, 6},
                                                                              {15, 10, 14}}) {
        cDIB image;
        ASSERT_TRUE(image.Create(3, 3, result * 0x010101u));
        image.Row(0)[1] = image.Row(2)[1] = outer * 0x010101u;
        image.Row(1)[1] = centre * 0x010101u;
        // The peak goes 10, 9, 8, 7, 6 through the four lowering rules, the last one still firing
        // because 5 is below 7 - 1. The pit mirrors it through the raising rules, from 10 up to 14
        // below 15.
        ASSERT_TRUE(cDIBFilter().DespeckleMore(image));
        EXPECT_EQ(image.Row(1)[1], result * 0x010101u) << centre << " between " << outer;
        EXPECT_EQ(image.Row(0)[1], outer * 0x010101u);
    }
}
