// The eight turns: their composition, cDIB::Orientation's and the EXIF orientations as turns,
// and which turns the MCU grid lets through without trimming.
#include "image/cDIB.h"
#include "io/mJpegTransform.h"
#include "io/mMetadata.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mJpegTransform::Turn;

// Listed by hand, so a new Turn joins the pair test below when it is added here.
constexpr Turn kTurns[] = {Turn::None,       Turn::FlipH, Turn::FlipV,  Turn::Transpose,
                           Turn::Transverse, Turn::Rot90, Turn::Rot180, Turn::Rot270};

// A W x H grid of distinct cells, rows from the top.
struct cGrid {
    int W, H;
    // Row by row from the top, W * H entries; At indexes it without a bounds check, so a wrong
    // source cell in Apply would read outside the vector.
    std::vector<int> Cells;
    int At(int x, int y) const { return Cells[std::size_t(y * W + x)]; }
    // Compares the sides as well as the cells, so a 3 x 2 grid never equals a 2 x 3 one with the
    // same numbers.
    bool operator==(const cGrid&) const = default;
};

// Numbered(3, 2) is 0 1 2 over 3 4 5. Distinct cells and unequal sides make each of the eight
// turns give a different grid, so a mix-up can't pass unseen.
cGrid Numbered(int w, int h) {
    cGrid g{w, h, {}};
    for (int i = 0; i < w * h; ++i) g.Cells.push_back(i);
    return g;
}

// The turn by its definition: the cell that lands at (x, y) of the result.
cGrid Apply(const cGrid& g, Turn t) {
    // These four exchange the axes, so the result takes its width from the source's height.
    const bool swaps =
        t == Turn::Transpose || t == Turn::Transverse || t == Turn::Rot90 || t == Turn::Rot270;
    cGrid r{swaps ? g.H : g.W, swaps ? g.W : g.H, {}};
    for (int y = 0; y < r.H; ++y)
        for (int x = 0; x < r.W; ++x) {
            // The source cell for (x, y) of the result. It starts as the same place, so a case
            // sets just the coordinates that differ.
            int sx = x, sy = y;
            switch (t) {
            case Turn::None:
                break;
            case Turn::FlipH:
                sx = g.W - 1 - x;
                break;
            case Turn::FlipV:
                sy = g.H - 1 - y;
                break;
            case Turn::Transpose:
                sx = y, sy = x;
                break;
            case Turn::Transverse:
                sx = g.W - 1 - y, sy = g.H - 1 - x;
                break;
            case Turn::Rot90:
                // On the 3 x 2 grid, (0, 0) reads (0, 1), which is 3, and (1, 0) reads (0, 0),
                // which is 0; the whole result is 3 0 / 4 1 / 5 2.
                sx = y, sy = g.H - 1 - x;
                break; // left column becomes top row
            case Turn::Rot180:
                sx = g.W - 1 - x, sy = g.H - 1 - y;
                break;
            case Turn::Rot270:
                sx = g.W - 1 - y, sy = x;
                break;
            }
            r.Cells.push_back(g.At(sx, sy));
        }
    return r;
}

// Then(a, b) does a first, and the order matters: FlipH then Transpose gives 2 5 / 1 4 / 0 3,
// which is Rot270, while Transpose then FlipH gives Rot90. All 64 pairs are tried.
TEST(JpegTurns, ThenIsOneAfterTheOther) {
    const cGrid g = Numbered(3, 2);
    for (Turn a : kTurns)
        for (Turn b : kTurns)
            EXPECT_EQ(Apply(g, mJpegTransform::Then(a, b)), Apply(Apply(g, a), b))
                << int(a) << " then " << int(b);
}

