/*
 * Checks the maximum and minimum rank filters, which replace each inner pixel, channel by channel,
 * with the largest or smallest value of the cross formed by it and its four direct neighbours. One
 * bool parameter, true for the maximum, runs each test for both filters: RunRank picks the method
 * and CrossReference the matching model. The tests cover pixels, reported rows and the refusal of
 * a missing image.
 */
#include "filters/cDIBFilter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TestImages;

namespace {

// The cross as written: read from a copy, the largest or smallest of five per channel.
std::vector<int> CrossReference(cDIB& dib, bool largest) {
    cDIB copy;
    CopyPicture(dib, copy);
    const int w = dib.Width(), h = dib.Height();
    std::vector<int> progress;
    // Only rows 1 to h - 2 and columns 1 to w - 2 have all four neighbours, so the border keeps
    // its pixels. A width below 3 leaves no column to change, but the rows are still reported.
    for (int y = 1; y <= h - 2; ++y) {
        for (int x = 1; x <= w - 2; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const int v[5] = {Channel(copy, x, y - 1, ch), Channel(copy, x - 1, y, ch),
                                  Channel(copy, x, y, ch), Channel(copy, x + 1, y, ch),
                                  Channel(copy, x, y + 1, ch)};
                Channel(dib, x, y, ch) = std::uint8_t(largest ? *std::max_element(v, v + 5)
                                                              : *std::min_element(v, v + 5));
            }
        progress.push_back(y);
    }
    return progress;
}

bool RunRank(cDIBFilter& f, cDIB& dib, bool largest) {
    return largest ? f.RankFilterMaximum(dib) : f.RankFilterMinimum(dib);
}

class RankFilter : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(RankFilter, MatchesTheReference) {
    const bool largest = GetParam();
    std::vector<std::pair<int, int>> sizes = AwkwardSizes();
    // Adds a single inner column, one inner pixel row or none at all, and a larger picture.
    sizes.insert(sizes.end(), {{3, 40}, {4, 9}, {5, 5}, {6, 6}, {9, 1}, {777, 301}});
    ExpectSameAsReference([&](cDIBFilter& f, cDIB& dib) { return RunRank(f, dib, largest); },
                          [&](cDIB& dib) { return CrossReference(dib, largest); }, sizes);
}

TEST_P(RankFilter, GrowsOrRemovesALonePoint) {
    // A white point on black and a black point on white: the filter that favours the point
    // draws a cross of five, the other one removes it.
    const bool largest = GetParam();
    for (const bool whitePoint : {true, false}) {
        const std::uint32_t point = whitePoint ? 0x00FFFFFFu : 0, field = 0x00FFFFFFu - point;
        cDIB image;
        ASSERT_TRUE(image.Create(7, 6, field));
        image.Row(2)[3] = point;
        cDIBFilter f;
        ASSERT_TRUE(RunRank(f, image, largest));
        // The maximum spreads white and the minimum spreads black, so the point grows when both
        // flags agree.
        const bool grows = largest == whitePoint;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) {
                // Counts steps along the axes from the point: (4, 2) is 1 away and on the cross,
                // (4, 3) is 2 away and off it.
                const bool onCross = std::abs(x - 3) + std::abs(y - 2) <= 1;
                EXPECT_EQ(image.Row(y)[x], grows && onCross ? point : field)
                    << x << ", " << y << (whitePoint ? " white point" : " black point");
            }
    }
}

TEST_P(RankFilter, ProgressNamesTheInnerRows) {
    // Width 2 has no inner column yet still reports rows 1 to 3; height 2 has no inner row and
    // reports nothing, but the call still succeeds.
    for (const auto& [w, h, expected] : std::vector<std::tuple<int, int, std::vector<int>>>{
             {5, 6, {1, 2, 3, 4}}, {2, 5, {1, 2, 3}}, {9, 2, {}}}) {
        cDIB image;
        RandomPicture(image, w, h);
        ProgressRecorder rec;
        cDIBFilter f;
        f.SetProgressListener(&rec);
        ASSERT_TRUE(RunRank(f, image, GetParam()));
        EXPECT_EQ(rec.events, Events(expected)) << w << " x " << h;
    }
}

TEST_P(RankFilter, RefusesAMissingImage) {
    cDIB none;
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    EXPECT_FALSE(RunRank(f, none, GetParam()));
    EXPECT_TRUE(rec.events.empty());
}

// The lambda names the two instances after the filter instead of by index.
INSTANTIATE_TEST_SUITE_P(MaximumAndMinimum, RankFilter, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Maximum" : "Minimum"; });
