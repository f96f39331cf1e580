// The BMP reader: our own code for every common depth and compression.
#include "image/mParallel.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum : std::uint32_t { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

std::uint32_t U16(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return U16(p) | (U16(p + 2) << 16);
}

struct Header {
    std::int64_t width = 0, height = 0; // height positive; topDown tells the row order
    bool topDown = false;
    int bpp = 0;
    std::uint32_t compression = kRGB;
    std::uint32_t masks[3] = {};
    std::size_t tableOffset = 0, tableEntries = 0, entrySize = 4;
    std::size_t pixelOffset = 0;
};

// One colour channel of a bit-field pixel, widened to 8 bits by repeating its bits (5 bits:
// v << 3 | v >> 2), as readers of 16-bit files commonly do; wider fields keep their top 8.
struct Field {
    int shift = 0, bits = 0;
    bool Set(std::uint32_t mask) {
        if (mask == 0) return true;
        shift = std::countr_zero(mask);
        const std::uint32_t m = mask >> shift;
        if ((m & (m + 1)) != 0) return false; // not one run of bits
        bits = std::popcount(m);
        return true;
    }
    std::uint8_t Of(std::uint32_t v) const {
        if (bits == 0) return 0;
        const std::uint32_t f = (v >> shift) & ((std::uint64_t{1} << bits) - 1);
        if (bits >= 8) return static_cast<std::uint8_t>(f >> (bits - 8));
        std::uint32_t out = 0;
        for (int filled = 0; filled < 8; filled += bits) out |= (f << (8 - bits)) >> filled;
        return static_cast<std::uint8_t>(out);
    }
};

bool Fail(std::string& Error, const char* why) {
    Error = why;
    return false;
}

bool ParseHeader(const std::uint8_t* d, std::size_t size, Header& h, std::string& Error) {
    if (size < 26 || d[0] != 'B' || d[1] != 'M') return Fail(Error, "not a BMP file");
    const std::uint32_t hs = U32(d + 14);
    if (hs != 12 && hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124)
        return Fail(Error, "unsupported BMP header");
    if (size < 14 + std::size_t{hs}) return Fail(Error, "truncated BMP header");
    std::size_t tableOffset = 14 + hs;
    if (hs == 12) {
        h.width = U16(d + 18);
        h.height = U16(d + 20);
        h.bpp = static_cast<int>(U16(d + 24));
        h.entrySize = 3;
    } else {
        h.width = static_cast<std::int32_t>(U32(d + 18));
        const std::int32_t height = static_cast<std::int32_t>(U32(d + 22));
        if (height == INT32_MIN) return Fail(Error, "bad BMP height");
        h.topDown = height < 0;
        h.height = height < 0 ? -std::int64_t{height} : height;
        h.bpp = static_cast<int>(U16(d + 28));
        h.compression = U32(d + 30);
        h.tableEntries = U32(d + 46);
        if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // A 40-byte header has its masks after it; the longer ones hold them. Some
            // writers mark bit fields without writing masks: the pixels then start right
            // after the header and the default masks apply.
            const std::uint32_t off = U32(d + 10);
            const bool noMasks = hs == 40 && off >= 54 && off < 54 + 12;
            if (hs == 40 && !noMasks) tableOffset += h.compression == kBitFields ? 12 : 16;
            if (noMasks)
                h.compression = kRGB;
            else if (size < 54 + 12)
                return Fail(Error, "truncated BMP header");
            else
                for (int i = 0; i < 3; ++i) h.masks[i] = U32(d + 54 + 4 * i);
        }
    }
    if (h.width <= 0 || h.height <= 0) return Fail(Error, "bad BMP dimensions");

    const bool palette = h.bpp == 1 || h.bpp == 4 || h.bpp == 8;
    bool known = false;
    switch (h.compression) {
    case kRGB:
        known = palette || h.bpp == 16 || h.bpp == 24 || h.bpp == 32;
        break;
    case kRLE8:
        known = h.bpp == 8 && !h.topDown;
        break;
    case kRLE4:
        known = h.bpp == 4 && !h.topDown;
        break;
    case kBitFields:
    case kAlphaBitFields:
        known = h.bpp == 16 || h.bpp == 32;
        break;
    default:
        break;
    }
    if (!known) return Fail(Error, "unsupported BMP depth or compression");

    const std::uint32_t off = U32(d + 10);
    if (palette) {
        const std::size_t full = std::size_t{1} << h.bpp;
        std::size_t n = (h.tableEntries == 0 || h.tableEntries > full) ? full : h.tableEntries;
        // A pixel offset inside the table means the table is shorter than the header says.
        if (off > tableOffset && off < tableOffset + n * h.entrySize)
            n = (off - tableOffset) / h.entrySize;
        h.tableEntries = n;
        h.tableOffset = tableOffset;
        if (tableOffset + n * h.entrySize > size) return Fail(Error, "truncated BMP colour table");
        tableOffset += n * h.entrySize;
    } else {
        h.tableEntries = 0;
    }
    h.pixelOffset = off == 0 ? tableOffset : off;
    if (h.pixelOffset < 14 + hs || h.pixelOffset >= size)
        return Fail(Error, "bad BMP pixel offset");
    return true;
}

