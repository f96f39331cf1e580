// JPEG files for the codec tests, written by libjpeg in memory, and libjpeg's own decodes of
// them to compare with.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace mTestJpeg {

using Bytes = std::vector<std::uint8_t>;

// A w x h picture of samples (top row first, components bytes a pixel) as a JPEG file; setup
// picks how it is stored once libjpeg's defaults are set.
template <class Setup>
inline Bytes Compress(const Bytes& samples, int w, int h, int components, J_COLOR_SPACE in,
                      Setup setup) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w, c.image_height = h, c.input_components = components, c.in_color_space = in;
    jpeg_set_defaults(&c);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + std::size_t(y) * w * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes file(out, out + size);
    std::free(out);
    return file;
}

// libjpeg's decode of a file at 1/scale in one pass as four bytes a pixel, top row first or
// bottom row first; its size in *outW and *outH when asked.
inline Bytes Decompress(const Bytes& file, J_COLOR_SPACE out, bool bottomUp, int scale = 1,
                        int* outW = nullptr, int* outH = nullptr) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), file.size());
    jpeg_read_header(&d, TRUE);
    d.out_color_space = out;
    d.scale_num = 1;
    d.scale_denom = unsigned(scale);
    jpeg_start_decompress(&d);
    const int w = int(d.output_width), h = int(d.output_height);
    if (outW) *outW = w;
    if (outH) *outH = h;
    Bytes pixels(std::size_t(w) * h * 4);
    while (d.output_scanline < d.output_height) {
        const int y = int(d.output_scanline);
        JSAMPROW row = pixels.data() + std::size_t(bottomUp ? h - 1 - y : y) * w * 4;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pixels;
}

// A w x h colour picture of every sampling libjpeg writes, with restart markers or without, in
// one scan or progressive.
inline Bytes EncodeColour(int w, int h, int hSample, int vSample, J_COLOR_SPACE stored, int restart,
                          bool progressive = false) {
    std::mt19937 rng(5);
    Bytes rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = rgb.data() + (std::size_t(y) * w + x) * 3;
            // Smooth ramps with noise: edges and flats for the upsampling to get wrong.
            p[0] = std::uint8_t((x * 255) / w ^ (rng() & 15));
            p[1] = std::uint8_t((y * 255) / h + (rng() & 7));
            p[2] = std::uint8_t(((x + y) & 64) ? 200 : 30);
        }
    return Compress(rgb, w, h, 3, JCS_RGB, [&](jpeg_compress_struct& c) {
        jpeg_set_colorspace(&c, stored);
        jpeg_set_quality(&c, 90, TRUE);
        c.comp_info[0].h_samp_factor = hSample;
        c.comp_info[0].v_samp_factor = vSample;
        c.restart_in_rows = restart;
        if (progressive) jpeg_simple_progression(&c);
    });
}

// libjpeg's decode of the whole picture in one pass, as cells (blue, green, red, 0), bottom row
// first.
inline Bytes DecodeWhole(const Bytes& file) {
    Bytes cells = Decompress(file, JCS_EXT_BGRX, true);
    for (std::size_t i = 3; i < cells.size(); i += 4) cells[i] = 0;
    return cells;
}

// libjpeg's decode of the whole file at 1/scale in one pass, as cells (blue, green, red, 0), top
// row first; w and h its size.
inline Bytes DecodeScaled(const Bytes& file, int scale, int& w, int& h) {
    Bytes cells = Decompress(file, JCS_EXT_BGRX, false, scale, &w, &h);
    for (std::size_t i = 3; i < cells.size(); i += 4) cells[i] = 0;
    return cells;
}

} // namespace mTestJpeg
