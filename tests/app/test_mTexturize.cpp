/*
 * Checks that Press gives the same picture as making a relief of the texture and texturizing with
 * it by hand. It also checks that Press works on a copy of the texture, and returns false when the
 * picture or the texture is missing.
 */
#include "app/mTexturize.h"
#include "filters/cDIBFilter.h"

#include "../mTestFiles.h"

#include <gtest/gtest.h>

namespace {

// Invert chooses Engrave over Emboss for the relief; the weight is its level; the texture
// itself is left as it was (the dialog presses the same one again).
TEST(mTexturize, ReliefByInvertAndWeightThenPress) {
    for (bool invert : {false, true})
        for (int weight : {0, 25, 100}) {
            cDIB image, texture, expected, tile;
            // The same size and last number give the same pixels, so image and expected start
            // equal, as do texture and tile.
            mTestFiles::RandomTrueColour(image, 61, 37, 1);
            mTestFiles::RandomTrueColour(texture, 16, 11, 2);
            mTestFiles::RandomTrueColour(expected, 61, 37, 1);
            mTestFiles::RandomTrueColour(tile, 16, 11, 2);
            cDIBFilter f;
            // The relief is made in place on tile, which is why texture needs its own equal
            // picture.
            ASSERT_TRUE(invert ? f.Engrave(tile, weight, true) : f.Emboss(tile, weight, true));
            ASSERT_TRUE(f.Texturize(expected, tile));

            cDIB before;
            mTestFiles::RandomTrueColour(before, 16, 11, 2);
            ASSERT_TRUE(mTexturize::Press(image, texture, weight, invert, nullptr));
            EXPECT_TRUE(mTestFiles::SamePixels(image, expected)) << invert << " " << weight;
            EXPECT_TRUE(mTestFiles::SamePixels(texture, before));
        }
}

TEST(mTexturize, NothingWithoutPictureOrTexture) {
    cDIB image, texture, none;
    mTestFiles::RandomTrueColour(image, 8, 8, 3);
    mTestFiles::RandomTrueColour(texture, 4, 4, 4);
    cDIB copy;
    mTestFiles::RandomTrueColour(copy, 8, 8, 3);
    // Neither call may touch the picture that is there; it is compared with its twin below.
    EXPECT_FALSE(mTexturize::Press(image, none, 25, false, nullptr));
    EXPECT_FALSE(mTexturize::Press(none, texture, 25, false, nullptr));
    EXPECT_TRUE(mTestFiles::SamePixels(image, copy));
}

} // namespace