void ReadColourTable(const std::uint8_t* d, const Header& h, cPicture& pic) {
    for (std::size_t i = 0; i < h.tableEntries; ++i) {
        const std::uint8_t* e = d + h.tableOffset + i * h.entrySize;
        std::memcpy(&pic.ColorTable[4 * i], e, 3);
    }
}

// The file holds height rows of stride S (the last one may lack its padding).
bool RowsFit(std::size_t size, const Header& h, std::size_t S, std::size_t used) {
    const std::size_t avail = size - h.pixelOffset;
    return avail >= used && (avail - used) / S >= static_cast<std::size_t>(h.height - 1);
}

// Uncompressed 1, 4 and 8 bits: the rows as stored, their unused bits and bytes cleared.
bool ReadIndexRows(const std::uint8_t* d, std::size_t size, const Header& h, cPicture& pic,
                   std::string& Error) {
    const std::size_t S = static_cast<std::size_t>(pic.Stride());
    const std::size_t used = static_cast<std::size_t>((h.width * h.bpp + 7) / 8);
    if (!RowsFit(size, h, S, used)) return Fail(Error, "truncated BMP pixels");
    const int tailBits = static_cast<int>((h.width * h.bpp) % 8);
    const std::uint8_t tailMask =
        tailBits ? static_cast<std::uint8_t>(0xFF << (8 - tailBits)) : 0xFF;
    for (std::int64_t r = 0; r < h.height; ++r) {
        std::uint8_t* dst = pic.Bits.data() + (h.topDown ? h.height - 1 - r : r) * S;
        std::memcpy(dst, d + h.pixelOffset + r * S, used);
        dst[used - 1] &= tailMask;
    }
    return true;
}

// Writes index `v` at (x, y) of a 4- or 8-bit index picture.
inline void PutIndex(cPicture& pic, std::size_t S, std::int64_t x, std::int64_t y, int v) {
    std::uint8_t* row = pic.Bits.data() + y * S;
    if (pic.Bpp == 8) {
        row[x] = static_cast<std::uint8_t>(v);
    } else {
        std::uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (v & 0x0F))
                    : static_cast<std::uint8_t>((b & 0x0F) | ((v & 0x0F) << 4));
    }
}

bool ReadRLE(const std::uint8_t* d, std::size_t size, const Header& h, cPicture& pic,
             std::string& Error) {
    const bool rle8 = h.compression == kRLE8;
    const std::size_t S = static_cast<std::size_t>(pic.Stride());
    const std::int64_t w = h.width;
    std::size_t p = h.pixelOffset;
    std::int64_t x = 0, y = 0;
    while (y < h.height) {
        if (size - p < 2) return Fail(Error, "truncated BMP RLE data");
        const int n = d[p], c = d[p + 1];
        p += 2;
        if (n > 0) {
            for (std::int64_t i = x; i < std::min(w, x + n); ++i)
                PutIndex(pic, S, i, y, rle8 ? c : (((i - x) & 1) ? c & 0x0F : c >> 4));
            x += n;
        } else if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            if (size - p < 2) return Fail(Error, "truncated BMP RLE data");
            x += d[p];
            y += d[p + 1];
            p += 2;
        } else {
            const std::size_t bytes = rle8 ? std::size_t(c) : (std::size_t(c) + 1) / 2;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (size - p < padded) return Fail(Error, "truncated BMP RLE data");
            for (int i = 0; i < c && x + i < w; ++i) {
                const int v = rle8 ? d[p + i] : ((i & 1) ? d[p + i / 2] & 0x0F : d[p + i / 2] >> 4);
                PutIndex(pic, S, x + i, y, v);
            }
            x += c;
            p += padded;
        }
    }
    return true;
}

