// The JPEG reader (libjpeg-turbo), decoding straight into the target's memory.
#include "image/mParallel.h"
#include "io/cJpegScan.h"
#include "io/mDecoders.h"
#include "io/mJpegRestream.h"
#include "io/mPixelLimit.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <functional>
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

// Bands of MCU rows [R0, R1) around the rows [C0, C1) already decoded (which lie within; an
// empty span where the decode starts), about Rows rows each, in the order that grows the rows
// decoded outward: the nearest below, the nearest above, and so on.
struct cBand {
    int R0, R1;
};
std::vector<cBand> Outward(int R0, int R1, int C0, int C1, int Rows) {
    std::vector<cBand> bands;
    for (int up = C0, down = C1; up > R0 || down < R1;) {
        if (down < R1) bands.push_back({down, std::min(R1, down + Rows)}), down = bands.back().R1;
        if (up > R0) bands.push_back({std::max(R0, up - Rows), up}), up = bands.back().R0;
    }
    return bands;
}

// Bands of Scan decoded into rows on the pool, each from a file of its own made of its rows and
// an MCU row of margin either side (mJpegRestream), as much work as its rows; Ended(k) is called
// in order once bands 0 .. k have ended. False when a band failed.
bool DecodeBands(const cJpegScan& Scan, J_COLOR_SPACE Space, JSAMPROW* rows, int h,
                 const std::vector<cBand>& Bands, const std::function<void(int K)>& Ended) {
    const int mcuRows = Scan.McuRows(), mh = Scan.McuHeight();
    std::atomic<bool> ok{true};
    mParallel::ForRows(
        int(Bands.size()),
        [&](int k0, int k1) {
            for (int k = k0; k < k1 && ok; ++k) {
                const int r0 = Bands[k].R0, r1 = Bands[k].R1;
                const int from = std::max(0, r0 - 1), to = std::min(mcuRows, r1 + 1);
                std::vector<std::uint8_t> file;
                std::string why;
                if (!mJpegRestream::Make(Scan, from, to, 0, Scan.McuCols(), file, why)) {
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
            if (ok) Ended(k);
        });
    return ok;
}

// The decode in re-streamed bands (cJpegScan, DecodeBands) on every core from the start,
// published as it grows: given rows [Top, Bottom) to give first (what a viewer wants,
// cDecodeProgress::FirstRows), from the middle of those out, once the scan is indexed as far as
// they go, then from them out over the rest; given none, from the top down. False when the file is
// not one the scan reads or a band failed (the caller then decodes it another way).
constexpr int kBandsPerThread = 2;

bool ReadRestreamedBands(const cByteSource& Bytes, J_COLOR_SPACE Space, JSAMPROW* rows, int h,
                         int Top, int Bottom, cDecodeTarget& Target) try {
    cJpegScan scan;
    std::string error;
    if (!scan.ReadHeaders(Bytes, error)) return false;
    const int mcuRows = scan.McuRows(), mh = scan.McuHeight();
    const int bands = kBandsPerThread * mParallel::ThreadCount();
    const int f0 = std::clamp(Top / mh, 0, mcuRows);
    const int f1 = std::clamp((Bottom + mh - 1) / mh, f0, mcuRows);
    // The data as far as the rows first take it, then all of it: the index goes on from where
    // it reached.
    const auto indexed = [&](int Rows) {
        cJpegScan::cState at;
        const auto reached = [&] { return scan.Index(Rows) && scan.RowStart(Rows, at); };
        return reached() || (!scan.Whole() && scan.ReadData(Bytes, INT32_MAX, error) && reached());
    };
    if (!scan.ReadData(Bytes, f1 > f0 ? (f1 + 2) * mh : INT32_MAX, error)) return false;
    // The rows decoded so far, published after each band.
    int done0 = (f0 + f1) / 2, done1 = done0;
    const auto grow = [&](const std::vector<cBand>& Bands) {
        return DecodeBands(scan, Space, rows, h, Bands, [&](int k) {
            done0 = std::min(done0, Bands[k].R0), done1 = std::max(done1, Bands[k].R1);
            Target.PublishPart(done0 * mh, std::min(h, done1 * mh));
        });
    };
    const int firstRows = std::max(1, (f1 - f0 + bands - 1) / bands);
    const int restRows = std::max(1, (mcuRows - (f1 - f0) + bands - 1) / bands);
    return (f1 == f0 || (indexed(std::min(mcuRows, f1 + 1)) &&
                         grow(Outward(f0, f1, done0, done0, firstRows)))) &&
           indexed(mcuRows) && grow(Outward(0, mcuRows, f0, f1, restRows));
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
    // A viewer that wants no rows first (a picture it would show about as soon whole) has the
    // bands below, which hold neither the scan's data nor a decompressor a core beside the cells.
    int top = 0, bottom = 0;
    const bool first = Target.Shown() && Target.Shown()->FirstRows(w, h, top, bottom);
    if (banded && (first || !Target.Shown()) && mParallel::ThreadCount() > 1) {
        if (ReadRestreamedBands(Bytes, cinfo.jpeg_color_space, rows.data(), h, top, bottom,
                                Target)) {
            Target.Publish(h);
            return true;
        }
        // Failed after showing rows (damaged data): the decodes below write them again.
        if (Target.Shown() && Target.Shown()->Reached() > 0) Target.HidesRows();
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
