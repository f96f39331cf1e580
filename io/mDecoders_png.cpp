// The PNG reader, taking the file's bytes as it goes: no copy of the whole file and none of
// its inflated rows. Plain 8-bit non-interlaced files (by far the most common) are read by
// our own code: chunks checked by their CRC, the image data inflated as a stream (ISA-L), a
// batch of rows at a time into a small ring, unfiltered there and converted into the cells by
// the other cores while the next batch inflates. Every other file, and any file the plain road
// has doubts about, goes through libpng, which is also the reference the tests hold the plain
// road to. The chunks other than the image data are kept for the metadata library.
#include "image/mParallel.h"
#include "io/cByteSource.h"
#include "io/mCells.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

using mCells::Compose;

std::uint32_t BE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// ---- the chunks ----

struct cChunk {
    char type[5];
    std::size_t at;    // of the length field
    std::uint32_t len; // of the body
    bool whole;        // body and CRC inside the file
    bool Is(const char* t) const { return std::memcmp(type, t, 4) == 0; }
    std::size_t Body() const { return at + 8; }
};

// A chunk's metadata copy is skipped beyond this (the metadata library reads none so large).
constexpr std::uint32_t kMaxKeptChunk = std::uint32_t{16} << 20;

// The chunks in order, up to IEND or the end of the file; false for no PNG signature.
bool Walk(const cByteSource& src, std::vector<cChunk>& chunks) {
    std::uint8_t head[8];
    if (!src.ReadAt(0, head, 8) || std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) != 0) return false;
    for (std::size_t pos = 8; src.ReadAt(pos, head, 8);) {
        cChunk c{};
        std::memcpy(c.type, head + 4, 4);
        c.at = pos;
        c.len = BE32(head);
        c.whole = c.len <= src.Size() - pos - 8 && src.Size() - pos - 8 - c.len >= 4;
        chunks.push_back(c);
        if (!c.whole || c.Is("IEND")) break;
        pos += 12 + std::size_t{c.len};
    }
    return true;
}

// Deflate expands at most 1032 times, so image data shorter than this can't hold a picture
// of w x h at `bits` per pixel: refused before a buffer for it is made.
bool DataCanHold(const cByteSource& src, const std::vector<cChunk>& chunks, std::uint64_t w,
                 std::uint64_t h, int bits) {
    std::uint64_t idat = 0;
    for (const cChunk& c : chunks) {
        if (!c.whole)
            idat += src.Size() - c.Body(); // a truncated last chunk: what is there
        else if (c.Is("IDAT"))
            idat += c.len;
    }
    return w * h * std::uint64_t(bits) / 8 <= idat * 1032 + 1024;
}

// Every chunk up to the image data lies inside the file. libpng allocates a chunk's claimed
// length before reading it, so a lying length would otherwise cost that much memory.
bool ChunksBeforeDataFit(const std::vector<cChunk>& chunks) {
    for (const cChunk& c : chunks) {
        if (!c.whole) return false;
        if (c.Is("IDAT")) return true;
    }
    return false;
}

// The file without its image data (signature, every other chunk as stored, those beyond
// kMaxKeptChunk left out): what the metadata library reads.
std::vector<std::uint8_t> WithoutImageData(const cByteSource& src,
                                           const std::vector<cChunk>& chunks) {
    std::vector<std::uint8_t> kept(8);
    src.ReadAt(0, kept.data(), 8);
    for (const cChunk& c : chunks) {
        if (!c.whole || c.Is("IDAT") || c.len > kMaxKeptChunk) continue;
        const std::size_t n = kept.size();
        kept.resize(n + 12 + c.len);
        if (!src.ReadAt(c.at, kept.data() + n, 12 + std::size_t{c.len})) kept.resize(n);
    }
    return kept;
}

// ---- libpng, for everything ----

// What libpng's callbacks touch, plain data: libpng leaves by longjmp, and no C++ object may
// be in the frames it crosses or lands in.
struct PngSource {
    const cByteSource* src;
    std::size_t pos;
    char message[256];
};

