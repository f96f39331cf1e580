// The JPEG reader (libjpeg-turbo), decoding straight into the target's memory.
#include "image/mParallel.h"
#include "io/cJpegScan.h"
#include "io/mDecoders.h"
#include "io/mJpegRestream.h"
#include "io/mPixelLimit.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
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
void ClearRows(std::uint8_t* cells, std::size_t n) {
    auto* p = reinterpret_cast<std::uint32_t*>(cells);
    for (std::size_t i = 0; i < n; ++i) p[i] &= 0x00FFFFFF;
}

void ClearReserved(std::uint8_t* cells, int w, int h) {
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            ClearRows(cells + std::size_t(y0) * w * 4, std::size_t(y1 - y0) * w);
        },
        {}, mParallel::BandRowsFor(w));
}

// The frames libjpeg jumps back to hold plain data only, so that no C++ object's state is in
// doubt after a longjmp; the outer function keeps the objects.

// The file's bytes for libjpeg, read in pieces from a cByteSource: no copy of the whole file.
struct cPieceSource {
    jpeg_source_mgr pub;
    const cByteSource* bytes;
    std::size_t pos;
    JOCTET piece[std::size_t{64} << 10];
};

void InitPieces(j_decompress_ptr) {}

boolean FillPiece(j_decompress_ptr cinfo) {
    auto* s = reinterpret_cast<cPieceSource*>(cinfo->src);
    const std::size_t n = std::min(sizeof s->piece, s->bytes->Size() - s->pos);
    if (n == 0 || !s->bytes->ReadAt(s->pos, s->piece, n)) {
        // As libjpeg's own sources do at the end of the data: a warning (which ends the decode,
        // see OnMessage) and an end-of-image marker.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->piece[0] = 0xFF, s->piece[1] = JPEG_EOI;
        s->pub.next_input_byte = s->piece;
        s->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    s->pos += n;
    s->pub.next_input_byte = s->piece;
    s->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipPieces(j_decompress_ptr cinfo, long n) {
    auto* s = reinterpret_cast<cPieceSource*>(cinfo->src);
    if (n <= 0) return;
    if (std::size_t(n) <= s->pub.bytes_in_buffer) {
        s->pub.next_input_byte += n;
        s->pub.bytes_in_buffer -= std::size_t(n);
        return;
    }
    const std::size_t beyond = std::size_t(n) - s->pub.bytes_in_buffer;
    s->pos += std::min(beyond, s->bytes->Size() - s->pos);
    s->pub.bytes_in_buffer = 0;
    FillPiece(cinfo);
}

void TermPieces(j_decompress_ptr) {}

// A decompressor with our error and progress handlers and its source, destroyed with it.
struct cDecompressor {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    cPieceSource source{};

    cDecompressor() {
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = OnError;
        err.pub.emit_message = OnMessage;
        progress.progress_monitor = OnProgress;
    }
    ~cDecompressor() { jpeg_destroy_decompress(&cinfo); }
    cDecompressor(const cDecompressor&) = delete;
    cDecompressor& operator=(const cDecompressor&) = delete;
};

// Creates the decompressor and reads the header; false once libjpeg has failed (err.message
// says why).
bool ReadHeader(jpeg_decompress_struct* cinfo, ErrorManager* err, jpeg_progress_mgr* progress,
                cPieceSource* source, const cByteSource* bytes) {
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = progress;
    cinfo->mem->max_memory_to_use = static_cast<long>(mPixelLimit::MaxPixels() * 8);
    source->pub.init_source = InitPieces;
    source->pub.fill_input_buffer = FillPiece;
    source->pub.skip_input_data = SkipPieces;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermPieces;
    source->bytes = bytes;
    cinfo->src = &source->pub;
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// The file up to its first scan, and an end-of-image marker: what the metadata library reads
// (EXIF, XMP, ICC and JFIF stand in the segments before it). Empty when the markers can't be
// followed.
std::vector<std::uint8_t> HeadersOf(const cByteSource& bytes) {
    constexpr std::size_t kMaxHeaders = std::size_t{64} << 20;
    std::size_t pos = 2;
    for (std::uint8_t m[4]; pos < kMaxHeaders && bytes.ReadAt(pos, m, 4) && m[0] == 0xFF;) {
        if (m[1] == 0xFF) { // fill bytes
            ++pos;
            continue;
        }
        if (m[1] == 0xDA) break; // the first scan
        pos += 2 + ((std::size_t{m[2]} << 8) | m[3]);
    }
    std::vector<std::uint8_t> head(std::min(pos, bytes.Size()) + 2);
    if (!bytes.ReadAt(0, head.data(), head.size() - 2)) return {};
    head[head.size() - 2] = 0xFF, head.back() = JPEG_EOI;
    return head;
}

// Decodes into rows (top-down; CMYK through the one-row buffer cmyk): 1 complete, 0 cut
// short, -1 failed (err.message says why).
int ReadRows(jpeg_decompress_struct* cinfo, ErrorManager* err, JSAMPROW* rows, JSAMPLE* cmyk,
             bool isCmyk, cDecodeTarget* target) {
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
        target->Publish(int(cinfo->output_scanline));
    }
    return cinfo->output_scanline == cinfo->output_height ? 1 : 0;
}

// A file of several scans is decoded from its whole coefficient array, two bytes a coefficient
// of every component (libjpeg's own memory, beside the cells).
std::uint64_t CoefficientBytes(jpeg_decompress_struct& cinfo) {
    if (!jpeg_has_multiple_scans(&cinfo) || cinfo.max_h_samp_factor <= 0 ||
        cinfo.max_v_samp_factor <= 0)
        return 0;
    std::uint64_t samples = 0; // in units of 1 / (max_h * max_v) a pixel
    for (int c = 0; c < cinfo.num_components; ++c)
        samples +=
            std::uint64_t(cinfo.comp_info[c].h_samp_factor) * cinfo.comp_info[c].v_samp_factor;
    const std::uint64_t per = std::uint64_t(cinfo.max_h_samp_factor) * cinfo.max_v_samp_factor;
    return std::uint64_t(cinfo.image_width) * cinfo.image_height * samples * 2 / per;
}

// Huffman coding spends at least a bit on every block of the components of a scan, and a
// picture has a complete scan of some component: data shorter than that can't hold it, and is
// refused before its cells are made. (Arithmetic coding has no such floor.)
bool DataCanHold(const jpeg_decompress_struct& cinfo, std::size_t size) {
    if (cinfo.arith_code || cinfo.num_components <= 0) return true;
    std::uint64_t fewest = UINT64_MAX;
    for (int c = 0; c < cinfo.num_components; ++c)
        fewest = std::min(fewest, std::uint64_t(cinfo.comp_info[c].width_in_blocks) *
                                      cinfo.comp_info[c].height_in_blocks);
    return fewest <= std::uint64_t(size) * 8;
}

// Large single-scan pictures decode in bands, each by a decompressor of its own that skips to
// its first row. A skipped row is only entropy-decoded, at about kSkipShare of the cost of a
// decoded one, so each band is shorter than the one above it by that share of the rows above,
// and all end together: four bands take about half the time of one decode, for twice the work.
constexpr std::int64_t kBandedPixels = std::int64_t{1} << 20;
constexpr int kMaxBands = 4;
constexpr double kSkipShare = 0.45;

// First rows of n bands of h rows (and h at the end): the k-th band (1 - kSkipShare)^k times
// as tall as the first.
std::vector<int> BandStarts(int h, int n) {
    double total = 0, height = 1;
    for (int k = 0; k < n; ++k, height *= 1 - kSkipShare) total += height;
    std::vector<int> starts{0};
    double at = 0;
    height = h / total;
    for (int k = 1; k < n; ++k, height *= 1 - kSkipShare)
        starts.push_back(static_cast<int>((at += height) + 0.5));
    starts.push_back(h);
    return starts;
}

// Decodes rows [y0, y1) into rows, their fourth bytes cleared: 1 complete, 0 cut short, -1
// failed.
int ReadBand(jpeg_decompress_struct* cinfo, ErrorManager* err, JSAMPROW* rows, int y0, int y1,
             cDecodeTarget* shown) {
    if (setjmp(err->jump)) return -1;
    jpeg_start_decompress(cinfo);
    const std::size_t w = cinfo->output_width;
    if (y0 > 0 && jpeg_skip_scanlines(cinfo, JDIMENSION(y0)) != JDIMENSION(y0)) return 0;
    while (cinfo->output_scanline < JDIMENSION(y1)) {
        const JDIMENSION y = cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, &rows[y], JDIMENSION(y1) - y) == 0) return 0;
        for (JDIMENSION r = y; r < cinfo->output_scanline; ++r) ClearRows(rows[r], w);
        if (shown) shown->Publish(int(cinfo->output_scanline));
    }
    return 1;
}

