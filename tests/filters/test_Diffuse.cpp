/*
 * Checks that Diffuse replaces each visited pixel's colour by that of a randomly displaced one,
 * and that it consumes the program's random sequence exactly as a plain sequential loop would. The
 * reference steps its own copy of that sequence, so it can run first without moving the real one.
 * Pixels, progress events and the final random state must then all agree, whatever the thread
 * count. The remaining tests fix rounding, draw counts, refusals and extreme ranges on small
 * pictures.
 */
#include "filters/cDIBFilter.h"
#include "filters/mRandom.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TestImages;

namespace {

// Diffuse as written: two draws per visited pixel, read from an unchanged copy.
std::vector<int> DiffuseReference(cDIB& dib, int xRange, int yRange, int step,
                                  ReferenceRandom& rng) {
    // Without this a step of 0 or less would keep the loops below from ending.
    if (step < 1) step = 1;
    cDIB copy;
    CopyPicture(dib, copy);
    const int w = dib.Width(), h = dib.Height();
    std::vector<int> progress;
    for (int y = 0; y <= h - 1; y += step) {
        for (int x = 0; x <= w - 1; x += step) {
            // Both draws are taken even when a range is 0, and the horizontal one comes first.
            // Skipping or swapping them would change every later pixel.
            const float r1 = rng.Next();
            const float r2 = rng.Next();
            // The target lies in x - xRange .. x + xRange, and halves go to the even neighbour
            // under the default rounding mode. 2.0 makes the product a double, so doubling a large
            // range cannot overflow an int. A negative range gives the same span mirrored: -3
            // yields x + 3 - 6 r1.
            int sx = int(std::nearbyint(x + r1 * (2.0 * xRange) - xRange));
            if (sx < 1) sx = 0;
            if (sx > w - 1) sx = w - 1;
            int sy = int(std::nearbyint(y + r2 * (2.0 * yRange) - yRange));
            if (sy < 1) sy = 0;
            if (sy > h - 1) sy = h - 1;
            std::uint8_t* to = dib.lpBits() + 4 * (y * w + x);
            const std::uint8_t* from = copy.lpBits() + 4 * (sy * w + sx);
            // The reserved byte is not copied, so it stays with its place in the picture.
            for (int c = 0; c < 3; ++c) to[c] = from[c];
        }
        // Progress carries the row number itself, so with step 2 the values are 0, 2, 4 and so on.
        progress.push_back(y);
    }
    return progress;
}

void ExpectDiffuseAsReference(int xRange, int yRange, int step,
                              const std::vector<std::pair<int, int>>& sizes) {
    SCOPED_TRACE("Diffuse(" + std::to_string(xRange) + ", " + std::to_string(yRange) + ", " +
                 std::to_string(step) + ")");
    // Shared by both lambdas below. ExpectSameAsReference calls the reference before the filter,
    // so rng is loaded from the program's state while that is still untouched, and by the time the
    // filter returns it holds the state to expect.
    ReferenceRandom rng{0};
    ExpectSameAsReference(
        [&](cDIBFilter& f, cDIB& dib) {
            const bool ok = f.Diffuse(dib, xRange, yRange, step);
            EXPECT_EQ(mRandom::State(), rng.s) << "the sequence must stand where the loop left it";
            return ok;
        },
        [&](cDIB& dib) {
            rng.s = mRandom::State();
            return DiffuseReference(dib, xRange, yRange, step, rng);
        },
        sizes);
}

} // namespace

TEST(Diffuse, MatchesTheReferenceOnAwkwardSizes) {
    // A step below 1 is taken as 1.
    for (const auto& [x, y, s] : std::vector<std::tuple<int, int, int>>{{1, 1, 1},
                                                                        {0, 0, 1},
                                                                        {1, 0, 1},
                                                                        {0, 3, 2},
                                                                        {5, 3, 2},
                                                                        {100, 100, 1},
                                                                        {3, 7, 10},
                                                                        {2, 2, 0},
                                                                        {4, 1, -5},
                                                                        {-3, -2, 1}})
        ExpectDiffuseAsReference(x, y, s, AwkwardSizes());
}

TEST(Diffuse, ChunksWorkedInPlaceReadThePictureAsItWas) {
    // Vertical reaches from none through a chunk's border to beyond whole chunks.
    for (const auto& [x, y, s] : std::vector<std::tuple<int, int, int>>{
             {1, 1, 1}, {5, 0, 1}, {0, 5, 1}, {7, 40, 3}, {3, 150, 1}, {2, 700, 2}, {-3, -2, 4}})
        ExpectDiffuseAsReference(x, y, s, {{61, 2999}, {500, 333}});
}

