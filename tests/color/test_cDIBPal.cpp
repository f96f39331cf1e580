/*
 * Checks cDIBPal's fixed tables against hand-written entries, and its nearest-entry search and
 * octree palettes against the slower plain routines of mReference. The helpers read entries out as
 * red, green, blue triples and turn a list of cells, top row first, into a cDIB, whose row 0 is
 * the bottom row. Pictures for the sampled and octree palettes are built so that position or pixel
 * count alone decides which entry a colour gets. Generated input starts from fixed seeds, so a
 * failing case comes back on the next run.
 */
#include "tests/color/mReference.h"

#include "image/mParallel.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

using Rgb = std::tuple<int, int, int>;

Rgb Entry(const cDIBPal& pal, int i) {
    return {pal.rgbR(i), pal.rgbG(i), pal.rgbB(i)};
}

// Looks only at the indexes listed, so callers assert Count() first, which also keeps those
// indexes in range.
void ExpectEntries(const cDIBPal& pal, const std::vector<std::pair<int, Rgb>>& expected) {
    for (const auto& [i, rgb] : expected) EXPECT_EQ(Entry(pal, i), rgb) << "entry " << i;
}

// Needs at least w * h cells. Cell i lands in row h - 1 - i / w: in an 8 x 8 picture cell 8 starts
// the second row from the top, which is Row(6). A failed ASSERT leaves this helper only, not the
// calling test.
void FillTopDown(cDIB& dib, int w, int h, const std::vector<std::uint32_t>& cells) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    for (int i = 0; i < w * h; ++i) dib.Row(h - 1 - i / w)[i % w] = cells[i];
}

} // namespace

// One palette object is refilled throughout, so each Create call must also replace the count and
// entries left by the one before, going from 256 down to 16 and back up.
TEST(cDIBPal, FixedTablesHoldTheirEntries) {
    cDIBPal pal;
    pal.CreateWebsafe();
    ASSERT_EQ(pal.Count(), 256);
    // Red runs fastest, in steps of 51. Entries 8 to 11 are the reds 51 to 204; pure red is a
    // corner and is skipped, so 12 is already green 51. The 216 cube colours less 8 corners fill
    // 208 entries, and the grey ramp in steps of 8 starts at 216.
    ExpectEntries(pal, {{0, {0, 0, 0}},
                        {7, {192, 192, 192}},
                        {8, {51, 0, 0}},
                        {9, {102, 0, 0}},
                        {12, {0, 51, 0}},
                        {13, {51, 51, 0}},
                        {215, {204, 255, 255}},
                        {216, {0, 0, 0}},
                        {217, {8, 8, 8}},
                        {247, {248, 248, 248}},
                        {248, {128, 128, 128}},
                        {255, {255, 255, 255}}});
    // The cube without its corners fills 8 .. 215 with no repeat of a system colour.
    for (int i = 8; i <= 215; ++i)
        for (int j = 0; j < 8; ++j) EXPECT_NE(Entry(pal, i), Entry(pal, j)) << i;
    pal.CreateHalftone();
    ASSERT_EQ(pal.Count(), 256);
    // Five levels per component give the strides 1, 5 and 25, so 64 grey sits at 1 + 5 + 25 = 31
    // and white at 4 + 20 + 100 = 124. The entries checked past the cube are black.
    ExpectEntries(pal, {{1, {64, 0, 0}},
                        {5, {0, 64, 0}},
                        {25, {0, 0, 64}},
                        {31, {64, 64, 64}},
                        {124, {255, 255, 255}},
                        {125, {0, 0, 0}},
                        {255, {0, 0, 0}}});
    pal.CreateEGA();
    ASSERT_EQ(pal.Count(), 16);
    ExpectEntries(pal,
                  {{1, {128, 0, 0}}, {4, {0, 0, 128}}, {7, {192, 192, 192}}, {14, {0, 255, 255}}});
    EXPECT_FALSE(pal.IsGreyScale());
    pal.CreateGreys_016();
    ASSERT_EQ(pal.Count(), 16);
    ExpectEntries(pal, {{0, {0, 0, 0}}, {6, {102, 102, 102}}, {15, {255, 255, 255}}});
    EXPECT_TRUE(pal.IsGreyScale());
    pal.CreateGreys_256();
    ASSERT_EQ(pal.Count(), 256);
    ExpectEntries(pal, {{0, {0, 0, 0}}, {100, {100, 100, 100}}, {255, {255, 255, 255}}});
    pal.CreateBlackAndWhite();
    ASSERT_EQ(pal.Count(), 2);
    ExpectEntries(pal, {{0, {0, 0, 0}}, {1, {255, 255, 255}}});
    EXPECT_TRUE(pal.IsGreyScale());
    for (int i = 0; i < pal.Count(); ++i) EXPECT_EQ(pal.PalettePtr()[i * 4 + 3], 0);
    pal.Clear();
    // The black and white table just answered true, so Clear must not leave that answer standing.
    EXPECT_FALSE(pal.IsGreyScale());
}

