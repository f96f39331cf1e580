// Files written by other programs (tests/io/fixtures, made by make-fixtures.sh with
// ImageMagick, netpbm and libjpeg-turbo's tools, and by make-fixtures-isobmff-webp-jxl.sh with
// the WebP, AVIF, HEIF and JPEG XL libraries' tools), each against what the writing program's own
// reader makes of it (NAME.ref.pam).
#include "io/mImageFile.h"
#include "mTestImages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

// A PAM at 8 bits as 0x00RRGGBB per pixel, top row first; alpha composed onto black the way
// our loaders do it, c * a / 255 to the nearest.
struct Reference {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
};

Reference ReadPam(const std::string& path) {
    const std::vector<std::uint8_t> bytes = mTestImages::ReadAll(path);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t end = text.find("ENDHDR\n");
    std::istringstream head(text.substr(0, end));
    Reference ref;
    int depth = 0, maxval = 0;
    for (std::string key; head >> key;) {
        if (key == "WIDTH") head >> ref.w;
        if (key == "HEIGHT") head >> ref.h;
        if (key == "DEPTH") head >> depth;
        if (key == "MAXVAL") head >> maxval;
    }
    EXPECT_EQ(maxval, 255) << path;
    const std::uint8_t* p = bytes.data() + end + 7;
    for (int i = 0; i < ref.w * ref.h; ++i, p += depth) {
        const bool colour = depth >= 3, alpha = depth == 2 || depth == 4;
        const int a = alpha ? p[depth - 1] : 255;
        std::uint32_t v = 0;
        for (int c = 0; c < 3; ++c) v = v << 8 | std::uint32_t((p[colour ? c : 0] * a + 127) / 255);
        ref.pixels.push_back(v);
    }
    return ref;
}

struct Fixture {
    const char* name;
    int depth;                 // what the Open command makes of it
    int tolerance;             // per channel
    const char* ref = nullptr; // another file's reference, where the writer misreads its own
};

// Lossless files match exactly. JPEG decoded by djpeg matches exactly too (the same library
// and settings). CMYK goes through ImageMagick's own CMYK formula, and associated alpha
// through its division and our multiplication: one step of rounding apart.
const Fixture kFixtures[] = {
    {"bmp-1bit.bmp", 1, 0},
    {"bmp-4bit.bmp", 4, 0},
    {"bmp-4bit-core12.bmp", 4, 0},
    {"bmp-8bit.bmp", 8, 0},
    {"bmp-8bit-rle8.bmp", 8, 0},
    {"bmp-16bit-555-plain.bmp", 24, 0},
    // ImageMagick reads its own mask-less bit-field file as 5-6-5; the pixels are 5-5-5, the
    // same as in the plain file.
    {"bmp-16bit-555-bitfields-nomasks.bmp", 24, 0, "bmp-16bit-555-plain.ref.pam"},
    {"bmp-16bit-565-bitfields.bmp", 24, 0},
    {"bmp-24bit.bmp", 24, 0},
    {"bmp-24bit-core12.bmp", 24, 0},
    {"bmp-24bit-v4header.bmp", 24, 0},
    {"bmp-24bit-v5header.bmp", 24, 0},
    {"gif-2colours-1bit.gif", 1, 0},
    {"gif-16colours-4bit.gif", 4, 0},
    {"gif-91colours-8bit.gif", 8, 0},
    {"gif-interlaced.gif", 8, 0},
    {"jpeg-baseline-420.jpg", 24, 0},
    {"jpeg-progressive-444.jpg", 24, 0},
    {"jpeg-greyscale.jpg", 24, 0},
    {"jpeg-cmyk-adobe.jpg", 24, 1},
    {"png-grey-1bit.png", 24, 0},
    {"png-grey-8bit.png", 24, 0},
    {"png-grey-16bit.png", 24, 0},
    {"png-grey-trns.png", 24, 0},
    {"png-grey-alpha-8bit.png", 24, 0},
    {"png-rgb-8bit.png", 24, 0},
    {"png-rgb-16bit.png", 24, 0},
    {"png-rgb-trns.png", 24, 0},
    {"png-rgb-interlaced.png", 24, 0},
    {"png-rgba-8bit.png", 24, 0},
    {"png-rgba-16bit.png", 24, 0},
    {"png-rgba-interlaced.png", 24, 0},
    {"png-palette-4bit.png", 24, 0},
    {"png-palette-8bit.png", 24, 0},
    {"png-palette-trns.png", 24, 0},
    {"tiff-rgb-none.tif", 24, 0},
    {"tiff-rgb-lzw.tif", 24, 0},
    {"tiff-rgb-deflate.tif", 24, 0},
    {"tiff-rgb-16bit.tif", 24, 0},
    {"tiff-rgb-tiled.tif", 24, 0},
    {"tiff-rgb-planar.tif", 24, 0},
    {"tiff-rgb-bigendian.tif", 24, 0},
    {"tiff-grey-8bit.tif", 24, 0},
    {"tiff-bilevel-g4.tif", 24, 0},
    {"tiff-palette.tif", 24, 0},
    {"tiff-rgba-unassociated.tif", 24, 1},
    {"tiff-cmyk.tif", 24, 1},
    // WebP, AVIF, HEIC and JPEG XL against their libraries' own decoder tools: the same
    // library, so the lossy ones match exactly too. The 10-bit HEIC's reference went through a
    // 16-bit PNG and ImageMagick's rounding to 8 bits, ours straight from 10: one step apart.
    // The turned AVIF is checked against the coded picture turned by ImageMagick.
    {"webp-lossy.webp", 24, 0},
    {"webp-lossless.webp", 24, 0},
    {"webp-lossy-alpha.webp", 24, 0},
    {"webp-lossless-alpha.webp", 24, 0},
    {"webp-animated.webp", 24, 0, "rgb.pam"},
    {"avif-8bit-444.avif", 24, 0},
    {"avif-8bit-420.avif", 24, 0},
    {"avif-10bit-alpha.avif", 24, 0},
    {"avif-12bit-422.avif", 24, 0},
    {"avif-turned-mirrored.avif", 24, 0},
    {"avif-clean-aperture.avif", 24, 0},
    {"avif-sequence.avif", 24, 0},
    {"heic-8bit.heic", 24, 0},
    {"heic-alpha.heic", 24, 0},
    {"heic-10bit.heic", 24, 1},
    {"exif-heic-turned.heic", 24, 0},
    {"jxl-lossy.jxl", 24, 0},
    {"jxl-lossless.jxl", 24, 0},
    {"jxl-lossy-alpha.jxl", 24, 0},
    {"jxl-16bit.jxl", 24, 0},
    {"jxl-turned.jxl", 24, 0},
    {"jxl-animated.jxl", 24, 0, "rgb.pam"},
};