// The banded decode of a picture already checked by the caller's decompressor; false when
// any band failed (the caller then decodes the whole picture once more to say why).
// The first band's rows are published as they come (the others end about when it does).
bool ReadBands(const cByteSource& bytes, JSAMPROW* rows, int h, int bands, cDecodeTarget& target) {
    const std::vector<int> starts = BandStarts(h, bands);
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    mParallel::RunWorkers(bands, [&](int) {
        for (int k; (k = next++) < bands;) {
            cDecompressor d;
            if (!ReadHeader(&d.cinfo, &d.err, &d.progress, &d.source, &bytes)) {
                ok = false;
                continue;
            }
            d.cinfo.out_color_space = JCS_EXT_BGRX;
            if (ReadBand(&d.cinfo, &d.err, rows, starts[k], starts[k + 1],
                         k == 0 ? &target : nullptr) != 1)
                ok = false;
        }
    });
    return ok;
}

// The header of a file mJpegRestream made, read to be decoded as the file it came from (whose
// colour space it keeps, not the markers that told it).
bool ReadRestreamHeader(cDecompressor& d, const cByteSource& Part, J_COLOR_SPACE Space) {
    if (!ReadHeader(&d.cinfo, &d.err, &d.progress, &d.source, &Part)) return false;
    d.cinfo.jpeg_color_space = Space;
    d.cinfo.out_color_space = JCS_EXT_BGRX;
    return true;
}