TEST(JpegTurns, FromOrientationIsWhatTheImageDoes) {
    for (int i = 0; i < 8; ++i) {
        // The bits of i run through all eight combinations of the three flags.
        const bool r90 = i & 4, flipH = i & 2, flipV = i & 1;
        cDIB dib;
        ASSERT_TRUE(dib.Create(3, 2, 0));
        // cDIB keeps its bottom row at Row(0), so the picture's row y goes to Row(1 - y); the
        // cells then match Numbered(3, 2).
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) dib.Row(1 - y)[x] = std::uint32_t(y * 3 + x);
        dib.Orientation(r90, flipH, flipV);
        // The sides are asked for after the turn, as a quarter turn makes the 3 x 2 picture 2 x 3.
        cGrid seen{dib.Width(), dib.Height(), {}};
        for (int y = 0; y < dib.Height(); ++y)
            for (int x = 0; x < dib.Width(); ++x)
                seen.Cells.push_back(int(dib.Row(dib.Height() - 1 - y)[x]));
        EXPECT_EQ(seen, Apply(Numbered(3, 2), mJpegTransform::FromOrientation(r90, flipH, flipV)))
            << r90 << flipH << flipV;
    }
}

TEST(JpegTurns, UprightAgreesWithTheMetadataRule) {
    // 0 and 9 lie outside EXIF's 1 to 8, and 1 is already upright: none of them turns the picture.
    EXPECT_EQ(mJpegTransform::Upright(0), Turn::None);
    EXPECT_EQ(mJpegTransform::Upright(1), Turn::None);
    EXPECT_EQ(mJpegTransform::Upright(9), Turn::None);
    // One value is fixed outright, so the loop can't pass merely because both functions share a
    // mistake.
    EXPECT_EQ(mJpegTransform::Upright(6), Turn::Rot90);
    for (int o = 2; o <= 8; ++o) {
        bool r90 = false, flipH = false, flipV = false;
        ASSERT_TRUE(mMetadata::UprightTurn(o, r90, flipH, flipV));
        EXPECT_EQ(mJpegTransform::Upright(o), mJpegTransform::FromOrientation(r90, flipH, flipV))
            << o;
    }
}

TEST(JpegTurns, PartialBlocksStopTheTurnsThatMoveThem) {
    struct Case {
        int W, H;
        Turn T;
        bool Perfect;
        int TrimmedW, TrimmedH; // the sides after the turn with the trim
    };
    // With 16 x 16 blocks, 70 leaves 6 columns over and 50 leaves 2 rows. A partial edge may stay
    // right or bottom, or pass between the two, but can't come to the left or top. So Rot90 takes
    // 70 x 48 whole, while Rot270 mirrors the width and must trim 70 to 64, giving 48 x 64.
    const Case cases[] = {
        {64, 48, Turn::Rot90, true, 48, 64},       {70, 50, Turn::Transpose, true, 50, 70},
        {70, 50, Turn::None, true, 70, 50},        {70, 48, Turn::Rot90, true, 48, 70},
        {70, 48, Turn::Rot270, false, 48, 64},     {64, 50, Turn::Rot90, false, 48, 64},
        {64, 50, Turn::FlipH, true, 64, 50},       {70, 48, Turn::FlipH, false, 64, 48},
        {64, 50, Turn::FlipV, false, 64, 48},      {70, 50, Turn::Rot180, false, 64, 48},
        {70, 50, Turn::Transverse, false, 48, 64},
    };
    for (const Case& c : cases) {
        const mJpegTransform::cHeader h{c.W, c.H, 16, 16};
        EXPECT_EQ(mJpegTransform::IsPerfect(h, c.T), c.Perfect)
            << c.W << "x" << c.H << " " << int(c.T);
        int w = 0, ht = 0;
        // The trim cuts just the side that stands in the turn's way: FlipH on 64 x 50 keeps all 50
        // rows.
        mJpegTransform::TurnedSize(h, c.T, true, w, ht);
        EXPECT_EQ(w, c.TrimmedW) << int(c.T);
        EXPECT_EQ(ht, c.TrimmedH) << int(c.T);
    }
    EXPECT_FALSE(mJpegTransform::IsPerfect({64, 48, 0, 0}, Turn::None)); // unknown sampling
}

TEST(JpegTurns, BytesThatAreNoJpegFail) {
    // A start marker and one APP0 segment whose length of 4 is met exactly, then the data ends
    // with no frame.
    const std::uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F'};
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_EQ(mJpegTransform::Apply(junk, sizeof junk, Turn::Rot90, false, out, error),
              mJpegTransform::Result::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.empty());
}

} // namespace
