// Palette documents saved as PNG and TIFF: palette files of the same depth, read back by the
// codec libraries themselves to the same palette and indices, and by our loader to the same
// pixels.
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"
#include "mTestImages.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>

namespace {

using mTestImages::cTempDir;

// A file's palette (red, green, blue per entry) and its indices, row by row from the top.
struct cPaletteFile {
    // Stays 0 when a reader gives up early, which the caller's depth check then reports.
    int bpp = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<int> ids;
};

// Reads the rows with no palette expansion asked of libpng, so the stored depth and raw indices
// can be checked. The caller passes w and h; the header's own size is not consulted.
cPaletteFile ReadPng(const std::string& path, int w, int h) {
    cPaletteFile f;
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callbacks given, libpng reports a fatal error by jumping back here. The branch
    // frees the structures, closes the file and records a failure without stopping the program.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(fp);
        ADD_FAILURE() << "libpng refused " << path;
        return f;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
    f.bpp = png_get_bit_depth(png, info);
    png_colorp plte = nullptr;
    int n = 0;
    // The entries belong to info, so they are copied into f.rgb before the structures are
    // destroyed.
    png_get_PLTE(png, info, &plte, &n);
    for (int i = 0; i < n; ++i)
        f.rgb.insert(f.rgb.end(), {plte[i].red, plte[i].green, plte[i].blue});
    std::vector<std::uint8_t> row(png_get_rowbytes(png, info));
    for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x) {
            // Pixels are packed from the high bits of each byte down. At 4 bits, x = 3 starts at
            // bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half. At 1 bit, x = 10 is in byte 1
            // with shift 8 - 1 - 2 = 5.
            const int bit = x * f.bpp;
            f.ids.push_back((row[std::size_t(bit / 8)] >> (8 - f.bpp - bit % 8)) &
                            ((1 << f.bpp) - 1));
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(fp);
    return f;
}

// The TIFF counterpart of ReadPng, returning the same structure so that one set of checks serves
// both formats.
cPaletteFile ReadTiff(const std::string& path, int w, int h) {
    cPaletteFile f;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) {
        ADD_FAILURE() << "libtiff refused " << path;
        return f;
    }
    std::uint16_t photometric = 0, bps = 0, compression = 0;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    EXPECT_EQ(photometric, PHOTOMETRIC_PALETTE);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    f.bpp = bps;
    // libtiff hands out pointers to its own arrays, one per channel with 1 << bps entries each;
    // they are valid only while the file is open.
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
        for (int i = 0; i < (1 << bps); ++i)
            f.rgb.insert(f.rgb.end(), {std::uint8_t(r[i] >> 8), std::uint8_t(g[i] >> 8),
                                       std::uint8_t(b[i] >> 8)});
    std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(tif)));
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(TIFFReadScanline(tif, row.data(), std::uint32_t(y)), 1);
        for (int x = 0; x < w; ++x) {
            const int bit = x * bps;
            // The same high-bits-first unpacking as for PNG; at 8 bits the shift is 0 and the mask
            // 255.
            f.ids.push_back((row[std::size_t(bit / 8)] >> (8 - bps - bit % 8)) & ((1 << bps) - 1));
        }
    }
    TIFFClose(tif);
    return f;
}

} // namespace

TEST(PaletteFiles, PNGAndTIFFKeepDepthPaletteAndIndices) {
    cTempDir dir;
    for (int format : {mGDIpEx::kPNG, mGDIpEx::kTIFF})
        for (int bpp : {1, 4, 8})
            for (auto [w, h] : mTestImages::Sizes()) {
                SCOPED_TRACE(std::to_string(format) + " " + std::to_string(bpp) + " bits " +
                             std::to_string(w) + "x" + std::to_string(h));
                cTestDocument doc;
                // The seed depends on depth and size, so the pictures vary while each run repeats
                // the same ones.
                mTestImages::MakePalette(doc, w, h, bpp, std::uint32_t(bpp * 5 + w * 11 + h));
                const std::string path = dir / (format == mGDIpEx::kPNG ? "a.png" : "a.tif");
                std::string error;
                ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(doc.DIB, path, format, 90, 24, 6, &doc.Pal,
                                                 &doc.Dither, bpp, error))
                    << error;
                const cPaletteFile f =
                    format == mGDIpEx::kPNG ? ReadPng(path, w, h) : ReadTiff(path, w, h);
                ASSERT_EQ(f.bpp, bpp);
                // The palette must be written whole, used entries or not: 3 << bpp is 6, 48 or 768
                // bytes for 2, 16 or 256 entries.
                ASSERT_EQ(f.rgb.size(), std::size_t(3 << bpp));
                for (int i = 0; i < (1 << bpp); ++i) {
                    EXPECT_EQ(f.rgb[std::size_t(3 * i)], doc.Pal.rgbR(i)) << "entry " << i;
                    EXPECT_EQ(f.rgb[std::size_t(3 * i + 1)], doc.Pal.rgbG(i)) << "entry " << i;
                    EXPECT_EQ(f.rgb[std::size_t(3 * i + 2)], doc.Pal.rgbB(i)) << "entry " << i;
                }
                // Checked before the loop below, which indexes ids without a bound of its own.
                ASSERT_EQ(f.ids.size(), std::size_t(w) * std::size_t(h));
                // The file's rows run from the top and the document's from the bottom, so row y of
                // the file is row h - 1 - y of the indices.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(f.ids[std::size_t(y * w + x)], doc.Dither.IndexAt(x, h - 1 - y))
                            << x << "," << y;
                // Our own loader sees the same pixels.
                cPicture picture;
                ASSERT_TRUE(mImageFile::LoadImageFile(path, picture, error)) << error;
                cTestDocument back;
                // The decoded picture is turned back into an image, so both sides are compared as
                // colours. The mask leaves out the top byte of each pixel, which carries no
                // colour.
                back.DIB.CreateFromStdPicture(picture, back.Pal, back.Dither);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        ASSERT_EQ(back.DIB.Row(y)[x] & 0xFFFFFF, doc.DIB.Row(y)[x] & 0xFFFFFF);
            }
}