// The decode in bands of MCU rows, each decoded from a file of its own made of its rows and an
// MCU row of margin either side (cJpegScan, mJpegRestream): as many bands as the pool takes,
// each as much work as its rows, published in order as they end. False when the file is not one
// the scan reads or a band failed (the caller then decodes it another way). Every core works
// on it from the start.
constexpr int kBandsPerThread = 2;

bool ReadRestreamedBands(const cByteSource& Bytes, J_COLOR_SPACE Space, JSAMPROW* rows, int h,
                         cDecodeTarget& Target) try {
    cJpegScan scan;
    std::string error;
    if (!scan.Open(Bytes, error) || !scan.Index(scan.McuRows())) return false;
    const int mcuRows = scan.McuRows(), mh = scan.McuHeight();
    const int n = std::min(mcuRows, kBandsPerThread * mParallel::ThreadCount());
    std::atomic<bool> ok{true};
    auto first = [&](int k) { return int(std::int64_t{mcuRows} * k / n); };
    mParallel::ForRows(
        n,
        [&](int k0, int k1) {
            for (int k = k0; k < k1 && ok; ++k) {
                const int r0 = first(k), r1 = first(k + 1);
                const int from = std::max(0, r0 - 1), to = std::min(mcuRows, r1 + 1);
                std::vector<std::uint8_t> file;
                std::string why;
                if (!mJpegRestream::Make(scan, from, to, 0, scan.McuCols(), file, why)) {
                    ok = false;
                    break;
                }
                cDecompressor d;
                const cByteSource part(file.data(), file.size());
                if (!ReadRestreamHeader(d, part, Space) ||
                    ReadBand(&d.cinfo, &d.err, rows + std::size_t(from) * mh, (r0 - from) * mh,
                             std::min(h, r1 * mh) - from * mh, nullptr) != 1)
                    ok = false;
            }
        },
        [&](int k) {
            if (ok) Target.Publish(std::min(h, first(k + 1) * mh));
        });
    return ok;
} catch (const std::bad_alloc&) {
    return false;
}

// Rows [top, top + height) of the scaled picture, its columns cropped to an iMCU-aligned span
// holding [left, left + width), each read into row and copied from there into out (rows of
// width * 4 bytes, the first the bottom one). 1 done, 0 cut short, -1 failed.
int ReadPart(jpeg_decompress_struct* cinfo, ErrorManager* err, int left, int top, int width,
             int height, JSAMPROW row, std::uint8_t* out) {
    if (setjmp(err->jump)) return -1;
    jpeg_start_decompress(cinfo);
    // An iMCU column more on either side: smooth upsampling of the chroma takes its neighbours'
    // samples, which a crop at the very edge of the part would lack.
    const int margin = cinfo->max_h_samp_factor * cinfo->min_DCT_scaled_size;
    const int x0 = std::max(0, left - margin);
    const int x1 = std::min(int(cinfo->output_width), left + width + margin);
    JDIMENSION x = JDIMENSION(x0), w = JDIMENSION(x1 - x0);
    jpeg_crop_scanline(cinfo, &x, &w);
    if (top > 0 && jpeg_skip_scanlines(cinfo, JDIMENSION(top)) != JDIMENSION(top)) return 0;
    const std::size_t bytes = std::size_t(width) * 4, from = std::size_t(JDIMENSION(left) - x) * 4;
    for (int r = 0; r < height; ++r) {
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return 0;
        std::uint8_t* to = out + std::size_t(height - 1 - r) * bytes;
        std::memcpy(to, row + from, bytes);
        ClearRows(to, std::size_t(width));
    }
    jpeg_abort_decompress(cinfo);
    return 1;
}

