/*
 * Checks Texturize, which lays a texture over the image in tiles starting at pixel (0, 0) and lets
 * the texture's blue byte scale and shift all three channels. The reference walks tile by tile,
 * writes in place and returns one progress number for each tile. Random textures of many shapes go
 * through it, and further tests cover flat textures, one larger than the image, the image as its
 * own texture, and missing pictures.
 */
#include "filters/cDIBFilter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace TestImages;

namespace {

int Clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Texturize as written: tile by tile, the texture's blue byte modulating every channel.
std::vector<int> TexturizeReference(cDIB& dib, const cDIB& texture) {
    const int w = dib.Width(), h = dib.Height(), tw = texture.Width(), th = texture.Height();
    std::vector<int> progress;
    int n = 0;
    for (int ty = 0; ty <= h - 1; ty += th)
        for (int tx = 0; tx <= w - 1; tx += tw) {
            for (int i = 0; i <= th - 1; ++i)
                for (int j = 0; j <= tw - 1; ++j) {
                    const int x = tx + j, y = ty + i;
                    // Tiles at the right and upper edges may stick out; only their part inside the
                    // image is used.
                    if (x >= w || y >= h) continue;
                    const int t = texture.lpBits()[4 * (i * tw + j)];
                    // The blue byte sets both contrast and brightness: 128 is almost neutral, 0
                    // gives -128 and thus black, and 255 doubles the value and adds 127, so 10
                    // becomes 147.
                    const float m = float(t / 127.5);
                    for (int c = 0; c < 3; ++c) {
                        // Updating in place works because each pixel belongs to exactly one tile
                        // and is visited once. The texture must not share its pixels with dib, or
                        // later tiles would read changed values.
                        std::uint8_t& v = dib.lpBits()[4 * (y * w + x) + c];
                        v = std::uint8_t(Clamp(int(std::nearbyint(m * double(v) + (t - 128)))));
                    }
                }
            ++n;
            // The integer divisions count only whole tiles, and the + 1 keeps the divisor above 0
            // when there are none. A 4 x 4 image with 2 x 2 tiles reports n / 5 * 3, rounded: 1,
            // 1, 2, 2.
            progress.push_back(
                int(std::nearbyint(double(n) / ((w / tw) * (h / th) + 1) * (h - 1))));
        }
    return progress;
}

void ExpectTexturizeAsReference(int tw, int th, const std::vector<std::pair<int, int>>& sizes) {
    SCOPED_TRACE("texture " + std::to_string(tw) + " x " + std::to_string(th));
    cDIB texture;
    RandomPicture(texture, tw, th, 99); // not grey: only the blue byte may count
    ExpectSameAsReference([&](cDIBFilter& f, cDIB& dib) { return f.Texturize(dib, texture); },
                          [&](cDIB& dib) { return TexturizeReference(dib, texture); }, sizes);
}

} // namespace

TEST(Texturize, MatchesTheReferenceOnAwkwardSizes) {
    for (const auto& [tw, th] :
         std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {5, 5}, {16, 16}, {400, 30}, {3, 1}})
        ExpectTexturizeAsReference(tw, th, AwkwardSizes());
}

TEST(Texturize, TileRowsAcrossBandsKeepTheTileOrder) {
    // Progress follows tiles, not rows, so tiles 13 or 128 rows high must still report in order
    // across a tall picture; 61 x 1 puts exactly one tile on each row of the first.
    for (const auto& [tw, th] : std::vector<std::pair<int, int>>{{7, 13}, {128, 128}, {61, 1}})
        ExpectTexturizeAsReference(tw, th, {{61, 2999}, {500, 333}});
}

TEST(Texturize, FlatTexturesScaleOrBlacken) {
    cDIB image, texture;
    RandomPicture(image, 6, 4);
    ASSERT_TRUE(texture.Create(1, 1, 0x00808080));
    cDIB before;
    CopyPicture(image, before);
    ASSERT_TRUE(cDIBFilter().Texturize(image, texture));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c) {
                const int v = int(before.Row(y)[x] >> (8 * c)) & 0xFF;
                // Blue 128 adds no shift and scales by about 1.0039: 100 stays 100, 200 becomes
                // 201, and 255 would become 256 without the cap.
                EXPECT_EQ(int(image.Row(y)[x] >> (8 * c)) & 0xFF,
                          std::min(255, int(std::nearbyint(v * double(float(128 / 127.5))))));
            }
    ASSERT_TRUE(texture.Create(1, 1, 0));
    // Works on the already scaled image, which does not matter: a zero texture turns any value
    // into -128, clamped to 0.
    ASSERT_TRUE(cDIBFilter().Texturize(image, texture));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(image.Row(y)[x], before.Row(y)[x] & 0xFF000000u);
}

TEST(Texturize, ATextureLargerThanTheImageUsesItsLowerLeftPart) {
    cDIB image, texture, expected;
    RandomPicture(image, 5, 4);
    RandomGreyPicture(texture, 9, 8);
    CopyPicture(image, expected);
    TexturizeReference(expected, texture);
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    ASSERT_TRUE(f.Texturize(image, texture));
    EXPECT_TRUE(SamePixels(image, expected));
    EXPECT_EQ(rec.events, Events({3})); // one tile: round(1 / (0 * 0 + 1) * 3)
}

TEST(Texturize, AnImageTexturizedWithItselfReadsItsOwnOldValues) {
    cDIB image, expected, texture;
    RandomPicture(image, 37, 23);
    CopyPicture(image, expected);
    CopyPicture(image, texture);
    // The reference needs a separate copy as texture, since it writes while it reads. The filter
    // gets the same object twice and must still match.
    TexturizeReference(expected, texture);
    ASSERT_TRUE(cDIBFilter().Texturize(image, image));
    EXPECT_TRUE(SamePixels(image, expected));
}

TEST(Texturize, RefusesAMissingTextureOrImage) {
    cDIB image, before, none, texture;
    RandomPicture(image, 4, 4);
    CopyPicture(image, before);
    ASSERT_TRUE(texture.Create(2, 2, 0x00808080));
    ProgressRecorder rec;
    cDIBFilter f;
    f.SetProgressListener(&rec);
    // Each picture is missing in turn; both calls must fail before any pixel changes or progress
    // is reported.
    EXPECT_FALSE(f.Texturize(image, none));
    EXPECT_FALSE(f.Texturize(none, texture));
    EXPECT_TRUE(SamePixels(image, before));
    EXPECT_TRUE(rec.events.empty());
}