TEST(cDIBPal, NearestIndexMatchesPlainSearchLowestIndexOnTies) {
    std::uint32_t s = 7;
    // Takes the top eight bits, because the low bits of a generator modulo 2^32 repeat after short
    // periods.
    auto next = [&] { return (s = 1664525u * s + 1013904223u) >> 24; };
    for (int count : {2, 16, 256, 100}) {
        cDIBPal pal;
        // Components are 0, 85, 170 or 255, which makes only 64 colours, so the palette of 256 is
        // bound to hold repeats.
        std::uint8_t* e = pal.InitializePalette(count);
        // Few levels so that ties and duplicate entries are common.
        for (int i = 0; i < count * 4; ++i)
            e[i] = (i % 4 == 3) ? 0 : std::uint8_t((next() % 4) * 85);
        // The entries were written straight through the pointer, so the lookup is rebuilt before
        // the first search.
        pal.RebuildLookup();
        for (int r = 0; r < 256; r += 5)
            for (int g = 0; g < 256; g += 7)
                for (int b = 0; b < 256; b += 11)
                    ASSERT_EQ(pal.GetNearestPaletteIndex(r, g, b),
                              mReference::Nearest(pal, r, g, b))
                        << count << " entries, colour " << r << "," << g << "," << b;
    }
}

TEST(cDIBPal, ClosestColorGivesEntryAndItsColour) {
    cDIBPal pal;
    pal.CreateEGA();
    std::uint8_t r, g, b, i;
    // Entry 9 is 55, 10 and 10 away, 3225 squared; the dark red of entry 1 is 72, 10 and 10 away,
    // 5384 squared.
    pal.ClosestColor(200, 10, 10, r, g, b, i);
    EXPECT_EQ(int(i), 9);
    EXPECT_EQ(Rgb(r, g, b), Rgb(255, 0, 0));
    pal.ClosestColor(160, 160, 160, r, g, b, i); // as near to 128 grey as to 192 grey: lower index
    EXPECT_EQ(int(i), 7);
    pal.ClosestColor(64, 64, 64, r, g, b, i); // 0 and 8 at the same distance
    EXPECT_EQ(int(i), 0);
}

TEST(cDIBPal, FastOptimalTakesTheShrunkPixelsInMemoryOrder) {
    cDIB dib;
    std::vector<std::uint32_t> cells(8 * 8);
    // Cell i holds blue i, green 2i and red 3i. The largest component is 189, so nothing carries
    // into the next byte and each entry names its source cell.
    for (int i = 0; i < 64; ++i) cells[i] = std::uint32_t(i) * 0x030201;
    FillTopDown(dib, 8, 8, cells);
    cDIBPal pal;
    pal.CreateFastOptimal_016(dib);
    ASSERT_EQ(pal.Count(), 16);
    // Entry 0 is the bottom-left sample: source column 1, source row 7 from the top.
    for (int k = 0; k < 16; ++k) {
        // Each sample stands for 2 x 2 pixels. k = 5 gives sx = 3 and sy = 5, which is cell 43; k
        // = 0 gives cell 57.
        const int sx = 2 * (k % 4) + 1, sy = 7 - 2 * (k / 4);
        const std::uint32_t c = cells[sy * 8 + sx];
        EXPECT_EQ(Entry(pal, k), Rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)) << k;
    }
    pal.CreateFastOptimal_256(dib); // enlarged: 16 x 16 samples of 8 x 8
    ASSERT_EQ(pal.Count(), 256);
    // When enlarging, the first sample falls on the bottom-left pixel itself, cell 56, not one
    // column in as above.
    const std::uint32_t c = cells[7 * 8 + 0];
    EXPECT_EQ(Entry(pal, 0), Rgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    cDIB none;
    // An empty picture still yields a full-sized palette; the count falling from 256 to 16 shows
    // that the call took effect.
    pal.CreateFastOptimal_016(none);
    ASSERT_EQ(pal.Count(), 16);
    EXPECT_EQ(Entry(pal, 15), Rgb(0, 0, 0));
}