// The part as ReadPart reads it, from a file of its MCU rows and columns alone with an MCU of
// margin on each side (mJpegRestream): the rows above it are only walked, on every core, not
// decoded (Scan, when given, already opened). False when the file is not one the scan reads or
// its data fails (the caller then reads the part from the file itself, which says why).
bool ReadRestreamed(const cByteSource& Bytes, cJpegScan* Scan, J_COLOR_SPACE Space, int Scale,
                    int left, int top, int width, int height, std::uint8_t* out) try {
    cJpegScan own;
    cJpegScan& scan = Scan ? *Scan : own;
    std::string error;
    if (!Scan && !scan.Open(Bytes, error, (top + height) * Scale + 32)) return false;
    const int mw = scan.McuWidth(), mh = scan.McuHeight();
    const int r0 = std::max(0, top * Scale / mh - 1);
    const int r1 = std::min(scan.McuRows(), ((top + height) * Scale + mh - 1) / mh + 1);
    const int c0 = std::max(0, left * Scale / mw - 1);
    const int c1 = std::min(scan.McuCols(), ((left + width) * Scale + mw - 1) / mw + 1);
    std::vector<std::uint8_t> file;
    // The data is read to about where the part ends; all of it when that falls short.
    auto restream = [&] {
        return scan.Index(r1) && mJpegRestream::Make(scan, r0, r1, c0, c1, file, error);
    };
    if (!restream() && (scan.Whole() || !scan.Open(Bytes, error) || !restream())) return false;
    const cByteSource part(file.data(), file.size());
    cDecompressor d;
    if (!ReadRestreamHeader(d, part, Space)) return false;
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = unsigned(Scale);
    jpeg_calc_output_dimensions(&d.cinfo);
    std::vector<JSAMPLE> row(std::size_t(d.cinfo.output_width) * 4);
    return ReadPart(&d.cinfo, &d.err, left - c0 * mw / Scale, top - r0 * mh / Scale, width, height,
                    row.data(), out) == 1;
} catch (const std::bad_alloc&) {
    return false;
}

bool DecodeJpeg(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    cDecompressor d;
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (!ReadHeader(&cinfo, &d.err, &d.progress, &d.source, &Bytes)) {
        Error = std::string("damaged JPEG file (") + d.err.message + ")";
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
    if (!refusal && !DataCanHold(cinfo, Bytes.Size())) refusal = "truncated JPEG file";
    if (!refusal &&
        !Target.Admits(cinfo.image_width, cinfo.image_height, CoefficientBytes(cinfo), Error))
        return false;
    const int w = static_cast<int>(cinfo.image_width), h = static_cast<int>(cinfo.image_height);
    std::vector<JSAMPROW> rows;
    std::vector<JSAMPLE> cmyk;
    std::uint8_t* cells = nullptr;
    if (!refusal) {
        try {
            rows.resize(std::size_t(h));
            if (isCmyk) cmyk.resize(std::size_t(w) * 4);
            cells = Target.TrueColour(w, h, true); // a decode that succeeds writes every row
        } catch (const std::bad_alloc&) {
        }
        if (!cells) refusal = "out of memory";
    }
    if (refusal) {
        Error = refusal;
        return false;
    }
    for (int y = 0; y < h; ++y) rows[y] = cells + std::size_t(h - 1 - y) * w * 4;
    Target.ShowsRows();
    const bool banded =
        !isCmyk && !jpeg_has_multiple_scans(&cinfo) && std::int64_t{w} * h >= kBandedPixels;
    // A decode the window follows (a first view or its rows on the screen) keeps to the bands
    // below, which leave cores to the window: re-streamed, it held the first paint up by 15 to
    // 20 ms.
    if (banded && !Target.Shown() && mParallel::ThreadCount() > 1 &&
        ReadRestreamedBands(Bytes, cinfo.jpeg_color_space, rows.data(), h, Target)) {
        Target.Publish(h);
        return true;
    }
    const int bands = banded ? mParallel::PipelineDepth(kMaxBands) : 1;
    if (bands > 1 && ReadBands(Bytes, rows.data(), h, bands, Target)) {
        Target.Publish(h);
        return true;
    }
    // The bands failed: the one pass that says why writes the rows they showed again.
    if (bands > 1) Target.HidesRows();
    const int read = ReadRows(&cinfo, &d.err, rows.data(), cmyk.data(), isCmyk, &Target);
    if (read < 0) {
        Error = std::string("damaged JPEG file (") + d.err.message + ")";
        return false;
    }
    if (read == 0) {
        Error = "truncated JPEG file";
        return false;
    }
    if (!isCmyk) {
        const std::unique_lock<std::mutex> shown = Target.Rewrite();
        ClearReserved(cells, w, h);
    }
    return true;
}

} // namespace

