// The JPEG reader (libjpeg-turbo), decoding straight into the target's memory.
#include "image/mParallel.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <new>
#include <vector>

namespace {

// Progressive files with thousands of scans take minutes to decode; real ones have a dozen.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings that mean the pixels are damaged (libjpeg would fill in grey) end the decode;
// the harmless ones (stray bytes between markers, unknown markers) are ignored.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
        OnError(cinfo);
    default:
        break;
    }
}

void OnProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        cinfo->err->msg_code = JERR_UNKNOWN_MARKER;
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "too many scans in JPEG file");
        std::longjmp(err->jump, 1);
    }
}

// Inverted (Adobe) CMYK stores 255 - ink, so red = c * k / 255 directly.
inline std::uint8_t InkProduct(int a, int b) {
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

void CmykRowToCells(const JSAMPLE* cmyk, std::uint8_t* out, int w, bool inverted) {
    for (int x = 0; x < w; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[4 * x] = InkProduct(y, k);
        out[4 * x + 1] = InkProduct(m, k);
        out[4 * x + 2] = InkProduct(c, k);
        out[4 * x + 3] = 0;
    }
}

// libjpeg writes 0xFF into the fourth byte of each cell; ours is 0.
void ClearReserved(std::uint8_t* cells, int w, int h) {
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            auto* p = reinterpret_cast<std::uint32_t*>(cells) + std::size_t(y0) * w;
            for (std::size_t i = 0, n = std::size_t(y1 - y0) * w; i < n; ++i) p[i] &= 0x00FFFFFF;
        },
        {}, mParallel::BandRowsFor(w));
}

// The frames libjpeg jumps back to hold plain data only, so that no C++ object's state is in
// doubt after a longjmp; the outer function keeps the objects.

// Creates the decompressor and reads the header; false once libjpeg has failed (err.message
// says why).
bool ReadHeader(jpeg_decompress_struct* cinfo, ErrorManager* err, jpeg_progress_mgr* progress,
                const std::uint8_t* data, std::size_t size) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = progress;
    cinfo->mem->max_memory_to_use = static_cast<long>(mPixelLimit::MaxPixels() * 8);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// Decodes into rows (top-down; CMYK through the one-row buffer cmyk): 1 complete, 0 cut
// short, -1 failed (err.message says why).
int ReadRows(jpeg_decompress_struct* cinfo, ErrorManager* err, JSAMPROW* rows, JSAMPLE* cmyk,
             bool isCmyk) {
    if (setjmp(err->jump)) return -1;
    const int w = static_cast<int>(cinfo->image_width);
    jpeg_start_decompress(cinfo);
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        if (isCmyk) {
            if (jpeg_read_scanlines(cinfo, &cmyk, 1) != 1) break;
            CmykRowToCells(cmyk, rows[y], w, cinfo->saw_Adobe_marker);
        } else if (jpeg_read_scanlines(cinfo, &rows[y], cinfo->output_height - y) == 0) {
            break;
        }
    }
    return cinfo->output_scanline == cinfo->output_height ? 1 : 0;
}

} // namespace

bool mDecoders::JPEG(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    progress.progress_monitor = OnProgress;
    if (!ReadHeader(&cinfo, &err, &progress, data, size)) {
        jpeg_destroy_decompress(&cinfo);
        Error = std::string("damaged JPEG file (") + err.message + ")";
        return false;
    }
    const bool isCmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const char* refusal = nullptr;
    if (isCmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.jpeg_color_space == JCS_GRAYSCALE || cinfo.jpeg_color_space == JCS_YCbCr ||
             cinfo.jpeg_color_space == JCS_RGB)
        cinfo.out_color_space = JCS_EXT_BGRX;
    else
        refusal = "unsupported JPEG colour space";
    if (!refusal && !mPixelLimit::Allows(cinfo.image_width, cinfo.image_height))
        refusal = "picture too large";
    const int w = static_cast<int>(cinfo.image_width), h = static_cast<int>(cinfo.image_height);
    std::vector<JSAMPROW> rows;
    std::vector<JSAMPLE> cmyk;
    std::uint8_t* cells = nullptr;
    if (!refusal) {
        try {
            rows.resize(std::size_t(h));
            if (isCmyk) cmyk.resize(std::size_t(w) * 4);
            cells = Target.TrueColour(w, h);
        } catch (const std::bad_alloc&) {
        }
        if (!cells) refusal = "out of memory";
    }
    if (refusal) {
        jpeg_destroy_decompress(&cinfo);
        Error = refusal;
        return false;
    }
    for (int y = 0; y < h; ++y) rows[y] = cells + std::size_t(h - 1 - y) * w * 4;
    const int read = ReadRows(&cinfo, &err, rows.data(), cmyk.data(), isCmyk);
    jpeg_destroy_decompress(&cinfo);
    if (read < 0) {
        Error = std::string("damaged JPEG file (") + err.message + ")";
        return false;
    }
    if (read == 0) {
        Error = "truncated JPEG file";
        return false;
    }
    if (!isCmyk) ClearReserved(cells, w, h);
    return true;
}
