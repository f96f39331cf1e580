// The PNG reader. Plain 8-bit non-interlaced files (by far the most common) are read by our
// own code: chunks checked by their CRC, the image data inflated in one call by libdeflate
// (about three times zlib's speed), rows unfiltered and then converted by every core. Every
// other file, and any file the plain road has doubts about, goes through libpng, which is
// also the reference the tests hold the plain road to.
#include "image/mParallel.h"
#include "io/cBigBuffer.h"
#include "io/mCells.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <libdeflate.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using mCells::Compose;

// ---- libpng, for everything ----

// What libpng's callbacks touch, plain data: libpng leaves by longjmp, and no C++ object may
// be in the frames it crosses or lands in.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size, pos;
    char message[256];
};

void ReadSource(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "truncated PNG file");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// ---- checks before anything is allocated ----

std::uint32_t BE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Deflate expands at most 1032 times, so image data shorter than this can't hold a picture
// of w x h at `bits` per pixel: refused before a buffer for it is made.
bool DataCanHold(const std::uint8_t* d, std::size_t size, std::uint64_t w, std::uint64_t h,
                 int bits) {
    std::uint64_t idat = 0;
    for (std::size_t pos = 8; size >= pos + 12;) {
        const std::uint32_t len = BE32(d + pos);
        if (len > size - pos - 12) {
            idat += size - pos - 8; // a truncated last chunk: count what is there
            break;
        }
        if (std::memcmp(d + pos + 4, "IDAT", 4) == 0) idat += len;
        pos += 12 + std::size_t{len};
    }
    return w * h * std::uint64_t(bits) / 8 <= idat * 1032 + 1024;
}

// Every chunk up to the image data lies inside the file. libpng allocates a chunk's claimed
// length before reading it, so a lying length would otherwise cost that much memory.
bool ChunksBeforeDataFit(const std::uint8_t* d, std::size_t size) {
    for (std::size_t pos = 8; size >= pos + 8;) {
        const std::uint32_t len = BE32(d + pos);
        if (len > size - pos - 8) return false;
        if (std::memcmp(d + pos + 4, "IDAT", 4) == 0) return true;
        if (size - pos - 8 - len < 4) return false;
        pos += 12 + std::size_t{len};
    }
    return false;
}

// ---- the plain road ----

struct PlainPng {
    std::uint32_t w = 0, h = 0;
    int type = 0, channels = 0;
    const std::uint8_t* plte = nullptr;
    std::size_t plteLen = 0;
    const std::uint8_t* trns = nullptr;
    std::size_t trnsLen = 0;
    std::vector<std::pair<const std::uint8_t*, std::size_t>> idat;
    std::size_t idatBytes = 0;
};

