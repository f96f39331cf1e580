/*
 * Checks that Noise adds one random offset to all three colour channels of each visited pixel and
 * uses exactly one draw for it. A sequential reference works from its own copy of the random
 * state, and ExpectSameAsReference compares pixels and progress on one thread and on all. The
 * state left behind is compared as well, so work split into bands must still match the order of
 * the plain loop. Small pictures then fix rounding, skipped pixels, refusals and extreme
 * arguments.
 */
#include "filters/cDIBFilter.h"
#include "filters/mRandom.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TestImages;

namespace {

int Clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Noise as written: one draw per visited pixel, rows then columns, the same e for B, G, R.
std::vector<int> NoiseReference(cDIB& dib, int level, int step, ReferenceRandom& rng) {
    std::vector<int> progress;
    // Unlike the Diffuse reference this one does not correct the step, so callers must pass at
    // least 1 or the loop does not end.
    for (int y = 0; y <= dib.Height() - 1; y += step) {
        for (int x = 0; x <= dib.Width() - 1; x += step) {
            const float r = rng.Next();
            // The offset lies in -level .. level: level 5 and r = 0.75 give 7.5 - 5 = 2.5, which
            // rounds to 2. A negative level mirrors the span.
            const int e = int(std::nearbyint(r * (2.0 * level) - level));
            std::uint8_t* px = dib.lpBits() + 4 * (y * dib.Width() + x);
            // Clamping is per channel, so the differences between channels survive only while none
            // of them reaches 0 or 255.
            for (int c = 0; c < 3; ++c) px[c] = std::uint8_t(Clamp(px[c] + e));
        }
        progress.push_back(y);
    }
    return progress;
}

void ExpectNoiseAsReference(int level, int step, const std::vector<std::pair<int, int>>& sizes) {
    SCOPED_TRACE("Noise(" + std::to_string(level) + ", " + std::to_string(step) + ")");
    // The reference lambda runs before the filter and loads this from the untouched program state;
    // after the filter it is the state to expect.
    ReferenceRandom rng{0};
    ExpectSameAsReference(
        [&](cDIBFilter& f, cDIB& dib) {
            const bool ok = f.Noise(dib, level, step);
            EXPECT_EQ(mRandom::State(), rng.s) << "the sequence must stand where the loop left it";
            return ok;
        },
        [&](cDIB& dib) {
            rng.s = mRandom::State();
            return NoiseReference(dib, level, step, rng);
        },
        sizes);
}

} // namespace

TEST(Noise, MatchesTheReferenceOnAwkwardSizes) {
    // Level 1000 drives most channels to 0 or 255, and step 10 visits a single pixel in the
    // pictures smaller than that.
    for (const auto& [level, step] : std::vector<std::pair<int, int>>{
             {5, 1}, {0, 1}, {1, 1}, {200, 1}, {37, 2}, {100, 3}, {255, 10}, {-40, 1}, {1000, 2}})
        ExpectNoiseAsReference(level, step, AwkwardSizes());
}

TEST(Noise, BandsStartWhereTheSequentialLoopIs) {
    // Tall pictures give many bands; odd widths and steps put grid rows across band edges.
    for (const auto& [level, step] : std::vector<std::pair<int, int>>{{5, 1}, {120, 3}, {60, 7}})
        ExpectNoiseAsReference(level, step, {{61, 2999}, {500, 333}});
}

TEST(Noise, StepTwoChangesOnlyEvenPixelsAndReportsEvenRows) {
    cDIB image, before;
    RandomPicture(image, 9, 7);
    CopyPicture(image, before);
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    ASSERT_TRUE(f.Noise(image, 200, 2));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            if (x % 2 || y % 2) {
                EXPECT_EQ(image.Row(y)[x], before.Row(y)[x]) << x << ", " << y;
            }
    EXPECT_EQ(rec.events, Events({0, 2, 4, 6}));
}

TEST(Noise, HalvesRoundToEven) {
    cDIB image;
    ASSERT_TRUE(image.Create(1, 1, 0x00646464));
    MoveToDraw(3 << 22); // r = 0.75: e = round(0.75 * 2 - 1) = round(0.5) = 0
    ASSERT_TRUE(cDIBFilter().Noise(image, 1, 1));
    // Rounding halves up or away from zero would give 0x65 here. The second draw rules out
    // truncation, which would turn -1.5 into -1 and leave 0x63.
    EXPECT_EQ(image.Row(0)[0], 0x00646464u);
    MoveToDraw(1 << 22); // r = 0.25: e = round(0.25 * 6 - 3) = round(-1.5) = -2
    ASSERT_TRUE(cDIBFilter().Noise(image, 3, 1));
    EXPECT_EQ(image.Row(0)[0], 0x00626262u);
}

TEST(Noise, LevelZeroKeepsThePixelsButStillDraws) {
    cDIB image, before;
    RandomPicture(image, 10, 5);
    CopyPicture(image, before);
    const std::uint32_t state = mRandom::State();
    ASSERT_TRUE(cDIBFilter().Noise(image, 0, 3)); // 4 columns x 2 rows visited
    EXPECT_TRUE(SamePixels(image, before));
    EXPECT_EQ(mRandom::State(), mRandom::Advance(state, 8));
}

TEST(Noise, RefusesAStepThatNeverEndsAndAMissingImage) {
    cDIB image, before, none;
    RandomPicture(image, 4, 4);
    CopyPicture(image, before);
    const std::uint32_t state = mRandom::State();
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    // A step below 1 is refused here, whereas Diffuse takes it as 1. One recorder serves all three
    // calls since none may report anything, and the random state must not move either.
    EXPECT_FALSE(f.Noise(image, 5, 0));
    EXPECT_FALSE(f.Noise(image, 5, -2));
    EXPECT_FALSE(f.Noise(none, 5, 1));
    EXPECT_TRUE(SamePixels(image, before));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(mRandom::State(), state);
}

TEST(Noise, HugeLevelsAndStepsStayWithinRange) {
    cDIB image;
    RandomPicture(image, 5, 5);
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    const std::uint32_t state = mRandom::State();
    // The step exceeds both sides, so only pixel (0, 0) is visited, for one draw and one progress
    // value of 0. The second call visits all 25 pixels. Draw counts and events are compared, not
    // the pixel values.
    ASSERT_TRUE(f.Noise(image, 2147483647, 2147483647)); // one pixel visited
    ASSERT_TRUE(f.Noise(image, -2147483647 - 1, 1));
    EXPECT_EQ(mRandom::State(), mRandom::Advance(state, 1 + 25));
    EXPECT_EQ(rec.events,
              (std::vector<int>{0, ProgressRecorder::kEnd, 0, 1, 2, 3, 4, ProgressRecorder::kEnd}));
}
