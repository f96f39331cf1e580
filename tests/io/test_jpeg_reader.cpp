// The JPEG reader on files written here with libjpeg: CMYK and YCCK with Adobe's marker
// (inverted ink) and CMYK without it; large pictures, decoded in bands, against libjpeg's own
// decode of the whole picture; a cut file.
#include "image/mParallel.h"
#include "io/mDecoders.h"
#include "tests/io/mTestJpeg.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <random>

namespace {

using namespace mTestJpeg;
constexpr int kW = 16, kH = 8;

Bytes Encode(const Bytes& cmyk, J_COLOR_SPACE stored, bool adobe) {
    return Compress(cmyk, kW, kH, 4, JCS_CMYK, [&](jpeg_compress_struct& c) {
        jpeg_set_colorspace(&c, stored);
        c.write_Adobe_marker = adobe;
        jpeg_set_quality(&c, 100, TRUE);
    });
}

// The ink values as libjpeg decodes them, top row first.
Bytes DecodeInk(const Bytes& file) {
    return Decompress(file, JCS_CMYK, false);
}

TEST(JPEGReader, FourChannelFilesBecomeInkTimesBlack) {
    std::mt19937 rng(11);
    Bytes cmyk(std::size_t(kW) * kH * 4);
    for (auto& v : cmyk) v = std::uint8_t(rng());
    struct Case {
        J_COLOR_SPACE stored;
        bool adobe;
    } cases[] = {{JCS_CMYK, true}, {JCS_YCCK, true}, {JCS_CMYK, false}};
    for (const Case& c : cases) {
        const Bytes file = Encode(cmyk, c.stored, c.adobe);
        const Bytes ink = DecodeInk(file);
        cPicture p;
        cDecodeTarget target(p);
        std::string error;
        ASSERT_EQ(target.Finish(mDecoders::JPEG(file.data(), file.size(), target, error)), 24)
            << error;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* k = ink.data() + (std::size_t(y) * kW + x) * 4;
                const std::uint8_t* cell = p.Bits.data() + (std::size_t(kH - 1 - y) * kW + x) * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    // Red from cyan, green from magenta, blue from yellow; stored ink is
                    // 255 - ink when the Adobe marker says so.
                    int a = k[2 - ch], b = k[3];
                    if (!c.adobe) a = 255 - a, b = 255 - b;
                    ASSERT_EQ(cell[ch], (a * b + 127) / 255) << x << "," << y << " channel " << ch;
                }
                ASSERT_EQ(cell[3], 0);
            }
    }
}

TEST(JPEGReader, LargePicturesInBandsAreLibjpegsWholeDecode) {
    // Over a megapixel, and odd sizes, so rows and iMCU rows meet band edges unevenly.
    constexpr int w = 1203, h = 1001;
    struct Case {
        const char* name;
        int hSample, vSample;
        J_COLOR_SPACE stored;
        int restart;
    } cases[] = {{"4:2:0", 2, 2, JCS_YCbCr, 0},    {"4:2:2", 2, 1, JCS_YCbCr, 0},
                 {"4:4:4", 1, 1, JCS_YCbCr, 0},    {"4:4:0", 1, 2, JCS_YCbCr, 0},
                 {"grey", 1, 1, JCS_GRAYSCALE, 0}, {"4:2:0 with restarts", 2, 2, JCS_YCbCr, 3}};
    const int threads = mParallel::ThreadCount();
    mParallel::SetThreadCount(4);
    for (const Case& c : cases) {
        const Bytes file = EncodeColour(w, h, c.hSample, c.vSample, c.stored, c.restart);
        cPicture p;
        cDecodeTarget target(p);
        std::string error;
        ASSERT_EQ(target.Finish(mDecoders::JPEG(file.data(), file.size(), target, error)), 24)
            << c.name << ": " << error;
        ASSERT_EQ(p.Bits, DecodeWhole(file)) << c.name;
    }
    // Cut short, the last band fails: the file is refused as truncated, as a whole decode says.
    Bytes cut = EncodeColour(w, h, 2, 2, JCS_YCbCr, 0);
    cut.resize(cut.size() * 3 / 4);
    cPicture p;
    cDecodeTarget target(p);
    std::string error;
    EXPECT_EQ(target.Finish(mDecoders::JPEG(cut.data(), cut.size(), target, error)), 0);
    EXPECT_NE(error.find("Premature end of JPEG file"), std::string::npos) << error;
    mParallel::SetThreadCount(threads);
}

// The reader takes the file in pieces: segments that libjpeg skips run across many of them,
// and a picture read from the file is the one read from memory.
TEST(JPEGReader, SegmentsLongerThanAPieceAreSkippedAndTheFileReadsAsMemoryDoes) {
    const Bytes plain = EncodeColour(1203, 1001, 2, 2, JCS_YCbCr, 0);
    Bytes padded(plain.begin(), plain.begin() + 2);
    for (int i = 0; i < 5; ++i) { // five APP15 segments of 65533 bytes of body
        padded.insert(padded.end(), {0xFF, 0xEF, 0xFF, 0xFF});
        padded.insert(padded.end(), 65533, std::uint8_t(i));
    }
    padded.insert(padded.end(), plain.begin() + 2, plain.end());
    const std::vector<std::uint8_t> want = DecodeWhole(plain);
    mTestFiles::cTempDir dir;
    mTestFiles::WriteAll(dir / "padded.jpg", padded);
    cInputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir / "padded.jpg", error)) << error;
    for (const cByteSource& bytes :
         {cByteSource(padded.data(), padded.size()), cByteSource(file)}) {
        cPicture p;
        cDecodeTarget target(p);
        ASSERT_EQ(target.Finish(mDecoders::JPEGFrom(bytes, target, error)), 24) << error;
        EXPECT_EQ(p.Bits, want);
    }
}

} // namespace
