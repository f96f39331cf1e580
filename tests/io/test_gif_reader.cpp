// The GIF reader on files written here with giflib: a local colour table, an interlaced frame
// reaching past the logical screen, and the background around it.
#include "io/mDecoders.h"
#include "mTestImages.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// Screen 4 x 3 with a 2-entry global table and background index 1; one interlaced 4 x 3
// frame at (1, 1) with a 4-entry local table and pixel (x, y) = (x + y) % 4.
std::vector<std::uint8_t> FrameWithLocalTable() {
    std::vector<std::uint8_t> bytes;
    int err = 0;
    GifFileType* gif = EGifOpen(&bytes, WriteToVector, &err);
    GifColorType global[2] = {{10, 20, 30}, {40, 50, 60}};
    GifColorType local[4] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {11, 12, 13}};
    ColorMapObject* g = GifMakeMapObject(2, global);
    ColorMapObject* l = GifMakeMapObject(4, local);
    EGifPutScreenDesc(gif, 4, 3, 1, 1, g);
    EGifPutImageDesc(gif, 1, 1, 4, 3, true, l);
    // Interlaced rows go out in the order 0, 2, 1 for a height of 3.
    for (int y : {0, 2, 1}) {
        GifPixelType line[4];
        for (int x = 0; x < 4; ++x) line[x] = GifPixelType((x + y) % 4);
        EGifPutLine(gif, line, 4);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(g);
    GifFreeMapObject(l);
    return bytes;
}

TEST(GIFReader, LocalTableInterlacingAndACanvasGrownToTheFrame) {
    const std::vector<std::uint8_t> file = FrameWithLocalTable();
    cPicture p;
    cDecodeTarget target(p);
    std::string error;
    ASSERT_EQ(target.Finish(mDecoders::GIF(file.data(), file.size(), target, error)), 4) << error;
    ASSERT_EQ(p.Width, 5);
    ASSERT_EQ(p.Height, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(p.ColorTable.begin(), p.ColorTable.begin() + 16),
              (std::vector<std::uint8_t>{3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 13, 12, 11, 0}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t* row = p.Bits.data() + std::size_t(3 - y) * std::size_t(p.Stride());
            const int v = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
            const bool inside = x >= 1 && y >= 1;
            EXPECT_EQ(v, inside ? (x - 1 + y - 1) % 4 : 1) << x << "," << y;
        }
}

} // namespace
