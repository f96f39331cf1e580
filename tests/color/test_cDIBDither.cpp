/*
 * Checks the colour reductions of cDIBDither, mostly by running them beside the slow versions in
 * mReference. Compare gives both sides their own copy of a picture, as the reductions overwrite
 * it, and wants equal pixels, indices and progress events with one thread and with all.
 * ForEachPicture supplies the pictures, each size in each kind. The remaining tests use small
 * pictures whose results can be worked out by hand, and calls that must be refused.
 */
#include "tests/color/mReference.h"

#include "image/mParallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace mTestPictures;

// Runs the fast reduction (with every thread count given) and the reference on copies of the
// same picture and demands the same pixels, indices and events.
void Compare(const cDIB& picture, const std::function<bool(cDIB&, cDIBDither&)>& fast,
             const std::function<void(cDIB&, cDIBDither&, std::vector<int>&)>& slow,
             const std::string& what) {
    cDIB expected;
    Copy(expected, picture);
    cDIBDither expectedIds;
    std::vector<int> expectedEvents;
    // The reference runs once; its result serves both thread settings below.
    slow(expected, expectedIds, expectedEvents);
    // One thread, and every thread.
    for (int run = 0; run < 2; ++run) {
        const int threads = run == 0 ? 1 : mParallel::ThreadCount();
        const int saved = mParallel::ThreadCount();
        mParallel::SetThreadCount(threads);
        cDIB dib;
        Copy(dib, picture);
        cDIBDither ids;
        cEventRecorder recorder;
        ids.SetProgressListener(&recorder);
        const bool ok = fast(dib, ids);
        // The thread count is shared by the whole process, so it is put back before the first
        // ASSERT, which leaves the function on failure. The second run also relies on this to read
        // the full count again.
        mParallel::SetThreadCount(saved);
        ASSERT_TRUE(ok) << what;
        ASSERT_TRUE(SamePixels(dib, expected)) << what << ", " << threads << " threads";
        ASSERT_EQ(ids.PalIDBpp(), expectedIds.PalIDBpp()) << what;
        ASSERT_EQ(ids.PalID(), expectedIds.PalID()) << what << ", " << threads << " threads";
        ASSERT_EQ(recorder.events, expectedEvents) << what << ", " << threads << " threads";
    }
}

template <class Body> void ForEachPicture(const Body& body) {
    // Each of the 36 pictures gets its own seed, from 100 to 135. The counter starts afresh in
    // every call, so all tests see the same pictures.
    std::uint32_t seed = 100;
    for (auto [w, h] : Sizes())
        for (Kind kind : Kinds()) {
            cDIB dib;
            Make(dib, w, h, kind, seed++);
            body(dib, Describe(w, h, kind));
        }
}

} // namespace

TEST(cDIBDither, ColorPaletteMatchesReference) {
    std::vector<std::pair<std::string, cDIBPal>> palettes(5);
    palettes[0].first = "EGA";
    palettes[0].second.CreateEGA();
    palettes[1].first = "websafe";
    palettes[1].second.CreateWebsafe();
    palettes[2].first = "halftone";
    palettes[2].second.CreateHalftone();
    palettes[3].first = "black and white";
    palettes[3].second.CreateBlackAndWhite();
    palettes[4].first = "greys";
    palettes[4].second.CreateGreys_016();
    // Five palettes, with and without diffusion, make ten comparisons for each picture. The
    // description handed on names the picture, palette and mode, since a failure inside Compare
    // would not show them.
    ForEachPicture([&](const cDIB& picture, const std::string& name) {
        for (const auto& [palName, pal] : palettes)
            for (bool diffuse : {true, false})
                Compare(
                    picture,
                    [&](cDIB& d, cDIBDither& t) { return t.DitherToColorPalette(d, pal, diffuse); },
                    [&](cDIB& d, cDIBDither& t, std::vector<int>& e) {
                        mReference::DitherToColorPalette(d, pal, diffuse, t, e);
                    },
                    name + ", " + palName + (diffuse ? ", diffused" : ""));
    });
}