bool mDecoders::JPEGFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    // The metadata first: a viewer of the rows as they come draws them through its profile.
    Target.ReadMetadata(HeadersOf(Bytes));
    return DecodeJpeg(Bytes, Target, Error);
}

bool mDecoders::JPEG(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    return JPEGFrom(cByteSource(data, size), Target, Error);
}

bool mDecoders::JPEGFrame(const cByteSource& Bytes, cFrame& Frame, std::string& Error) {
    cDecompressor d;
    if (!ReadHeader(&d.cinfo, &d.err, &d.progress, &d.source, &Bytes)) {
        Error = std::string("damaged JPEG file (") + d.err.message + ")";
        return false;
    }
    Frame.Width = int(d.cinfo.image_width);
    Frame.Height = int(d.cinfo.image_height);
    Frame.Components = d.cinfo.num_components;
    const std::vector<std::uint8_t> headers = HeadersOf(Bytes);
    Frame.Metadata = {};
    if (!headers.empty()) mMetadata::Read(headers.data(), headers.size(), Frame.Metadata);
    return true;
}

bool mDecoders::JPEGPart(const cByteSource& Bytes, const cPart& Part, cPicture& Out,
                         std::string& Error, cJpegScan* Scan) {
    Out = cPicture();
    cDecompressor d;
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (!ReadHeader(&cinfo, &d.err, &d.progress, &d.source, &Bytes)) {
        Error = std::string("damaged JPEG file (") + d.err.message + ")";
        return false;
    }
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
        cinfo.jpeg_color_space != JCS_RGB) {
        Error = "a part is decoded only from a greyscale or colour JPEG";
        return false;
    }
    if (Part.Scale != 1 && Part.Scale != 2 && Part.Scale != 4 && Part.Scale != 8) {
        Error = "a part is decoded at 1/1, 1/2, 1/4 or 1/8";
        return false;
    }
    cinfo.out_color_space = JCS_EXT_BGRX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(Part.Scale);
    jpeg_calc_output_dimensions(&cinfo);
    const std::int64_t W = cinfo.output_width, H = cinfo.output_height;
    const std::int64_t left = std::clamp<std::int64_t>(Part.Left, 0, W);
    const std::int64_t top = std::clamp<std::int64_t>(Part.Top, 0, H);
    const std::int64_t width =
        std::clamp<std::int64_t>(std::int64_t{Part.Left} + Part.Width, 0, W) - left;
    const std::int64_t height =
        std::clamp<std::int64_t>(std::int64_t{Part.Top} + Part.Height, 0, H) - top;
    if (width <= 0 || height <= 0) {
        Error = "the part lies outside the picture";
        return false;
    }
    std::vector<JSAMPLE> row;
    try {
        row.resize(std::size_t(W) * 4);
        Out.Bits.resize(std::size_t(width) * 4 * std::size_t(height));
    } catch (const std::bad_alloc&) {
        Error = "out of memory";
        return false;
    }
    const bool restreamed =
        ReadRestreamed(Bytes, Scan, cinfo.jpeg_color_space, Part.Scale, int(left), int(top),
                       int(width), int(height), Out.Bits.data());
    const int read = restreamed ? 1
                                : ReadPart(&cinfo, &d.err, int(left), int(top), int(width),
                                           int(height), row.data(), Out.Bits.data());
    if (read != 1) {
        Error = read < 0 ? std::string("damaged JPEG file (") + d.err.message + ")"
                         : std::string("truncated JPEG file");
        Out = cPicture();
        return false;
    }
    Out.Width = int(width);
    Out.Height = int(height);
    Out.Bpp = 32;
    return true;
}
