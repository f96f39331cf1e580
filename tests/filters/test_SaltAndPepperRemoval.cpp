/*
 * Checks SaltAndPepperRemoval, which slides a 4 x 4 window over the picture and compares the 2 x 2
 * block in its middle with the average of the 12 ring pixels around it. Block pixels too far from
 * that average are replaced by it. Repairs are seen by later windows, so the result depends on the
 * scan order, row by row and left to right. Random, speckled and black and white pictures go
 * through the reference; small cases check the rest.
 */
#include "filters/cDIBFilter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace TestImages;

namespace {

// The windows as written: ring and block read from the copy, repairs written into both.
std::vector<int> SaltAndPepperReference(cDIB& dib, int threshold) {
    cDIB copy;
    CopyPicture(dib, copy);
    const int w = dib.Width(), h = dib.Height();
    std::vector<int> progress;
    // The window reaches from y - 1 to y + 2, so the last start is h - 3, and likewise w - 3 for
    // columns. Starts move by one pixel, so windows overlap and a pixel can be tested in up to
    // four blocks.
    for (int y = 1; y <= h - 3; ++y) {
        for (int x = 1; x <= w - 3; ++x) {
            int avg[3];
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int j = y - 1; j <= y + 2; ++j)
                    for (int i = x - 1; i <= x + 2; ++i)
                        if (i == x - 1 || i == x + 2 || j == y - 1 || j == y + 2)
                            sum += Channel(copy, i, j, ch);
                // The division drops the fraction: eleven values of 100 and one of 250 give 1350 /
                // 12 = 112.
                avg[ch] = sum / 12;
            }
            for (int j = y; j <= y + 1; ++j)
                for (int i = x; i <= x + 1; ++i) {
                    // One channel beyond the threshold is enough to replace all three. The
                    // comparison is strict, so a difference equal to the threshold stays.
                    bool replace = false;
                    for (int ch = 0; ch < 3; ++ch)
                        replace =
                            replace || std::abs(avg[ch] - Channel(copy, i, j, ch)) > threshold;
                    // The repair goes into the copy as well, because later windows must read it in
                    // their rings and blocks. Writing only dib would make each window judge the
                    // untouched picture.
                    if (replace)
                        for (int ch = 0; ch < 3; ++ch)
                            Channel(dib, i, j, ch) = Channel(copy, i, j, ch) =
                                std::uint8_t(avg[ch]);
                }
        }
        progress.push_back(y);
    }
    return progress;
}

void ExpectAsReference(int threshold, const std::vector<std::pair<int, int>>& sizes, Fill fill) {
    SCOPED_TRACE("Threshold " + std::to_string(threshold));
    ExpectSameAsReference(
        [&](cDIBFilter& f, cDIB& dib) { return f.SaltAndPepperRemoval(dib, threshold); },
        [&](cDIB& dib) { return SaltAndPepperReference(dib, threshold); }, sizes, fill);
}

std::vector<std::pair<int, int>> Sizes() {
    std::vector<std::pair<int, int>> sizes = AwkwardSizes();
    // 4 x 4 holds exactly one window, 3 x 10 has rows of windows but no window in them, and 10 x 3
    // has neither.
    sizes.insert(sizes.end(), {{4, 4}, {5, 4}, {4, 5}, {3, 10}, {10, 3}, {131, 97}});
    return sizes;
}

void Cells(cDIB& d, int w, int h, std::uint32_t seed) {
    RandomPicture(d, w, h, seed);
}

} // namespace

TEST(SaltAndPepperRemoval, MatchesTheReferenceOnRandomPictures) {
    // Negative thresholds replace every block pixel, even one equal to the average; from 255 on
    // nothing can be replaced.
    for (const int t : {INT_MIN, -1, 0, 1, 30, 100, 200, 254, 255, 256, INT_MAX})
        ExpectAsReference(t, Sizes(), Cells);
}

TEST(SaltAndPepperRemoval, MatchesTheReferenceWhereRepairsChain) {
    // Close values with a sprinkle of outliers: repairs are dense, and later windows meet
    // pixels that earlier ones changed in their rings and blocks.
    auto speckled = [](cDIB& d, int w, int h, std::uint32_t seed) {
        RandomPictureIn(d, w, h, seed, 90, 110);
        // The xor flips the upper four bits of each channel in about one pixel in seven, turning
        // 100 (0x64) into 148 (0x94).
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Hash(seed + std::uint32_t(y * w + x)) % 7 == 0) d.Row(y)[x] ^= 0x00F0F0F0;
    };
    for (const int t : {0, 1, 2, 5, 12, 40}) ExpectAsReference(t, Sizes(), speckled);
    // Black and white: a repair can pull a block pixel away from the next window's average,
    // so windows that had nothing to repair on the untouched picture get work to do.
    auto blackAndWhite = [](cDIB& d, int w, int h, std::uint32_t seed) {
        RandomPicture(d, w, h, seed);
        // The lowest bit of each random pixel decides between black and white.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) d.Row(y)[x] = (d.Row(y)[x] & 1) * 0x00FFFFFFu;
    };
    for (const int t : {10, 30, 60, 120}) ExpectAsReference(t, Sizes(), blackAndWhite);
}

TEST(SaltAndPepperRemoval, RemovesALoneOutlier) {
    cDIB image, flat;
    ASSERT_TRUE(image.Create(12, 10, 0x646464));
    CopyPicture(image, flat);
    image.Row(5)[6] = 0xFAFAFA; // 250 in every channel
    // Windows with the outlier in their ring average 112, only 12 away from the 100 in their
    // blocks, so nothing changes there. The first window with it in the block has a ring of pure
    // 100, and 150 is above 30. A threshold below 12 would alter the neighbours first.
    ASSERT_TRUE(cDIBFilter().SaltAndPepperRemoval(image, 30));
    EXPECT_TRUE(SamePixels(image, flat));
}

TEST(SaltAndPepperRemoval, HighThresholdsChangeNothing) {
    // Two channel values differ by at most 255, which is not above either threshold.
    for (const int t : {255, 1000}) {
        cDIB image, before;
        RandomPicture(image, 37, 23);
        CopyPicture(image, before);
        ASSERT_TRUE(cDIBFilter().SaltAndPepperRemoval(image, t));
        EXPECT_TRUE(SamePixels(image, before)) << t;
    }
}

TEST(SaltAndPepperRemoval, ProgressFollowsTheRowsOfWindows) {
    // Width 3 has no window but still reports its rows; heights below 4 report nothing and the
    // call still succeeds.
    for (const auto& [w, h, expected] : std::vector<std::tuple<int, int, std::vector<int>>>{
             {9, 7, {1, 2, 3, 4}}, {3, 6, {1, 2, 3}}, {9, 3, {}}, {1, 1, {}}}) {
        cDIB image;
        RandomPicture(image, w, h);
        ProgressRecorder rec;
        cDIBFilter f;
        f.SetProgressListener(&rec);
        ASSERT_TRUE(f.SaltAndPepperRemoval(image, 10));
        EXPECT_EQ(rec.events, Events(expected)) << w << " x " << h;
    }
}

TEST(SaltAndPepperRemoval, RefusesAMissingImage) {
    cDIB none;
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    EXPECT_FALSE(f.SaltAndPepperRemoval(none, 30));
    EXPECT_TRUE(rec.events.empty());
}