TEST(cDIBDither, GreyPaletteMatchesReference) {
    cDIBPal pals[3];
    pals[0].CreateBlackAndWhite();
    pals[1].CreateGreys_016();
    pals[2].CreateGreys_256();
    // The reference receives only the number of entries and works out the grey levels itself, so
    // the fast version must arrive at evenly spaced greys from black to white.
    ForEachPicture([&](const cDIB& picture, const std::string& name) {
        for (const cDIBPal& pal : pals)
            for (bool diffuse : {true, false})
                Compare(
                    picture,
                    [&](cDIB& d, cDIBDither& t) { return t.DitherToGreyPalette(d, pal, diffuse); },
                    [&](cDIB& d, cDIBDither& t, std::vector<int>& e) {
                        mReference::DitherToGreyPalette(d, pal.Count(), diffuse, t, e);
                    },
                    name + ", " + std::to_string(pal.Count()) + " greys" +
                        (diffuse ? ", diffused" : ""));
    });
}

TEST(cDIBDither, BlackAndWhiteMatchesReference) {
    ForEachPicture([&](const cDIB& picture, const std::string& name) {
        // The weight divides ten times the carried error: 16 applies less than the whole error, 7
        // somewhat more, and 1 ten times as much, which drives many values into the clamp.
        for (int weight : {16, 1, 7})
            Compare(
                picture, [&](cDIB& d, cDIBDither& t) { return t.DitherToBlackAndWhite(d, weight); },
                [&](cDIB& d, cDIBDither& t, std::vector<int>& e) {
                    mReference::DitherToBlackAndWhite(d, weight, t, e);
                },
                name + ", weight " + std::to_string(weight));
    });
}

TEST(cDIBDither, OnePixelStoresOneIndexAndPassesNothing) {
    cDIBPal grey16, ega;
    grey16.CreateGreys_016();
    ega.CreateEGA();
    struct Case {
        std::string name;
        std::function<bool(cDIB&, cDIBDither&)> run;
        std::vector<int> events;
        std::uint32_t pixel;
        int index;
    };
    // The one pixel is grey 80 in each case. Black and white reports twice for its single row, at
    // 0.5 rounded to 0 and at 1, while the palette reductions report the row number once.
    const std::vector<Case> cases = {
        {"black and white",
         [](cDIB& d, cDIBDither& t) { return t.DitherToBlackAndWhite(d, 16); },
         {0, 1, -1},
         0x00FFFFFF,
         1}, // a pixel at the mean is white
        {"16 greys",
         [&](cDIB& d, cDIBDither& t) { return t.DitherToGreyPalette(d, grey16, true); },
         {0, -1},
         0x00555555,
         5}, // grey 80 -> 85

        {"EGA",
         [&](cDIB& d, cDIBDither& t) { return t.DitherToColorPalette(d, ega, true); },
         {0, -1},
         0x00808080,
         8}, // level 85 is nearest to the 128 grey
    };
    for (const Case& c : cases) {
        cDIB dib;
        dib.Create(1, 1, 0x00505050);
        cDIBDither ids;
        cEventRecorder rec;
        ids.SetProgressListener(&rec);
        ASSERT_TRUE(c.run(dib, ids)) << c.name;
        EXPECT_EQ(rec.events, c.events) << c.name;
        EXPECT_EQ(dib.Row(0)[0], c.pixel) << c.name;
        EXPECT_EQ(ids.IndexAt(0, 0), c.index) << c.name;
        // Index rows are filled up to a multiple of 4 bytes, so even a single index of 1 bit takes
        // 4.
        EXPECT_EQ(ids.PalIDStride(), 4) << c.name;
    }
}