// Entry 0 is black though the picture has no black pixel, and the 254 entries left over are black
// too.
TEST(cDIBPal, OptimalOfOneColourIsThatColourAfterBlack) {
    cDIB dib;
    dib.Create(7, 5, 0x00336699); // red 0x99, green 0x66, blue 0x33
    cDIBPal pal;
    pal.CreateOptimal(dib, 256, 8, 1, 1, 1);
    ASSERT_EQ(pal.Count(), 256);
    EXPECT_EQ(Entry(pal, 0), Rgb(0, 0, 0));
    EXPECT_EQ(Entry(pal, 1), Rgb(0x99, 0x66, 0x33));
    for (int i = 2; i < 256; ++i) ASSERT_EQ(Entry(pal, i), Rgb(0, 0, 0)) << i;
}

TEST(cDIBPal, OptimalOrdersByFrequency) {
    // 20 blue, 30 green, 50 red, blue first in memory order: frequency decides, not order.
    cDIB dib;
    dib.Create(10, 10, 0);
    for (int i = 0; i < 100; ++i)
        dib.Row(i / 10)[i % 10] = i < 20 ? 0x0000FF : i < 50 ? 0x00FF00 : 0xFF0000;
    cDIBPal pal;
    // Green has the largest weight here, yet red must come first with its 50 pixels.
    pal.CreateOptimal(dib, 16, 8, 0.36f, 0.436f, 0.341f);
    ASSERT_EQ(pal.Count(), 16);
    EXPECT_EQ(Entry(pal, 0), Rgb(0, 0, 0));
    EXPECT_EQ(Entry(pal, 1), Rgb(255, 0, 0));
    EXPECT_EQ(Entry(pal, 2), Rgb(0, 255, 0));
    EXPECT_EQ(Entry(pal, 3), Rgb(0, 0, 255));
    for (int i = 4; i < 16; ++i) EXPECT_EQ(Entry(pal, i), Rgb(0, 0, 0)) << i;
}

TEST(cDIBPal, OptimalRefusesWhatItCannotBuild) {
    cDIBPal pal;
    pal.CreateEGA();
    cDIB none, dib;
    dib.Create(2, 2, 0x00FFFFFF);
    // Each call breaks one limit: no picture, too few entries, no levels, too many levels. The
    // white picture would put white in entry 1, so finding the EGA dark red there shows that
    // nothing was rebuilt, which the count of 16 alone could not.
    pal.CreateOptimal(none, 16, 8, 1, 1, 1);
    pal.CreateOptimal(dib, 8, 8, 1, 1, 1);
    pal.CreateOptimal(dib, 16, 0, 1, 1, 1);
    pal.CreateOptimal(dib, 16, 9, 1, 1, 1);
    EXPECT_EQ(pal.Count(), 16);
    EXPECT_EQ(Entry(pal, 1), Rgb(128, 0, 0));
}

TEST(cDIBPal, OptimalMatchesTheStepByStepOctree) {
    using namespace mTestPictures;
    struct Setting {
        int size, levels;
        float r, g, b;
    };
    // Covers the edges of what is accepted: 9 entries, where 8 are refused, and both 1 and 8
    // levels. The weights are varied as well, including one above 1.
    const Setting settings[] = {{16, 8, 0.36f, 0.436f, 0.341f},
                                {256, 8, 1, 1, 1},
                                {16, 3, 1, 1, 1},
                                {9, 8, 1.7f, 0.5f, 1.0f},
                                {256, 1, 1, 1, 1}};
    std::vector<std::pair<int, int>> sizes = Sizes();
    sizes.push_back({150, 150}); // the sample the menu builds from, with many nodes recycled
    std::uint32_t seed = 1;
    for (auto [w, h] : sizes)
        for (Kind kind : Kinds())
            for (const Setting& s : settings) {
                cDIB dib;
                // The seed moves on with every setting, so each one is tried on its own picture.
                Make(dib, w, h, kind, seed++);
                cDIBPal fast, slow;
                fast.CreateOptimal(dib, s.size, std::uint8_t(s.levels), s.r, s.g, s.b);
                mReference::CreateOptimal(slow, dib, s.size, s.levels, s.r, s.g, s.b);
                ASSERT_EQ(fast.Count(), s.size);
                for (int i = 0; i < s.size; ++i)
                    ASSERT_EQ(Entry(fast, i), Entry(slow, i))
                        << Describe(w, h, kind) << ", " << s.size << " entries, " << s.levels
                        << " levels: entry " << i;
            }
}
