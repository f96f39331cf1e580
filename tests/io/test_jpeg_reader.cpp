// The JPEG reader on four-channel files written here with libjpeg: CMYK and YCCK with
// Adobe's marker (inverted ink) and CMYK without it.
#include "io/mDecoders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kW = 16, kH = 8;

Bytes Encode(const Bytes& cmyk, J_COLOR_SPACE stored, bool adobe) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = kW, c.image_height = kH, c.input_components = 4, c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, stored);
    c.write_Adobe_marker = adobe;
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < kH; ++y) {
        JSAMPROW row = const_cast<JSAMPLE*>(cmyk.data() + std::size_t(y) * kW * 4);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes file(out, out + size);
    std::free(out);
    return file;
}

// The ink values as libjpeg decodes them, top row first.
Bytes DecodeInk(const Bytes& file) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), file.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&d);
    Bytes ink(std::size_t(kW) * kH * 4);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = ink.data() + std::size_t(d.output_scanline) * kW * 4;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return ink;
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

} // namespace