TEST(cDIBDither, Grey100StaysAt256AndBecomes102At16) {
    cDIB dib;
    dib.Create(9, 4, 0x00646464);
    cDIBPal pal;
    pal.CreateGreys_256();
    cDIBDither ids;
    // With 256 greys each level is its own entry, so the picture is unchanged and can serve as
    // input for the 16 greys below.
    ASSERT_TRUE(ids.DitherToGreyPalette(dib, pal, false));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(dib.Row(y)[x], 0x00646464u);
            ASSERT_EQ(ids.IndexAt(x, y), 100);
        }
    pal.CreateGreys_016();
    // 100 / 17 = 5.9 gives index 6 and level 102. The error of -2 is large enough to be passed on,
    // but its largest share, -14 / 16, truncates to 0, so each pixel still reads 100 when its turn
    // comes.
    ASSERT_TRUE(ids.DitherToGreyPalette(dib, pal, true));
    EXPECT_EQ(ids.PalIDStride(), 8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(dib.Row(y)[x], 0x00666666u) << x << "," << y;
            ASSERT_EQ(ids.IndexAt(x, y), 6);
        }
}

// The mean of a flat grey 128 is 128, and a value equal to the threshold is white. The second
// pixel then gets -127 * 8 / 42 = -24, scaled by 10 / 16 to -15, and 128 - 15 = 113 is below the
// threshold.
TEST(cDIBDither, BlackAndWhiteAtMeanBrightnessStartsWhite) {
    cDIB dib;
    dib.Create(6, 6, 0x00808080);
    cDIBDither ids;
    ASSERT_TRUE(ids.DitherToBlackAndWhite(dib, 16));
    EXPECT_EQ(dib.Row(0)[0], 0x00FFFFFFu);
    EXPECT_EQ(ids.IndexAt(0, 0), 1);
    EXPECT_EQ(dib.Row(0)[1], 0u); // the error of -127 darkens the next pixels
    int white = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) white += ids.IndexAt(x, y);
    // An average grey has to come out as a mixture, neither all black nor all white.
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 36);
}

TEST(cDIBDither, FourBitRowsPackEvenPixelHigh) {
    cDIB dib;
    dib.Create(17, 1, 0);
    // The multiplication copies the grey into blue, green and red. Greys run from 0 to 240 in
    // steps of 15.
    for (int x = 0; x < 17; ++x) dib.Row(0)[x] = std::uint32_t(x * 15) * 0x010101u;
    cDIBPal pal;
    pal.CreateGreys_016();
    cDIBDither ids;
    ASSERT_TRUE(ids.DitherToGreyPalette(dib, pal, false));
    // 17 indices of 4 bits need 9 bytes, filled up to 12. The last pixel has an even x and so sits
    // in the high half of byte 8; the unused half and the filling bytes must be 0.
    ASSERT_EQ(ids.PalIDStride(), 12);
    const std::uint8_t* row = ids.PalIDPtr();
    EXPECT_EQ(row[8] >> 4, 14);  // pixel 16: grey 240, 240 / 17 = 14.1
    EXPECT_EQ(row[8] & 0x0F, 0); // no pixel 17
    EXPECT_EQ(row[9] | row[10] | row[11], 0);
}

TEST(cDIBDither, RefusesWithoutImageOrUsablePalette) {
    cDIB none, dib;
    dib.Create(3, 3, 0x00123456);
    cDIBPal ega, empty, odd;
    ega.CreateEGA();
    // 100 entries match none of the usable counts 2, 16 and 256, so it is the count that gets this
    // palette refused, its lookup having been rebuilt.
    odd.InitializePalette(100);
    odd.RebuildLookup();
    cDIBDither ids;
    cEventRecorder rec;
    ids.SetProgressListener(&rec);
    EXPECT_FALSE(ids.DitherToColorPalette(none, ega, true));
    EXPECT_FALSE(ids.DitherToColorPalette(dib, empty, true));
    EXPECT_FALSE(ids.DitherToColorPalette(dib, odd, true));
    EXPECT_FALSE(ids.DitherToGreyPalette(none, ega, true));
    EXPECT_FALSE(ids.DitherToGreyPalette(dib, odd, false));
    EXPECT_FALSE(ids.DitherToBlackAndWhite(none, 16));
    EXPECT_FALSE(ids.DitherToBlackAndWhite(dib, 0));
    ids.DitherToTrueColor(none);
    // A refused call reports nothing, not even the closing -1, and leaves the picture as it was.
    EXPECT_TRUE(rec.events.empty());
    // Create takes red in the low byte while a stored pixel has blue there, so 0x00123456 reads
    // back as 0x00563412.
    EXPECT_EQ(dib.Row(1)[1], 0x00563412u);
    EXPECT_EQ(cDIBDither::CountColors(none), 0);
}

