// PNG through libpng (reading) and our own chunk writer over zlib (writing).
#include "image/mParallel.h"
#include "io/mGDIpEx_codecs.h"
#include "io/mPixelLimit.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct PngSource {
    const std::uint8_t* data;
    std::size_t size, pos;
    std::string message;
};

void ReadSource(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "truncated PNG file");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void OnPngError(png_structp png, png_const_charp message) {
    static_cast<PngSource*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Transparent pixels composed onto black: c * a / 255 to the nearest, the alpha byte cleared.
void ComposeOntoBlack(cPicture& pic) {
    const int w = pic.Width;
    mParallel::ForRows(
        pic.Height,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                std::uint8_t* p = pic.Bits.data() + std::size_t(y) * w * 4;
                for (int x = 0; x < w; ++x, p += 4) {
                    const int a = p[3];
                    for (int c = 0; c < 3; ++c)
                        p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
                    p[3] = 0;
                }
            }
        },
        {}, mParallel::BandRowsFor(w));
}

} // namespace

bool mGDIpEx::DecodePNG(const std::uint8_t* data, std::size_t size, cPicture& Picture,
                        std::string& Error) {
    Picture = cPicture();
    PngSource src{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnPngError, OnPngWarning);
    if (!png) {
        Error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    cPicture pic;
    std::vector<png_bytep> rows;
    bool alpha = false;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        Error = "damaged PNG file (" + src.message + ")";
        return false;
    }
    png_set_read_fn(png, &src, ReadSource);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!mPixelLimit::Allows(w, h)) png_error(png, "picture too large");
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    alpha = alpha || (type & PNG_COLOR_MASK_ALPHA);
    if (depth == 16) png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row layout");
    bool allocated = true;
    try {
        pic.Bits.resize(std::size_t(w) * 4 * h);
        rows.resize(h);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pic.Bits.data() + std::size_t(h - 1 - y) * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    pic.Width = static_cast<int>(w);
    pic.Height = static_cast<int>(h);
    pic.Bpp = 32;
    if (alpha) ComposeOntoBlack(pic);
    Picture = std::move(pic);
    return true;
}