void ReadSource(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    if (!s->src->ReadAt(s->pos, out, n)) png_error(png, "truncated PNG file");
    s->pos += n;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The picture's size and whether it has transparency, once libpng has read the header.
struct PngLayout {
    png_uint_32 w, h;
    bool alpha;
    int passes; // 7 for an interlaced file
};

// Transparency composed onto black as each row comes out of libpng, before an interlaced pass's
// pixels are put in the picture, so every row written is final but for later passes.
void ComposeRow(png_structp, png_row_infop row, png_bytep data) {
    mCells::RunFromBGRA(data, row->width, true);
}

// The header and the transformations to our cells; false after png_error. Only plain data
// here: libpng jumps back into this frame. `fit` and `holds` are the checks made on the
// chunks: everything before the image data inside the file, and enough image data.
bool ReadHeader(png_structp png, png_infop info, PngSource* src, bool fit,
                const std::vector<cChunk>* chunks, PngLayout* layout) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (!fit) png_error(png, "a chunk runs past the end of the file");
    png_set_read_fn(png, src, ReadSource);
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (!DataCanHold(*src->src, *chunks, w, h, depth * png_get_channels(png, info)))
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
    if (alpha) png_set_read_user_transform_fn(png, ComposeRow);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected row layout");
    *layout = {w, h, alpha, passes};
    return true;
}

// The next row of the pass into row: a plain file's pixels, or an interlaced pass's pixels
// each replicated over the block it stands for until later passes fill it (libpng's display
// row), so the picture is never wrong, only coarser. False after png_error; plain data only.
bool ReadRow(png_structp png, png_bytep row, bool interlaced) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, interlaced ? nullptr : row, interlaced ? row : nullptr);
    return true;
}

// The pixels into the rows (top-down), each row published once written; a pass after the
// first writes rows already shown, so it keeps a viewer out meanwhile.
bool ReadRows(png_structp png, png_bytep* rows, const PngLayout& layout, cDecodeTarget& Target) {
    const int h = int(layout.h);
    for (int pass = 0; pass < layout.passes; ++pass)
        for (int y = 0; y < h; ++y) {
            const std::unique_lock<std::mutex> shown =
                pass > 0 ? Target.Rewrite() : std::unique_lock<std::mutex>();
            if (!ReadRow(png, rows[y], layout.passes > 1)) return false;
            Target.Publish(y + 1, pass);
        }
    return true;
}

bool DecodeWithLibpng(const cByteSource& bytes, const std::vector<cChunk>& chunks,
                      cDecodeTarget& Target, std::string& Error) {
    PngSource src{&bytes, 0, {}};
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
    bool ok = info && ReadHeader(png, info, &src, ChunksBeforeDataFit(chunks), &chunks, &layout);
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
        Target.ShowsRows(false, layout.passes);
        ok = ReadRows(png, rows.data(), layout, Target);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        Error = std::string("damaged PNG file (") + src.message + ")";
        return false;
    }
    if (layout.alpha) Target.NoteTransparency();
    return true;
}

// ---- the plain road ----

struct PlainPng {
    std::uint32_t w = 0, h = 0;
    int type = 0, channels = 0;
    std::uint8_t plte[768] = {};
    std::size_t plteLen = 0;
    std::uint8_t trns[256] = {};
    std::size_t trnsLen = 0;
    bool hasTrns = false;
    std::size_t firstIdat = 0, idatChunks = 0; // consecutive chunks from index firstIdat
};

