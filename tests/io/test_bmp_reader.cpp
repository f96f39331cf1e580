// The BMP reader on hand-built files: RLE with deltas and early ends, top-down rows, short
// colour tables, and the bits that must come out cleared.
#include "image/cDIBSave.h"
#include "io/mDecoders.h"
#include "io/mImageFile.h"
#include "mTestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// A BMP with a 40-byte header, `entries` colour table entries (entry i = (i, i, i)) and data.
Bytes Bmp(std::int32_t w, std::int32_t h, int bpp, std::uint32_t compression, int entries,
          const Bytes& data) {
    const std::size_t head = 54 + 4 * std::size_t(entries);
    Bytes b(head + data.size(), 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 10, std::uint32_t(head));
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(w));
    Put32(b, 22, std::uint32_t(h));
    b[26] = 1, b[28] = std::uint8_t(bpp);
    Put32(b, 30, compression);
    Put32(b, 46, std::uint32_t(entries));
    for (int i = 0; i < entries; ++i)
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = std::uint8_t(i);
    std::copy(data.begin(), data.end(), b.begin() + std::ptrdiff_t(head));
    Put32(b, 2, std::uint32_t(b.size()));
    return b;
}

cPicture Decode(const Bytes& file) {
    cPicture picture;
    cDecodeTarget target(picture);
    std::string error;
    EXPECT_NE(target.Finish(mDecoders::BMP(file.data(), file.size(), target, error)), 0) << error;
    return picture;
}

// Indices of a palette picture, rows from the top.
std::vector<std::vector<int>> Indices(const cPicture& p) {
    std::vector<std::vector<int>> rows(std::size_t(p.Height));
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            const std::uint8_t* row =
                p.Bits.data() + std::size_t(p.Height - 1 - y) * std::size_t(p.Stride());
            const int bit = x * p.Bpp;
            rows[std::size_t(y)].push_back((row[bit / 8] >> (8 - p.Bpp - bit % 8)) &
                                           ((1 << p.Bpp) - 1));
        }
    return rows;
}

TEST(BMPReader, RLE8RunsAbsoluteDeltasAndAnEarlyEnd) {
    // 6 x 4, bottom row first: run of 3 x 7, absolute [1 2 3] (padded to a word) | EOL |
    // delta (2, 1) to row 2, run 2 x 9 | EOB. Row 1 skipped, row 3 never reached: index 0.
    const Bytes data = {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1};
    const cPicture p = Decode(Bmp(6, 4, 8, 1, 16, data));
    ASSERT_EQ(p.Bpp, 8);
    EXPECT_EQ(Indices(p),
              (std::vector<std::vector<int>>{
                  {0, 0, 0, 0, 0, 0}, {0, 0, 9, 9, 0, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 7, 1, 2, 3}}));
    EXPECT_EQ(p.ColorTable[4 * 9], 9); // the table as stored
}

TEST(BMPReader, RLE4AlternatesNibblesAndPadsAbsoluteRunsToWords) {
    // 5 x 2: run of 5 alternating 1, 2 | EOL | absolute 3 nibbles [3 4 5] (2 bytes) | EOB.
    const Bytes data = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
    const cPicture p = Decode(Bmp(5, 2, 4, 2, 16, data));
    ASSERT_EQ(p.Bpp, 4);
    EXPECT_EQ(Indices(p), (std::vector<std::vector<int>>{{3, 4, 5, 0, 0}, {1, 2, 1, 2, 1}}));
    // The unused low nibble of the row's last byte is 0.
    EXPECT_EQ(p.Bits[2] & 0x0F, 0);
}

TEST(BMPReader, TopDownRowsComeOutAsBottomUpOnes) {
    mTestImages::cTempDir dir;
    for (int bpp : {1, 4, 8, 24}) {
        cTestDocument doc;
        if (bpp == 24)
            mTestImages::MakeTrueColour(doc, 37, 23, 5);
        else
            mTestImages::MakePalette(doc, 37, 23, bpp, 5);
        std::string error;
        ASSERT_TRUE(cDIBSave().Save_BMP(dir / "a.bmp", doc.DIB, doc.Pal, doc.Dither, bpp, error));
        Bytes file = mTestImages::ReadAll(dir / "a.bmp");
        const cPicture bottomUp = Decode(file);
        // Same file with the rows reversed and a negative height.
        const std::size_t off = file[10] | file[11] << 8,
                          stride = std::size_t(cPicture::StrideFor(37, bpp));
        Bytes flipped = file;
        for (std::size_t r = 0; r < 23; ++r)
            std::copy_n(file.begin() + std::ptrdiff_t(off + r * stride), stride,
                        flipped.begin() + std::ptrdiff_t(off + (22 - r) * stride));
        Put32(flipped, 22, std::uint32_t(-23));
        const cPicture topDown = Decode(flipped);
        EXPECT_EQ(topDown.Bpp, bottomUp.Bpp);
        EXPECT_EQ(topDown.Bits, bottomUp.Bits) << bpp << " bits";
    }
}