// A cell stored past the cache: the image's fresh memory was just cleared by the kernel, and
// a plain store would first read each line of it back from memory. CellsPut, at the end of
// a band, makes the band's stores visible to the threads that read the image next.
inline void PutCell(std::uint32_t* at, std::uint32_t v) {
#if defined(__SSE2__)
    _mm_stream_si32(reinterpret_cast<int*>(at), static_cast<int>(v));
#else
    *at = v;
#endif
}

inline void CellsPut() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

std::uint32_t Cell24(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

#if defined(__x86_64__)
// Cells [x, ...) of a 24-bit row four at a time by one byte shuffle, from the first cell on a
// 16-byte boundary; each load reads 4 bytes past its 12, so the last cells are left to the
// caller. Returns the first cell not done.
[[gnu::target("ssse3")]] int Row24Ssse3(const std::uint8_t* s, std::uint32_t* out, int w) {
    int x = 0;
    for (; x < w && reinterpret_cast<std::uintptr_t>(out + x) % 16 != 0; ++x)
        PutCell(out + x, Cell24(s + 3 * x));
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    for (; x + 6 <= w; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(bytes, order));
    }
    return x;
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3") != 0;
#endif

// One row of 24-bit pixels into cells.
void Row24(const std::uint8_t* s, std::uint32_t* out, int w) {
    int x = 0;
#if defined(__x86_64__)
    if (kHasSsse3) x = Row24Ssse3(s, out, w);
#endif
    for (; x < w; ++x) PutCell(out + x, Cell24(s + 3 * x));
}

// Where the pixel rows come from: the n bytes at offset At of the file, in place when the whole
// file is in memory, else read into the caller's Scratch; null when they can't be read.
using cFetch = std::function<const std::uint8_t*(std::size_t At, std::size_t n,
                                                 std::vector<std::uint8_t>& Scratch)>;

// Rows are fetched in pieces of about this size (one row at least), which stay in the core's
// cache between the read and the conversion. Well below the size from which malloc maps
// fresh memory for every buffer: a band's scratch then comes back warm from the heap.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// 16, 24 and 32 bits into 32-bit cells, in row bands.
bool ReadTrueColour(const cFetch& fetch, std::size_t size, const Header& h, cDecodeTarget& target,
                    std::string& Error) {
    const std::size_t S = static_cast<std::size_t>(cPicture::StrideFor(int(h.width), h.bpp));
    const std::size_t used = static_cast<std::size_t>(h.width * (h.bpp / 8));
    if (!RowsFit(size, h, S, used)) return Fail(Error, "truncated BMP pixels");
    if (!target.Admits(h.width, h.height, 0, Error)) return false;
    std::uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    if (h.compression == kRGB && h.bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x1F;
    if (h.compression == kRGB && h.bpp == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    Field r, g, b;
    if (!r.Set(masks[0]) || !g.Set(masks[1]) || !b.Set(masks[2]))
        return Fail(Error, "bad BMP bit fields");
    if (h.bpp == 16 && ((masks[0] | masks[1] | masks[2]) >> 16) != 0)
        return Fail(Error, "bad BMP bit fields");
    const bool plain32 =
        h.bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    const int w = static_cast<int>(h.width);
    std::uint8_t* cells = target.TrueColour(w, static_cast<int>(h.height), true);
    if (!cells) return Fail(Error, "out of memory");
    const int pieceRows = static_cast<int>(std::max<std::size_t>(1, kPieceBytes / S));
    std::atomic<bool> unread{false};
    // A viewer follows the rows in the file's order, bottom row first unless the file is
    // top-down.
    target.ShowsRows(!h.topDown);
    std::function<void(int)> shown;
    if (target.Shown())
        shown = [&](int row) {
            if (!unread) target.Publish(row + 1);
        };
    mParallel::ForRows(
        static_cast<int>(h.height),
        [&](int r0, int r1) {
            std::vector<std::uint8_t> scratch;
            for (int p0 = r0; p0 < r1 && !unread; p0 += pieceRows) {
                const int p1 = std::min(r1, p0 + pieceRows);
                // The last row may lack its padding.
                const std::size_t at = h.pixelOffset + std::size_t(p0) * S;
                const std::uint8_t* piece =
                    fetch(at, std::min(size - at, std::size_t(p1 - p0) * S), scratch);
                if (!piece) {
                    unread = true;
                    return;
                }
                for (int row = p0; row < p1; ++row) {
                    const std::uint8_t* s = piece + std::size_t(row - p0) * S;
                    auto* out = reinterpret_cast<std::uint32_t*>(
                        cells + std::size_t(h.topDown ? h.height - 1 - row : row) * w * 4);
                    if (h.bpp == 24) {
                        Row24(s, out, w);
                    } else if (plain32) {
                        for (int x = 0; x < w; ++x) PutCell(out + x, U32(s + 4 * x) & 0x00FFFFFF);
                    } else {
                        for (int x = 0; x < w; ++x) {
                            const std::uint32_t v = h.bpp == 16 ? U16(s + 2 * x) : U32(s + 4 * x);
                            PutCell(out + x, b.Of(v) | (std::uint32_t{g.Of(v)} << 8) |
                                                 (std::uint32_t{r.Of(v)} << 16));
                        }
                    }
                }
            }
            CellsPut();
        },
        shown, mParallel::BandRowsFor(w));
    return unread ? Fail(Error, "read failed") : true;
}

} // namespace

bool mDecoders::BMP(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                    std::string& Error) {
    Header h;
    if (!ParseHeader(data, size, h, Error)) return false;
    if (h.bpp > 8)
        return ReadTrueColour(
            [data](std::size_t at, std::size_t, std::vector<std::uint8_t>&) { return data + at; },
            size, h, Target, Error);
    const std::size_t S = static_cast<std::size_t>(cPicture::StrideFor(int(h.width), h.bpp));
    if (h.compression == kRGB &&
        !RowsFit(size, h, S, static_cast<std::size_t>((h.width * h.bpp + 7) / 8)))
        return Fail(Error, "truncated BMP pixels"); // before allocating anything
    // The indices are held twice (the picture, then the document's index buffer).
    if (!Target.Admits(h.width, h.height, 2 * S * std::uint64_t(h.height), Error)) return false;
    cPicture* pic = Target.PalettePicture(int(h.width), int(h.height), h.bpp);
    if (!pic) return Fail(Error, "out of memory");
    ReadColourTable(data, h, *pic);
    return h.compression == kRGB ? ReadIndexRows(data, size, h, *pic, Error)
                                 : ReadRLE(data, size, h, *pic, Error);
}

bool mDecoders::BMPFile(const cInputFile& File, cDecodeTarget& Target, std::string& Error) {
    // ParseHeader reads nothing past the longest header and its masks; what it checks against
    // the end of the data it checks against the file's size.
    std::uint8_t head[256];
    const std::size_t size = File.Size();
    if (!File.ReadAt(0, head, std::min(size, sizeof head))) return Fail(Error, "read failed");
    Header h;
    if (!ParseHeader(head, size, h, Error)) return false;
    if (h.bpp <= 8) {
        cBigBuffer bytes;
        return File.ReadAll(bytes, Error) && BMP(bytes.data(), bytes.size(), Target, Error);
    }
    return ReadTrueColour(
        [&File](std::size_t at, std::size_t n, std::vector<std::uint8_t>& scratch) {
            scratch.resize(n);
            return File.ReadAt(at, scratch.data(), n) ? scratch.data() : nullptr;
        },
        size, h, Target, Error);
}