std::string RefName(const std::string& name) {
    return name.substr(0, name.rfind('.')) + ".ref.pam";
}

class Fixtures : public ::testing::TestWithParam<Fixture> {};

TEST_P(Fixtures, OpenAsTheirOwnReaderSeesThem) {
    const Fixture& f = GetParam();
    const Reference ref = ReadPam(kDir + (f.ref ? f.ref : RefName(f.name)));
    cDIB dib;
    cDIBPal pal;
    cDIBDither ids;
    std::string error;
    ASSERT_EQ(mImageFile::LoadImageFile(kDir + f.name, dib, pal, ids, error), f.depth) << error;
    ASSERT_EQ(dib.Width(), ref.w);
    ASSERT_EQ(dib.Height(), ref.h);
    for (int y = 0; y < ref.h; ++y)
        for (int x = 0; x < ref.w; ++x) {
            const std::uint32_t want = ref.pixels[std::size_t(y) * ref.w + x];
            const std::uint32_t got = dib.GetPixel(x, y); // 0x00BBGGRR
            const int gr = got & 0xFF, gg = (got >> 8) & 0xFF, gb = (got >> 16) & 0xFF;
            const int wr = want >> 16, wg = (want >> 8) & 0xFF, wb = want & 0xFF;
            ASSERT_LE(std::abs(gr - wr), f.tolerance) << "red at " << x << "," << y;
            ASSERT_LE(std::abs(gg - wg), f.tolerance) << "green at " << x << "," << y;
            ASSERT_LE(std::abs(gb - wb), f.tolerance) << "blue at " << x << "," << y;
            ASSERT_EQ(dib.Row(dib.Height() - 1 - y)[x] >> 24, 0u) << "reserved byte";
        }

    // The picture road gives the same image.
    cPicture picture;
    ASSERT_TRUE(mImageFile::LoadImageFile(kDir + f.name, picture, error)) << error;
    cDIB viaPicture;
    cDIBPal pal2;
    cDIBDither ids2;
    ASSERT_EQ(viaPicture.CreateFromStdPicture(picture, pal2, ids2), f.depth);
    ASSERT_EQ(0, std::memcmp(viaPicture.lpBits(), dib.lpBits(), std::size_t(dib.Size())));
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, Fixtures, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(FixturesGIF, PixelsOutsideTheFrameTakeTheBackgroundIndex) {
    const std::vector<std::uint8_t> file = mTestImages::ReadAll(kDir + "gif-frame-offset.gif");
    const Reference frame = ReadPam(kDir + "pal16.pam");
    cDIB dib;
    cDIBPal pal;
    cDIBDither ids;
    std::string error;
    ASSERT_EQ(mImageFile::LoadImageFile(kDir + "gif-frame-offset.gif", dib, pal, ids, error), 4)
        << error;
    ASSERT_EQ(dib.Width(), 20);
    ASSERT_EQ(dib.Height(), 12);
    const int background = file[11];
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 4 + frame.w && y >= 3 && y < 3 + frame.h;
            if (inside) {
                const std::uint32_t c = frame.pixels[std::size_t(y - 3) * frame.w + (x - 4)];
                EXPECT_EQ(dib.GetPixel(x, y), ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16));
            } else {
                EXPECT_EQ(ids.IndexAt(x, 11 - y), background) << x << "," << y;
            }
        }
}

} // namespace