TEST(BMPReader, AShortColourTableIsPaddedWithBlack) {
    // 3 colours used of 256; index 200 has no entry.
    const Bytes data = {0, 1, 2, 200};
    const cPicture p = Decode(Bmp(4, 1, 8, 0, 3, data));
    ASSERT_EQ(p.ColorTable.size(), 1024u);
    EXPECT_EQ(p.ColorTable[4 * 2], 2);
    for (std::size_t i = 12; i < 1024; ++i) ASSERT_EQ(p.ColorTable[i], 0) << i;
    EXPECT_EQ(Indices(p)[0], (std::vector<int>{0, 1, 2, 200}));
}

TEST(BMPReader, PaddingBitsAndBytesComeOutCleared) {
    // 10 x 1 at 1 bit with every bit of the row set, padding included.
    const cPicture p = Decode(Bmp(10, 1, 1, 0, 2, {0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(p.Bits, (Bytes{0xFF, 0xC0, 0, 0}));
    // 32 bits: the fourth byte of each pixel is dropped.
    const cPicture q = Decode(Bmp(2, 1, 32, 0, 0, {1, 2, 3, 0xEE, 4, 5, 6, 0xDD}));
    EXPECT_EQ(q.Bits, (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(BMPReader, SixteenBitFieldsRepeatTheirBits) {
    // 5-6-5 bit fields: red 31, green 1, blue 16.
    const std::uint16_t v = 31 << 11 | 1 << 5 | 16;
    Bytes file = Bmp(1, 1, 16, 3, 0,
                     {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, std::uint8_t(v),
                      std::uint8_t(v >> 8), 0, 0});
    Put32(file, 10, 66); // the masks come first
    const cPicture p = Decode(file);
    EXPECT_EQ(p.Bits, (Bytes{16 << 3 | 16 >> 2, 1 << 2 | 1 >> 4, 255, 0}));
}

// Bytes of a repeatable noise.
Bytes Noise(std::size_t n, std::uint32_t seed) {
    Bytes b(n);
    for (std::uint8_t& v : b) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return b;
}

TEST(BMPReader, FromAFileByRowsAsFromMemory) {
    // A file is read in pieces of rows on every core: large enough for many pieces and bands,
    // at every depth, bottom-up and top-down, the last row without its padding.
    constexpr int w = 701, h = 400;
    struct Case {
        int bpp;
        std::uint32_t compression;
    };
    mTestImages::cTempDir dir;
    for (const Case c : {Case{16, 0}, Case{16, 3}, Case{24, 0}, Case{32, 0}, Case{32, 3}})
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(c.bpp) + " bits, compression " +
                         std::to_string(c.compression) + (topDown ? ", top-down" : ""));
            const std::size_t S = std::size_t(cPicture::StrideFor(w, c.bpp));
            const std::size_t used = std::size_t(w * c.bpp / 8);
            const std::size_t masks = c.compression == 3 ? 12 : 0;
            Bytes data = Noise(masks + S * h - (S - used), std::uint32_t(c.bpp));
            if (masks) { // 5-6-5, or 8 bits each above an unused low byte
                const std::uint32_t m[3] = {c.bpp == 16 ? 0xF800u : 0xFF000000u,
                                            c.bpp == 16 ? 0x07E0u : 0x00FF0000u,
                                            c.bpp == 16 ? 0x001Fu : 0x0000FF00u};
                for (int i = 0; i < 3; ++i) Put32(data, std::size_t(4 * i), m[i]);
            }
            Bytes file = Bmp(w, topDown ? -h : h, c.bpp, c.compression, 0, data);
            if (masks) Put32(file, 10, 66);
            mTestImages::WriteAll(dir / "a.bmp", file);
            const cPicture expected = Decode(file);
            cDIB dib;
            cDIBPal pal;
            cDIBDither ids;
            std::string error;
            ASSERT_EQ(mImageFile::LoadImageFile(dir / "a.bmp", dib, pal, ids, error), 24) << error;
            ASSERT_EQ(std::size_t(dib.Size()), expected.Bits.size());
            EXPECT_EQ(std::memcmp(dib.lpBits(), expected.Bits.data(), expected.Bits.size()), 0);
        }
}

TEST(BMPReader, AFileCutWhileBeingReadFailsCleanly) {
    // The size is taken when the file is opened; a file cut after that fails its reads.
    mTestImages::cTempDir dir;
    for (int bpp : {8, 24}) {
        cTestDocument doc;
        if (bpp == 24)
            mTestImages::MakeTrueColour(doc, 300, 200, 9);
        else
            mTestImages::MakePalette(doc, 300, 200, bpp, 9);
        std::string error;
        ASSERT_TRUE(cDIBSave().Save_BMP(dir / "a.bmp", doc.DIB, doc.Pal, doc.Dither, bpp, error));
        cInputFile file;
        ASSERT_TRUE(file.Open(dir / "a.bmp", error)) << error;
        std::filesystem::resize_file(dir / "a.bmp", file.Size() / 2);
        cDIB dib;
        cDIBPal pal;
        cDIBDither ids;
        cDecodeTarget target(dib, pal, ids);
        EXPECT_EQ(mDecoders::Complete(mDecoders::BMPFile(file, target, error), target, error), 0);
        EXPECT_EQ(error, "read failed") << bpp << " bits";
        EXPECT_EQ(dib.hDIB(), 0u);
    }
}

} // namespace
