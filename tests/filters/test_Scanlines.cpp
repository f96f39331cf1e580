/*
 * Checks Scanlines, which works on pairs of rows: the even row is brightened by the white level
 * and the odd row above it darkened by the black level. The reference builds one lookup table for
 * each factor and reports the even row of each pair. Fixed values cover the cases the tables are
 * not built for, together with leftover rows, capping and a missing image.
 */
#include "filters/cDIBFilter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TestImages;

namespace {

// Scanlines as written: even rows through light, the rows above them through dark.
std::vector<int> ScanlinesReference(cDIB& dib, int black, int white) {
    const float lf = float(1 + white / 100.0), df = float(1 - black / 100.0);
    int light[256], dark[256];
    for (int i = 0; i < 256; ++i) {
        // Each table is limited at one end only, which is enough for levels from 0 to 100: light
        // factors then run from 1 to 2 and dark ones from 1 down to 0.
        light[i] = i * double(lf) > 255 ? 255 : int(std::nearbyint(i * double(lf)));
        dark[i] = i * double(df) < 0 ? 0 : int(std::nearbyint(i * double(df)));
    }
    const int w = dib.Width();
    std::vector<int> progress;
    // Stopping at h - 2 keeps row y + 1 inside the image, so the last row of an odd height is
    // neither changed nor reported.
    for (int y = 0; y <= dib.Height() - 2; y += 2) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& lit = dib.lpBits()[4 * (y * w + x) + c];
                std::uint8_t& dim = dib.lpBits()[4 * ((y + 1) * w + x) + c];
                lit = std::uint8_t(light[lit]);
                dim = std::uint8_t(dark[dim]);
            }
        progress.push_back(y);
    }
    return progress;
}

void ExpectScanlinesAsReference(int black, int white,
                                const std::vector<std::pair<int, int>>& sizes) {
    SCOPED_TRACE("Scanlines(" + std::to_string(black) + ", " + std::to_string(white) + ")");
    ExpectSameAsReference([&](cDIBFilter& f, cDIB& dib) { return f.Scanlines(dib, black, white); },
                          [&](cDIB& dib) { return ScanlinesReference(dib, black, white); }, sizes);
}

} // namespace

TEST(Scanlines, MatchesTheReferenceOnAwkwardSizes) {
    for (const auto& [b, w] : std::vector<std::pair<int, int>>{
             {20, 20}, {0, 0}, {100, 100}, {0, 100}, {100, 0}, {37, 63}, {1, 99}})
        ExpectScanlinesAsReference(b, w, AwkwardSizes());
}

TEST(Scanlines, BandsHoldWholePairs) {
    // 2999 rows leave one row without a partner, 334 rows pair up completely. A pair must stay
    // together wherever the picture is divided.
    ExpectScanlinesAsReference(20, 20, {{61, 2999}, {500, 334}});
}

TEST(Scanlines, OddTopRowAndSingleRowsStay) {
    cDIB image, before;
    RandomPicture(image, 8, 3);
    CopyPicture(image, before);
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    ASSERT_TRUE(f.Scanlines(image, 100, 100));
    // Black 100 makes the dark factor 0, which clears the three colour bytes of row 1 but not the
    // top byte; row 2 has no partner.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.Row(1)[x], before.Row(1)[x] & 0xFF000000u); // black, reserved kept
        EXPECT_EQ(image.Row(2)[x], before.Row(2)[x]);
    }
    EXPECT_EQ(rec.events, Events({0}));

    RandomPicture(image, 8, 1);
    CopyPicture(image, before);
    // The recorder is still attached to the filter, so the event of the first call has to go
    // before the second is checked.
    rec.events.clear();
    ASSERT_TRUE(f.Scanlines(image, 100, 100));
    EXPECT_TRUE(SamePixels(image, before));
    EXPECT_EQ(rec.events, Events({}));
}

TEST(Scanlines, WhiteHundredDoublesAndCaps) {
    cDIB image;
    ASSERT_TRUE(image.Create(2, 2, 0x00FF8040)); // red 0x40, green 0x80, blue 0xFF
    ASSERT_TRUE(cDIBFilter().Scanlines(image, 0, 100));
    // Create takes red in the lowest byte, but a Row word has it in bits 16 to 23. Red 0x40
    // doubles to 0x80, green 0x80 would reach 256 and is capped, blue stays at 255.
    EXPECT_EQ(image.Row(0)[0], 0x0080FFFFu);
    EXPECT_EQ(image.Row(1)[0], 0x004080FFu);
}

TEST(Scanlines, LevelsBeyondTheirRangeClampInsteadOfWrapping) {
    cDIB image;
    ASSERT_TRUE(image.Create(2, 2, 0x00FF8040));
    // The even row gets factor -2 and falls to 0; in the odd row even the smallest channel, 64 * 4
    // = 256, is capped at 255.
    ASSERT_TRUE(cDIBFilter().Scanlines(image, -300, -300)); // factors 4 and -2
    EXPECT_EQ(image.Row(0)[0], 0u);
    EXPECT_EQ(image.Row(1)[0], 0x00FFFFFFu);
}

TEST(Scanlines, RefusesAMissingImage) {
    cDIB none;
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    EXPECT_FALSE(f.Scanlines(none, 20, 20));
    EXPECT_TRUE(rec.events.empty());
}