// True for an 8-bit, non-interlaced file with sound chunks and nothing the plain road can't
// represent exactly as libpng would.
bool ParsePlain(const std::uint8_t* d, std::size_t size, PlainPng& png) {
    if (size < 8 + 25 || std::memcmp(d, "\x89PNG\r\n\x1A\n", 8) != 0) return false;
    std::size_t pos = 8;
    bool first = true, ended = false;
    while (!ended) {
        if (size - pos < 12) return false;
        const std::uint32_t len = BE32(d + pos);
        if (len > size - pos - 12) return false;
        const std::uint8_t* type = d + pos + 4;
        const std::uint8_t* body = d + pos + 8;
        if (libdeflate_crc32(0, type, len + 4) != BE32(body + len)) return false;
        const auto is = [&](const char* t) { return std::memcmp(type, t, 4) == 0; };
        if (first != is("IHDR")) return false;
        if (is("IHDR")) {
            if (len != 13 || body[8] != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            png.w = BE32(body), png.h = BE32(body + 4), png.type = body[9];
            static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
            if (png.type > 6 || channels[png.type] == 0) return false;
            png.channels = channels[png.type];
        } else if (is("PLTE")) {
            if (len % 3 || len > 768 || len == 0 || !png.idat.empty()) return false;
            png.plte = body, png.plteLen = len;
        } else if (is("tRNS")) {
            const bool fits = png.type == 0   ? len == 2
                              : png.type == 2 ? len == 6
                                              : png.type == 3 && len <= 256;
            if (!fits || !png.idat.empty()) return false;
            png.trns = body, png.trnsLen = len;
        } else if (is("IDAT")) {
            if (!png.idat.empty() && png.idat.back().first + png.idat.back().second + 12 != body)
                return false; // image data split by other chunks
            png.idat.emplace_back(body, len);
            png.idatBytes += len;
        } else if (is("IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return false; // an unknown critical chunk
        }
        first = false;
        pos += 12 + std::size_t{len};
    }
    return !png.idat.empty() && (png.type != 3 || png.plte);
}

inline int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Undoes the row filters in place; false for an unknown filter type.
bool Unfilter(std::uint8_t* data, std::size_t rowBytes, std::uint32_t h, int bpp) {
    const std::size_t line = rowBytes + 1;
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* row = data + std::size_t(y) * line + 1;
        const std::uint8_t* prev = y ? row - line : nullptr;
        const int filter = row[-1];
        switch (filter) {
        case 0:
            break;
        case 1:
            for (std::size_t i = bpp; i < rowBytes; ++i)
                row[i] = std::uint8_t(row[i] + row[i - bpp]);
            break;
        case 2:
            if (prev)
                for (std::size_t i = 0; i < rowBytes; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0, b = prev ? prev[i] : 0;
                row[i] = std::uint8_t(row[i] + ((a + b) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < rowBytes; ++i) {
                const bool left = i >= std::size_t(bpp);
                const int a = left ? row[i - bpp] : 0, b = prev ? prev[i] : 0;
                const int c = left && prev ? prev[i - bpp] : 0;
                row[i] = std::uint8_t(row[i] + Paeth(a, b, c));
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

// One unfiltered row into cells, transparency composed onto black.
void ConvertRow(const PlainPng& png, const std::uint8_t* s, std::uint8_t* d,
                const std::uint32_t* palette) {
    const std::uint32_t w = png.w;
    auto* out = reinterpret_cast<std::uint32_t*>(d);
    switch (png.type) {
    case 0: {
        const int key = png.trns ? (png.trns[0] << 8 | png.trns[1]) : -1;
        for (std::uint32_t x = 0; x < w; ++x) out[x] = s[x] == key ? 0 : s[x] * 0x010101u;
        break;
    }
    case 2: {
        const int r0 = png.trns ? (png.trns[0] << 8 | png.trns[1]) : -1;
        const int g0 = png.trns ? (png.trns[2] << 8 | png.trns[3]) : -1;
        const int b0 = png.trns ? (png.trns[4] << 8 | png.trns[5]) : -1;
        for (std::uint32_t x = 0; x < w; ++x, s += 3) {
            const bool clear = s[0] == r0 && s[1] == g0 && s[2] == b0;
            out[x] = clear ? 0 : s[2] | (std::uint32_t{s[1]} << 8) | (std::uint32_t{s[0]} << 16);
        }
        break;
    }
    case 3:
        for (std::uint32_t x = 0; x < w; ++x) out[x] = palette[s[x]];
        break;
    case 4:
        for (std::uint32_t x = 0; x < w; ++x, s += 2) out[x] = Compose(s[0], s[1]) * 0x010101u;
        break;
    default:
        for (std::uint32_t x = 0; x < w; ++x, s += 4, d += 4) {
            d[0] = Compose(s[2], s[3]), d[1] = Compose(s[1], s[3]), d[2] = Compose(s[0], s[3]);
            d[3] = 0;
        }
        break;
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// 1: decoded; 0: not for the plain road (nothing written); -1: failed after allocating.
int DecodePlain(const std::uint8_t* data, std::size_t size, cDecodeTarget& target,
                std::string& Error) {
    PlainPng png;
    if (!ParsePlain(data, size, png) || !DataCanHold(data, size, png.w, png.h, 8 * png.channels))
        return 0;
    const std::size_t rowBytes = std::size_t(png.w) * png.channels, line = rowBytes + 1;
    std::size_t total = 0;
    if (!mPixelLimit::Mul(line, png.h, total)) return 0;
    // The inflated rows (and the image data joined, when it comes in several chunks); without
    // the memory for them, libpng reads the rows straight into the picture.
    const std::uint64_t work = total + (png.idat.size() > 1 ? png.idatBytes : 0);
    if (!mPixelLimit::Allows(png.w, png.h, work)) return 0;
    cBigBuffer joined, raw;
    const std::uint8_t* in = png.idat[0].first;
    if (png.idat.size() > 1) {
        if (!joined.Allocate(png.idatBytes, false)) return 0;
        std::vector<std::size_t> at(png.idat.size() + 1, 0);
        for (std::size_t i = 0; i < png.idat.size(); ++i) at[i + 1] = at[i] + png.idat[i].second;
        mParallel::ForRows(static_cast<int>(png.idat.size()), [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i)
                std::memcpy(joined.data() + at[i], png.idat[i].first, png.idat[i].second);
        });
        in = joined.data();
    }
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(
        libdeflate_alloc_decompressor());
    std::size_t got = 0;
    if (!inflater || !raw.Allocate(total) ||
        libdeflate_zlib_decompress(inflater.get(), in, png.idatBytes, raw.data(), total, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != total || !Unfilter(raw.data(), rowBytes, png.h, png.channels))
        return 0; // libpng says what is wrong, or reads what is merely unusual
    joined.Free();

    std::uint32_t palette[256] = {};
    for (std::size_t i = 0; i < png.plteLen / 3; ++i) {
        const int a = i < png.trnsLen ? png.trns[i] : 255;
        const std::uint8_t* e = png.plte + 3 * i;
        palette[i] = Compose(e[2], a) | (std::uint32_t{Compose(e[1], a)} << 8) |
                     (std::uint32_t{Compose(e[0], a)} << 16);
    }
    const int w = static_cast<int>(png.w), h = static_cast<int>(png.h);
    std::uint8_t* cells = target.TrueColour(w, h);
    if (!cells) {
        Error = "out of memory";
        return -1;
    }
    if (png.trns || png.channels == 2 || png.channels == 4) target.NoteTransparency();
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                ConvertRow(png, raw.data() + std::size_t(y) * line + 1,
                           cells + std::size_t(h - 1 - y) * w * 4, palette);
        },
        {}, mParallel::BandRowsFor(w));
    return 1;
}

// The picture's size and whether it has transparency, once libpng has read the header.
struct PngLayout {
    png_uint_32 w, h;
    bool alpha;
};

// The header and the transformations to our cells; false after png_error. Only plain data
// here: libpng jumps back into this frame.
bool ReadHeader(png_structp png, png_infop info, PngSource* src, PngLayout* layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (!ChunksBeforeDataFit(src->data, src->size))
        png_error(png, "a chunk runs past the end of the file");
    png_set_read_fn(png, src, ReadSource);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (!DataCanHold(src->data, src->size, w, h, depth * png_get_channels(png, info)))
        png_error(png, "too little image data");
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (keyed) png_set_tRNS_to_alpha(png);
    const bool alpha = keyed || (type & PNG_COLOR_MASK_ALPHA);
    if (depth == 16) png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row layout");
    *layout = {w, h, alpha};
    return true;
}

// The pixels into the rows (top-down); false after png_error. Plain data only, as above.
bool ReadRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

bool mDecoders::PNGWithLibpng(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                              std::string& Error) {
    PngSource src{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, OnPngError, OnPngWarning);
    if (!png) {
        Error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    PngLayout layout{};
    std::vector<png_bytep> rows;
    std::uint8_t* cells = nullptr;
    if (!info) std::snprintf(src.message, sizeof src.message, "out of memory");
    bool ok = info && ReadHeader(png, info, &src, &layout);
    std::string refusal;
    if (ok &&
        !Target.Admits(layout.w, layout.h, std::uint64_t(layout.h) * sizeof(png_bytep), refusal)) {
        png_destroy_read_struct(&png, &info, nullptr);
        Error = refusal;
        return false;
    }
    if (ok) {
        try {
            rows.resize(layout.h);
            cells = Target.TrueColour(static_cast<int>(layout.w), static_cast<int>(layout.h));
        } catch (const std::bad_alloc&) {
        }
        if (!cells) std::snprintf(src.message, sizeof src.message, "out of memory");
        ok = cells != nullptr;
    }
    if (ok) {
        const std::size_t w = layout.w, h = layout.h;
        for (std::size_t y = 0; y < h; ++y) rows[y] = cells + (h - 1 - y) * w * 4;
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        Error = std::string("damaged PNG file (") + src.message + ")";
        return false;
    }
    if (layout.alpha) {
        mCells::FromBGRA(cells, static_cast<int>(layout.w), static_cast<int>(layout.h), true);
        Target.NoteTransparency();
    }
    return true;
}

bool mDecoders::PNG(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                    std::string& Error) {
    const int plain = DecodePlain(data, size, Target, Error);
    return plain == 0 ? PNGWithLibpng(data, size, Target, Error) : plain == 1;
}