TEST(Diffuse, HalvesRoundToEven) {
    cDIB image;
    ASSERT_TRUE(image.Create(2, 1, 0));
    image.Row(0)[0] = 0x00111111;
    image.Row(0)[1] = 0x00222222;
    MoveToDraw(3 << 22); // r1 = 0.75: sx = round(0 + 0.75 * 2 - 1) = round(0.5) = 0
    cDIB expected;
    CopyPicture(image, expected);
    // Taken after MoveToDraw and before the filter runs, since both of those move the program's
    // sequence.
    ReferenceRandom rng{mRandom::State()};
    DiffuseReference(expected, 1, 0, 1, rng);
    ASSERT_TRUE(cDIBFilter().Diffuse(image, 1, 0, 1));
    // Rounding the half up would have fetched 0x00222222 from the right-hand pixel. That pixel's
    // own result depends on later draws and is covered by the comparison with the reference.
    EXPECT_EQ(image.Row(0)[0], 0x00111111u);
    EXPECT_TRUE(SamePixels(image, expected));
}

TEST(Diffuse, ZeroRangesKeepThePixelsButStillDrawTwicePerPixel) {
    cDIB image, before;
    RandomPicture(image, 7, 4);
    CopyPicture(image, before);
    const std::uint32_t state = mRandom::State();
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    ASSERT_TRUE(f.Diffuse(image, 0, 0, 1));
    EXPECT_TRUE(SamePixels(image, before));
    // 7 x 4 pixels are 28 visits, hence 56 draws.
    EXPECT_EQ(mRandom::State(), mRandom::Advance(state, 2 * 28));
    EXPECT_EQ(rec.events, Events({0, 1, 2, 3}));
}

// With range 1 the target is round(x + 2 r1 - 1), which is x - 1, x or x + 1; at the picture's
// sides it is clamped back to x. The expected cell combines the neighbour's colour with the
// reserved byte of the place written to.
TEST(Diffuse, HorizontalRangeOneTakesItselfOrANeighbour) {
    cDIB image, before;
    RandomPicture(image, 40, 30);
    CopyPicture(image, before);
    ASSERT_TRUE(cDIBFilter().Diffuse(image, 1, 0, 1));
    int moved = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint32_t got = image.Row(y)[x];
            const std::uint32_t reserved = before.Row(y)[x] & 0xFF000000u;
            bool found = false;
            for (int dx = -1; dx <= 1; ++dx) {
                const int sx = x + dx;
                if (sx >= 0 && sx < 40)
                    found |= got == (reserved | (before.Row(y)[sx] & 0x00FFFFFFu));
            }
            EXPECT_TRUE(found) << x << ", " << y;
            moved += got != before.Row(y)[x];
        }
    // Every pixel may legitimately take itself, so the loop alone would accept a filter that does
    // nothing.
    EXPECT_GT(moved, 0);
}

TEST(Diffuse, RefusesAMissingImage) {
    cDIB none;
    const std::uint32_t state = mRandom::State();
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    EXPECT_FALSE(f.Diffuse(none, 1, 1, 1));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(mRandom::State(), state);
}

TEST(Diffuse, HugeRangesTakeFromTheCorners) {
    cDIB image, before;
    RandomPicture(image, 6, 5);
    CopyPicture(image, before);
    const std::uint32_t state = mRandom::State();
    // The lowest int is written as a difference because 2147483648 does not fit an int literal.
    ASSERT_TRUE(cDIBFilter().Diffuse(image, 2147483647, -2147483647 - 1, 1));
    EXPECT_EQ(mRandom::State(), mRandom::Advance(state, 60));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // Draws are 1 / 2^24 apart, so with a span of about 2^32 neighbouring targets lie
            // about 256 pixels apart. Practically every target therefore falls outside a 6 x 5
            // picture and is clamped to its first or last column and row. The 30 pixels still cost
            // 60 draws.
            bool corner = false;
            for (const int cy : {0, 4})
                for (const int cx : {0, 5})
                    corner |= (image.Row(y)[x] & 0x00FFFFFFu) == (before.Row(cy)[cx] & 0x00FFFFFFu);
            EXPECT_TRUE(corner) << x << ", " << y;
        }
}
