/*
 * Checks the palette wording for a bit depth, the computed size of a BMP file, and the figures
 * gathered from a whole document, which have to agree with the first two.
 */
#include "app/mProperties.h"

#include <gtest/gtest.h>

TEST(Properties, PaletteTextByDepthAndGrey) {
    EXPECT_EQ(mProperties::PaletteText(1, true), "Black and White");
    EXPECT_EQ(mProperties::PaletteText(1, false), "2 colors");
    EXPECT_EQ(mProperties::PaletteText(4, true), "16 greys");
    EXPECT_EQ(mProperties::PaletteText(4, false), "16 colors");
    EXPECT_EQ(mProperties::PaletteText(8, true), "256 greys");
    EXPECT_EQ(mProperties::PaletteText(8, false), "256 colors");
    EXPECT_EQ(mProperties::PaletteText(24, true), "None");
    EXPECT_EQ(mProperties::PaletteText(0, false), "-");
}

TEST(Properties, BitmapFileSizeIsWhatTheWriterWrites) {
    EXPECT_EQ(mProperties::BitmapFileSize(100, 100, 24), 30054);
    // Ten 1-bit pixels need 2 bytes, padded to 4: 54 header bytes + 2 palette entries of 4 + 10
    // rows of 4 = 102.
    EXPECT_EQ(mProperties::BitmapFileSize(10, 10, 1), 102);
    EXPECT_EQ(mProperties::BitmapFileSize(47, 3, 24), 54 + 144 * 3); // rows padded to 4
    EXPECT_EQ(mProperties::BitmapFileSize(33, 5, 4), 54 + 64 + 20 * 5);
    EXPECT_EQ(mProperties::BitmapFileSize(7, 3, 8), 54 + 1024 + 8 * 3);
    // 10,800,000,054 bytes does not fit in 32 bits, so the sum has to be done in 64.
    EXPECT_EQ(mProperties::BitmapFileSize(60000, 60000, 24), 54 + 180000LL * 60000);
}

TEST(Properties, FiguresOfADocument) {
    cDocument doc;
    ASSERT_TRUE(doc.DIB.Create(10, 10, 0));
    std::uint8_t* pal = doc.DIBPal.InitializePalette(2);
    // Palette entries are 4 bytes each, so bytes 4 to 6 make entry 1 white.
    pal[4] = pal[5] = pal[6] = 255;
    doc.DIBbpp = 1;
    const mProperties::cFigures f = mProperties::Of(doc);
    EXPECT_EQ(f.Width, 10);
    EXPECT_EQ(f.Height, 10);
    EXPECT_EQ(f.Depth, 1);
    EXPECT_EQ(f.Palette, "Black and White");
    EXPECT_EQ(f.BitmapSize, 102);
}