TEST(cDIBDither, TrueColorOnlyRunsTheProgress) {
    cDIB dib;
    dib.Create(2, 3, 0x00123456);
    cDIBDither ids;
    cEventRecorder rec;
    ids.SetProgressListener(&rec);
    ids.DitherToTrueColor(dib);
    // The numbers run from 0 up to and including the height of 3, unlike the palette reductions,
    // which stop at the last row.
    EXPECT_EQ(rec.events, (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(dib.Row(2)[1], 0x00563412u);
}

TEST(cDIBDither, CountColors) {
    cDIB dib;
    dib.Create(256, 256, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            dib.Row(y)[x] = std::uint32_t(x) << 16 | std::uint32_t(y) << 8;
    EXPECT_EQ(cDIBDither::CountColors(dib), 65536); // only 256 (red, blue) pairs
    // Red and blue from x and y: 65536 pairs, so counting stops at pixel 32767 (x 255, y 127).
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) dib.Row(y)[x] = std::uint32_t(x) << 16 | std::uint32_t(y);
    EXPECT_EQ(cDIBDither::CountColors(dib), 32767);
    EXPECT_EQ(cDIBDither::CountColors(dib), mReference::CountColors(dib));
    ForEachPicture([&](const cDIB& picture, const std::string& name) {
        EXPECT_EQ(cDIBDither::CountColors(picture), mReference::CountColors(picture)) << name;
    });
    // Random colours, many of them repeated later: a lower bound that depends on the order.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{300, 200}, {1000, 77}}) {
        cDIB noise;
        Make(noise, w, h, Kind::Noise, 9);
        // The lower half repeats the upper, so at least half of the pixels add no new colour. With
        // 77 rows the last one copies row 38, which by then is itself a copy of row 0.
        for (int y = h / 2; y < h; ++y)
            for (int x = 0; x < w; ++x) noise.Row(y)[x] = noise.Row(y - h / 2)[x];
        const std::int32_t expected = mReference::CountColors(noise);
        for (int threads : {1, mParallel::ThreadCount()}) {
            // EXPECT carries on after a failure, so the line restoring the thread count is reached
            // either way.
            const int saved = mParallel::ThreadCount();
            mParallel::SetThreadCount(threads);
            EXPECT_EQ(cDIBDither::CountColors(noise), expected) << w << "x" << h;
            mParallel::SetThreadCount(saved);
        }
        EXPECT_LT(expected, w * h);
    }
}

TEST(cDIBDither, ColorPaletteFilledInPlaceIsLookedUpByItsEntries) {
    // As a loaded palette picture leaves it: entries written in place over an older table,
    // whose lookup is stale.
    cDIBPal ega, inPlace;
    ega.CreateEGA();
    inPlace.CreateGreys_016();
    // Overwrites the 16 entries of 4 bytes with the EGA colours and calls no RebuildLookup, so the
    // lookup still belongs to the greys. Equal results below show that the reduction goes by the
    // entries.
    std::copy_n(ega.PalettePtr(), 16 * 4, inPlace.InitializePalette(16));
    cDIB a, b;
    Make(a, 37, 23, Kind::Smooth, 3);
    Copy(b, a);
    cDIBDither ia, ib;
    ASSERT_TRUE(ia.DitherToColorPalette(a, ega, true));
    ASSERT_TRUE(ib.DitherToColorPalette(b, inPlace, true));
    EXPECT_TRUE(SamePixels(a, b));
    EXPECT_EQ(ia.PalID(), ib.PalID());
}