// True for an 8-bit, non-interlaced file with sound chunks and nothing the plain road can't
// represent exactly as libpng would. The image data's CRCs are checked as it is read.
bool ParsePlain(const cByteSource& src, const std::vector<cChunk>& chunks, PlainPng& png) {
    if (chunks.empty() || !chunks.back().Is("IEND") || !chunks.front().Is("IHDR")) return false;
    std::vector<std::uint8_t> body;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const cChunk& c = chunks[i];
        const bool idat = c.Is("IDAT");
        if (idat) {
            if (png.idatChunks == 0)
                png.firstIdat = i;
            else if (png.firstIdat + png.idatChunks != i)
                return false; // split by other chunks
            ++png.idatChunks;
            continue;
        }
        if (c.len > kMaxKeptChunk) return false;
        body.resize(std::size_t{c.len} + 8);
        if (!src.ReadAt(c.at + 4, body.data(), body.size())) return false;
        if (libdeflate_crc32(0, body.data(), c.len + 4) != BE32(body.data() + 4 + c.len))
            return false;
        const std::uint8_t* b = body.data() + 4;
        const std::size_t len = c.len;
        if (c.Is("IHDR")) {
            if (i != 0 || len != 13 || b[8] != 8 || b[10] != 0 || b[11] != 0 || b[12] != 0)
                return false;
            png.w = BE32(b), png.h = BE32(b + 4), png.type = b[9];
            static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
            if (png.type > 6 || channels[png.type] == 0) return false;
            png.channels = channels[png.type];
        } else if (c.Is("PLTE")) {
            if (len % 3 || len > 768 || len == 0 || png.idatChunks) return false;
            std::memcpy(png.plte, b, len), png.plteLen = len;
        } else if (c.Is("tRNS")) {
            const bool fits = png.type == 0   ? len == 2
                              : png.type == 2 ? len == 6
                                              : png.type == 3 && len <= 256;
            if (!fits || png.idatChunks) return false;
            std::memcpy(png.trns, b, len), png.trnsLen = len, png.hasTrns = true;
        } else if (!(c.type[0] & 0x20) && !c.Is("IEND")) {
            return false; // an unknown critical chunk
        }
    }
    return png.idatChunks && (png.type != 3 || png.plteLen);
}

