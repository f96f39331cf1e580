/*
 * Checks cDIBFilter::Pixelize against a slow model that gives every pixel the mean of its n x n
 * block and returns the row numbers as expected progress. Lists of picture sizes run both versions
 * through ExpectSameAsReference. The other tests work out small cases directly: blocks cut by the
 * border, size one, refused arguments and the largest int as size.
 */
#include "filters/cDIBFilter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

using namespace TestImages;

namespace {

// Pixelize as written: a block's mean computed from the copy at the block's first column.
std::vector<int> PixelizeReference(cDIB& dib, int n) {
    cDIB copy;
    CopyPicture(dib, copy);
    const int w = dib.Width(), h = dib.Height();
    std::vector<int> progress;
    // Lives outside the loops because a mean set at a block's first column has to last for its
    // other columns.
    int mean[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bx = n * (x / n), by = n * (y / n);
            // Every row of a block sums the block again. The sums must come from the copy, since
            // dib already holds the means written by the rows before.
            if (x % n == 0) {
                // The pixel (bx, by) is always inside the image, so count is at least 1 even for a
                // cut block.
                long sum[3] = {0, 0, 0}, count = 0;
                for (int j = by; j <= by + n - 1; ++j)
                    for (int i = bx; i <= bx + n - 1; ++i)
                        if (i < w && j < h) {
                            for (int c = 0; c < 3; ++c)
                                sum[c] += copy.lpBits()[4 * (j * w + i) + c];
                            ++count;
                        }
                for (int c = 0; c < 3; ++c) mean[c] = int(sum[c] / count);
            }
            for (int c = 0; c < 3; ++c) dib.lpBits()[4 * (y * w + x) + c] = std::uint8_t(mean[c]);
        }
        progress.push_back(y);
    }
    return progress;
}

void ExpectPixelizeAsReference(int n, const std::vector<std::pair<int, int>>& sizes) {
    SCOPED_TRACE("Pixelize(" + std::to_string(n) + ")");
    ExpectSameAsReference([&](cDIBFilter& f, cDIB& dib) { return f.Pixelize(dib, n); },
                          [&](cDIB& dib) { return PixelizeReference(dib, n); }, sizes);
}

} // namespace

TEST(Pixelize, MatchesTheReferenceOnAwkwardSizes) {
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 11, 25, 1000})
        ExpectPixelizeAsReference(n, AwkwardSizes());
}

TEST(Pixelize, BandsHoldWholeBlocks) {
    for (const int n : {1, 2, 3, 10}) ExpectPixelizeAsReference(n, {{61, 2999}, {500, 333}});
}

// With size 2 on 5 x 5, column 4 starts a block one pixel wide: rows 0 and 1 get the mean of two
// pixels, and (4, 4) is a block of its own that keeps its value.
TEST(Pixelize, BlocksCutByTheBorderAverageWhatIsInside) {
    cDIB image, before;
    RandomPicture(image, 5, 5);
    CopyPicture(image, before);
    ASSERT_TRUE(cDIBFilter().Pixelize(image, 2));
    auto channel = [](const cDIB& d, int x, int y, int c) {
        return int(d.Row(y)[x] >> (8 * c)) & 0xFF;
    };
    for (const int y : {0, 1})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(channel(image, 4, y, c),
                      (channel(before, 4, 0, c) + channel(before, 4, 1, c)) / 2);
    EXPECT_EQ(image.Row(4)[4], before.Row(4)[4]);
}

TEST(Pixelize, SizeOneKeepsTheImage) {
    cDIB image, before;
    RandomPicture(image, 37, 23);
    CopyPicture(image, before);
    ASSERT_TRUE(cDIBFilter().Pixelize(image, 1));
    EXPECT_TRUE(SamePixels(image, before));
}

TEST(Pixelize, RefusesSizesThatDivideByZeroAndAMissingImage) {
    cDIB image, before, none;
    RandomPicture(image, 4, 4);
    CopyPicture(image, before);
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    EXPECT_FALSE(f.Pixelize(image, 0));
    EXPECT_FALSE(f.Pixelize(image, -3));
    EXPECT_FALSE(f.Pixelize(none, 2));
    EXPECT_TRUE(SamePixels(image, before));
    EXPECT_TRUE(rec.events.empty());
}

TEST(Pixelize, HugeSizeMakesOneBlock) {
    cDIB image;
    RandomPicture(image, 3, 2);
    // The reference would walk n * n cells for a block, far too many here, so the test only asks
    // that all six pixels agree in their three colour bytes.
    ASSERT_TRUE(cDIBFilter().Pixelize(image, 2147483647));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.Row(y)[x] & 0x00FFFFFFu, image.Row(0)[0] & 0x00FFFFFFu);
}