inline int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Undoes one row's filter in place (row: its filter byte, then rowBytes); prev is the row
// above, unfiltered, or null. False for an unknown filter type.
bool Unfilter(std::uint8_t* line, const std::uint8_t* prev, std::size_t rowBytes, int bpp) {
    std::uint8_t* row = line + 1;
    switch (line[0]) {
    case 0:
        break;
    case 1:
        for (std::size_t i = bpp; i < rowBytes; ++i) row[i] = std::uint8_t(row[i] + row[i - bpp]);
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
    return true;
}

// One unfiltered row into cells, transparency composed onto black.
void ConvertRow(const PlainPng& png, const std::uint8_t* s, std::uint8_t* d,
                const std::uint32_t* palette) {
    const std::uint32_t w = png.w;
    auto* out = reinterpret_cast<std::uint32_t*>(d);
    switch (png.type) {
    case 0: {
        const int key = png.hasTrns ? (png.trns[0] << 8 | png.trns[1]) : -1;
        for (std::uint32_t x = 0; x < w; ++x) out[x] = s[x] == key ? 0 : s[x] * 0x010101u;
        break;
    }
    case 2: {
        const int r0 = png.hasTrns ? (png.trns[0] << 8 | png.trns[1]) : -1;
        const int g0 = png.hasTrns ? (png.trns[2] << 8 | png.trns[3]) : -1;
        const int b0 = png.hasTrns ? (png.trns[4] << 8 | png.trns[5]) : -1;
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

// The image data as one stream across its chunks, each chunk's CRC checked once it has been
// read through.
class cImageData {
  public:
    cImageData(const cByteSource& Src, const std::vector<cChunk>& Chunks, const PlainPng& Png)
        : m_src(Src), m_chunks(Chunks), m_next(Png.firstIdat),
          m_end(Png.firstIdat + Png.idatChunks) {}

    // The next piece of the stream (empty at its end); false when a read or a CRC failed.
    bool Next(const std::uint8_t*& Piece, std::size_t& n) {
        n = 0;
        while (m_left == 0) {
            if (m_inChunk && !EndChunk()) return false;
            if (m_next == m_end) return true;
            const cChunk& c = m_chunks[m_next++];
            m_at = c.Body(), m_left = c.len, m_inChunk = true;
            m_crc = libdeflate_crc32(0, c.type, 4);
            m_crcAt = c.Body() + c.len;
        }
        n = std::min(m_left, m_buffer.size());
        if (!m_src.ReadAt(m_at, m_buffer.data(), n)) return false;
        m_crc = libdeflate_crc32(m_crc, m_buffer.data(), n);
        m_at += n, m_left -= n;
        Piece = m_buffer.data();
        return true;
    }

  private:
    bool EndChunk() {
        m_inChunk = false;
        std::uint8_t stored[4];
        return m_src.ReadAt(m_crcAt, stored, 4) && BE32(stored) == m_crc;
    }

    const cByteSource& m_src;
    const std::vector<cChunk>& m_chunks;
    std::size_t m_next, m_end;
    std::size_t m_at = 0, m_left = 0, m_crcAt = 0;
    std::uint32_t m_crc = 0;
    bool m_inChunk = false;
    std::vector<std::uint8_t> m_buffer = std::vector<std::uint8_t>(std::size_t{256} << 10);
};

// The stream's next piece as the inflater's input (none at its end); false when a read or a
// CRC failed.
bool Refill(inflate_state& z, cImageData& data) {
    const std::uint8_t* piece = nullptr;
    std::size_t got = 0;
    if (!data.Next(piece, got)) return false;
    z.next_in = const_cast<std::uint8_t*>(piece);
    z.avail_in = static_cast<std::uint32_t>(got);
    return true;
}

// Fills out with the next n bytes of the inflated stream; false on damaged data or when the
// stream ends first. The inflater may hold the stream's last bytes once all of it is read in:
// it is called with no input too, until it gives nothing more.
bool Inflate(inflate_state& z, cImageData& data, std::uint8_t* out, std::size_t n) {
    z.next_out = out;
    z.avail_out = static_cast<std::uint32_t>(n);
    while (z.avail_out > 0) {
        if (z.avail_in == 0 && !Refill(z, data)) return false;
        const bool input = z.avail_in > 0;
        const std::uint32_t room = z.avail_out;
        if (isal_inflate(&z) != ISAL_DECOMP_OK) return false;
        if (z.block_state == ISAL_BLOCK_FINISH && z.avail_out > 0) return false;
        if (!input && z.avail_out == room) return false;
    }
    return true;
}

// The stream ends with the last row (its check value right), and no image data follows.
bool EndsHere(inflate_state& z, cImageData& data) {
    std::uint8_t spare = 0;
    while (z.block_state != ISAL_BLOCK_FINISH) {
        if (z.avail_in == 0 && !Refill(z, data)) return false;
        const bool input = z.avail_in > 0;
        z.next_out = &spare;
        z.avail_out = 1;
        if (isal_inflate(&z) != ISAL_DECOMP_OK || z.avail_out == 0) return false;
        if (!input && z.block_state != ISAL_BLOCK_FINISH) return false;
    }
    const std::uint8_t* piece = nullptr;
    std::size_t got = 0;
    return z.avail_in == 0 && data.Next(piece, got) && got == 0;
}

// The rows pass through a ring of kSlots batches: the calling thread inflates batch k into slot
// k % kSlots while the other workers unfilter (in order) and convert the batches before it.
constexpr int kSlots = 8;
constexpr std::size_t kBatchBytes = std::size_t{128} << 10;
constexpr std::size_t kRingBytes = std::size_t{32} << 20;

struct cRing {
    std::size_t line; // one row: its filter byte and rowBytes
    int batchRows, slots, batches;
    std::size_t Bytes() const { return std::size_t(slots) * batchRows * line; }
};

cRing RingFor(const PlainPng& png) {
    cRing r{};
    r.line = std::size_t(png.w) * png.channels + 1;
    r.batchRows = int(std::clamp<std::size_t>(kBatchBytes / r.line, 1, png.h));
    const std::size_t batch = r.line * std::size_t(r.batchRows);
    r.slots = int(std::clamp<std::size_t>(kRingBytes / batch, 2, kSlots));
    r.batches = int((png.h + std::uint32_t(r.batchRows) - 1) / std::uint32_t(r.batchRows));
    return r;
}

// 1: decoded; 0: not for the plain road (the target may hold a partly written picture, which
// libpng then makes again); -1: refused (Error says why).
int DecodePlain(const cByteSource& src, const std::vector<cChunk>& chunks, cDecodeTarget& target,
                std::string& Error) {
    PlainPng png;
    if (!ParsePlain(src, chunks, png) || !DataCanHold(src, chunks, png.w, png.h, 8 * png.channels))
        return 0;
    if (png.w > std::uint32_t(mPixelLimit::kMaxSide) ||
        png.h > std::uint32_t(mPixelLimit::kMaxSide))
        return 0;
    const cRing ring = RingFor(png);
    if (ring.line > UINT32_MAX / std::size_t(ring.batchRows)) return 0; // past ISA-L's counts
    if (!target.Admits(png.w, png.h, ring.Bytes(), Error)) return -1;
    auto z = std::make_unique<inflate_state>();
    isal_inflate_init(z.get());
    z->crc_flag = ISAL_ZLIB;
    cBigBuffer slots;
    if (!slots.Allocate(ring.Bytes())) return 0;

    std::uint32_t palette[256] = {};
    for (std::size_t i = 0; i < png.plteLen / 3; ++i) {
        const int a = i < png.trnsLen ? png.trns[i] : 255;
        const std::uint8_t* e = png.plte + 3 * i;
        palette[i] = Compose(e[2], a) | (std::uint32_t{Compose(e[1], a)} << 8) |
                     (std::uint32_t{Compose(e[0], a)} << 16);
    }
    const int w = static_cast<int>(png.w), h = static_cast<int>(png.h);
    std::uint8_t* cells = target.TrueColour(w, h, true);
    if (!cells) {
        Error = "out of memory";
        return -1;
    }
    target.ShowsRows();
    if (png.hasTrns || png.channels == 2 || png.channels == 4) target.NoteTransparency();

    const std::size_t rowBytes = ring.line - 1;
    auto slotOf = [&](int k) {
        return slots.data() + std::size_t(k % ring.slots) * ring.batchRows * ring.line;
    };
    auto rowsOf = [&](int k) { return std::min(ring.batchRows, h - k * ring.batchRows); };
    // Batches inflated, unfiltered, taken by a converter, converted; and per slot the times it
    // was let go: once by its batch's conversion, once by the unfiltering of the next batch
    // (which reads its last row).
    std::atomic<int> produced{0}, unfiltered{0}, taken{0}, converted{0};
    std::vector<std::atomic<int>> freed(std::size_t(ring.slots));
    for (auto& f : freed) f = 0;
    std::atomic<bool> failed{false};
    // The batches converted so far from the top, for a viewer: published in order, though two
    // converters may finish theirs out of order.
    std::mutex shownLock;
    std::vector<char> shown(target.Shown() ? std::size_t(ring.batches) : 0);
    int shownBatches = 0;
    auto show = [&](int k) {
        if (shown.empty()) return;
        const std::lock_guard lock(shownLock);
        shown[std::size_t(k)] = 1;
        while (shownBatches < ring.batches && shown[std::size_t(shownBatches)]) ++shownBatches;
        target.Publish(std::min(h, shownBatches * ring.batchRows));
    };
    auto release = [&](int k) {
        std::atomic<int>& f = freed[std::size_t(k % ring.slots)];
        f.fetch_add(1, std::memory_order_release);
        f.notify_all();
    };
    // Unfilters batch k once inflated and once the batch before is unfiltered (its rows depend
    // on the row above), then converts it: the unfiltering of the next batch overlaps the
    // conversion, and both the inflation of the batches after.
    auto convert = [&](int k) {
        mParallel::WaitAtLeast(produced, k + 1);
        mParallel::WaitAtLeast(unfiltered, k);
        std::uint8_t* s = slotOf(k);
        const std::uint8_t* prev =
            k > 0 ? slotOf(k - 1) + std::size_t(rowsOf(k - 1) - 1) * ring.line + 1 : nullptr;
        for (int r = 0; r < rowsOf(k) && !failed; ++r) {
            std::uint8_t* line = s + std::size_t(r) * ring.line;
            if (!Unfilter(line, prev, rowBytes, png.channels)) failed = true;
            prev = line + 1;
        }
        mParallel::Publish(unfiltered, k + 1);
        if (k > 0) release(k - 1);
        if (!failed)
            for (int r = 0, y = k * ring.batchRows; r < rowsOf(k); ++r, ++y)
                ConvertRow(png, s + std::size_t(r) * ring.line + 1,
                           cells + std::size_t(h - 1 - y) * std::size_t(w) * 4, palette);
        if (!failed) show(k);
        release(k);
        converted.fetch_add(1, std::memory_order_release);
        converted.notify_all();
    };
    // The calling thread's share: a batch already produced that nobody converts yet.
    auto convertOne = [&]() {
        int k = taken.load();
        while (k < produced.load(std::memory_order_acquire))
            if (taken.compare_exchange_weak(k, k + 1)) {
                convert(k);
                return true;
            }
        return false;
    };
    // Inflating is the longest stage; one thread unfiltering and converting keeps up with it,
    // a second takes the conversion of a batch while the first unfilters the next.
    const int workers = std::min(mParallel::ThreadCount(), 3);
    mParallel::RunWorkers(workers, [&](int worker) {
        if (worker > 0) {
            for (int k; (k = taken.fetch_add(1)) < ring.batches;) convert(k);
            return;
        }
        cImageData data(src, chunks, png);
        for (int k = 0; k < ring.batches; ++k) {
            // The slot let go by its earlier batch (helping with that if nobody has taken it).
            std::atomic<int>& f = freed[std::size_t(k % ring.slots)];
            for (int seen; (seen = f.load(std::memory_order_acquire)) < 2 * (k / ring.slots);)
                if (!convertOne()) f.wait(seen, std::memory_order_acquire);
            if (!failed && !Inflate(*z, data, slotOf(k), std::size_t(rowsOf(k)) * ring.line))
                failed = true;
            mParallel::Publish(produced, k + 1);
        }
        if (!failed && !EndsHere(*z, data)) failed = true;
        while (convertOne()) {
        }
        mParallel::WaitAtLeast(converted, ring.batches);
    });
    return failed ? 0 : 1;
}

} // namespace

bool mDecoders::PNGFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    std::vector<cChunk> chunks;
    if (!Walk(Bytes, chunks)) {
        Error = "not a PNG file";
        return false;
    }
    // The metadata first: a viewer of the rows as they come draws them through its profile.
    Target.ReadMetadata(WithoutImageData(Bytes, chunks));
    const int plain = DecodePlain(Bytes, chunks, Target, Error);
    if (plain < 0) return false;
    return plain == 1 || DecodeWithLibpng(Bytes, chunks, Target, Error);
}

bool mDecoders::PNG(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                    std::string& Error) {
    return PNGFrom(cByteSource(data, size), Target, Error);
}

bool mDecoders::PNGWithLibpng(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                              std::string& Error) {
    const cByteSource bytes(data, size);
    std::vector<cChunk> chunks;
    if (!Walk(bytes, chunks)) {
        Error = "not a PNG file";
        return false;
    }
    return DecodeWithLibpng(bytes, chunks, Target, Error);
}
