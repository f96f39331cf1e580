// The PNG writer: 24-bit RGB rows, each with the filter that makes it smallest by the usual
// sum-of-magnitudes estimate, in one zlib stream that all cores compress together.
//
// The stream is cut into segments; each is compressed on its own as raw deflate, primed with
// the 32 KiB that precede it (so matches may reach back across the cut) and closed with a
// sync flush, which ends it on a byte boundary without ending the stream. The segments in
// order, between the zlib header and the Adler-32 of the whole data (combined from the
// segments' own), are exactly one zlib stream, as PNG requires of the IDAT data.
#include "image/mParallel.h"
#include "io/mGDIpEx_codecs.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kSegmentBytes = std::size_t{1} << 20;
constexpr std::size_t kPaletteSegmentBytes = std::size_t{256} << 10;
constexpr std::size_t kWindow = 32768;
constexpr int kLevel = 2;
// Palette rows are a fraction of the size of true-colour ones: worth compressing harder.
constexpr int kPaletteLevel = 9;

void Put32BE(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// A chunk whose data is the concatenation of up to three parts.
bool WriteChunk(cAtomicFile& file, const char* type, const std::uint8_t* a, std::size_t na,
                const std::uint8_t* b = nullptr, std::size_t nb = 0,
                const std::uint8_t* c = nullptr, std::size_t nc = 0) {
    std::uint8_t head[8], tail[4];
    Put32BE(head, static_cast<std::uint32_t>(na + nb + nc));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (na) crc = crc32_z(crc, a, na);
    if (nb) crc = crc32_z(crc, b, nb);
    if (nc) crc = crc32_z(crc, c, nc);
    Put32BE(tail, static_cast<std::uint32_t>(crc));
    return file.Write(head, 8) && (!na || file.Write(a, na)) && (!nb || file.Write(b, nb)) &&
           (!nc || file.Write(c, nc)) && file.Write(tail, 4);
}

inline int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The filtered row (filter byte + n bytes) of cur over prev (zeros for the first row).
void FilterRow(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::uint8_t* out,
               std::uint8_t* scratch) {
    constexpr std::size_t bpp = 3;
    std::uint8_t* cand[5] = {scratch, scratch + n, scratch + 2 * n, scratch + 3 * n,
                             scratch + 4 * n};
    std::uint64_t cost[5] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const int x = cur[i], a = i >= bpp ? cur[i - bpp] : 0, b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        const std::uint8_t v[5] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x - a),
                                   static_cast<std::uint8_t>(x - b),
                                   static_cast<std::uint8_t>(x - ((a + b) >> 1)),
                                   static_cast<std::uint8_t>(x - Paeth(a, b, c))};
        for (int f = 0; f < 5; ++f) {
            cand[f][i] = v[f];
            cost[f] += v[f] < 128 ? v[f] : 256 - v[f];
        }
    }
    const int best = static_cast<int>(std::min_element(cost, cost + 5) - cost);
    out[0] = static_cast<std::uint8_t>(best);
    std::memcpy(out + 1, cand[best], n);
}

struct Segment {
    std::vector<std::uint8_t> bytes;
    uLong adler = 1;
    bool ok = false;
};

void Compress(const std::uint8_t* all, std::size_t begin, int level, std::size_t end, bool last,
              Segment& seg) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const std::size_t dict = std::min(begin, kWindow);
    if (dict) deflateSetDictionary(&zs, all + begin - dict, static_cast<uInt>(dict));
    seg.adler = adler32_z(1, all + begin, end - begin);
    seg.bytes.resize(deflateBound(&zs, end - begin) + 64);
    zs.next_in = const_cast<Bytef*>(all + begin);
    zs.avail_in = static_cast<uInt>(end - begin);
    zs.next_out = seg.bytes.data();
    zs.avail_out = static_cast<uInt>(seg.bytes.size());
    const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
    seg.ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && zs.avail_in == 0 && zs.avail_out > 0;
    seg.bytes.resize(zs.total_out);
    deflateEnd(&zs);
}

// A whole zlib stream in one call (libdeflate), for data no larger than one segment.
bool CompressWhole(const std::vector<std::uint8_t>& data, int level,
                   std::vector<std::uint8_t>& packed) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (!c) return false;
    packed.resize(libdeflate_zlib_compress_bound(c, data.size()));
    const std::size_t n =
        libdeflate_zlib_compress(c, data.data(), data.size(), packed.data(), packed.size());
    libdeflate_free_compressor(c);
    packed.resize(n);
    return n > 0;
}

// The picture's rows, filtered as they go into the file: true colour with the filter that
// suits each row, palette indices (packed as the file packs them) unfiltered, as palette
// pictures compress best.
bool FilterRows(const cDIB& DIB, const cDIBDither* Ids, int bpp,
                std::vector<std::uint8_t>& filtered, std::size_t& line, std::string& Error) {
    const int w = DIB.Width(), h = DIB.Height();
    const std::size_t n = Ids ? (std::size_t(w) * bpp + 7) / 8 : std::size_t(w) * 3;
    line = n + 1;
    try {
        filtered.resize(line * std::size_t(h));
    } catch (const std::bad_alloc&) {
        Error = "out of memory";
        return false;
    }
    if (Ids) {
        // Rows top-down, as PNG stores them; row y of the file is memory row h - 1 - y.
        mParallel::ForRows(h, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* src =
                    Ids->PalIDPtr() + std::size_t(h - 1 - y) * std::size_t(Ids->PalIDStride());
                std::uint8_t* out = filtered.data() + std::size_t(y) * line;
                out[0] = 0;
                std::memcpy(out + 1, src, n);
            }
        });
        return true;
    }
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            std::vector<std::uint8_t> prev(n, 0), cur(n), scratch(5 * n);
            if (y0 > 0) mGDIpEx::RowToRGB(DIB, h - y0, prev.data());
            for (int y = y0; y < y1; ++y) {
                mGDIpEx::RowToRGB(DIB, h - 1 - y, cur.data());
                FilterRow(cur.data(), prev.data(), n, filtered.data() + std::size_t(y) * line,
                          scratch.data());
                std::swap(prev, cur);
            }
        },
        {}, std::max(1, mParallel::BandRowsFor(w) / 2));
    return true;
}

} // namespace

bool mGDIpEx::EncodePNG(const cDIB& DIB, const cDIBPal* Pal, const cDIBDither* Dither, int bpp,
                        const mMetadata::cMetadata* Meta, cAtomicFile& File, std::string& Error) {
    const bool palette = Pal && Dither;
    const int w = DIB.Width(), h = DIB.Height();
    std::vector<std::uint8_t> filtered;
    std::size_t line = 0;
    if (!FilterRows(DIB, palette ? Dither : nullptr, bpp, filtered, line, Error)) return false;
    const std::size_t total = filtered.size();

    std::uint8_t ihdr[13] = {};
    Put32BE(ihdr, static_cast<std::uint32_t>(w));
    Put32BE(ihdr + 4, static_cast<std::uint32_t>(h));
    ihdr[8] = static_cast<std::uint8_t>(palette ? bpp : 8); // bits per sample
    ihdr[9] = palette ? 3 : 2;                              // palette or RGB
    bool ok = File.Write("\x89PNG\r\n\x1A\n", 8) && WriteChunk(File, "IHDR", ihdr, 13);
    if (palette) {
        std::uint8_t plte[3 * 256] = {};
        const int entries = 1 << bpp;
        for (int i = 0; i < entries && i < Pal->Count(); ++i) {
            plte[3 * i] = Pal->rgbR(i);
            plte[3 * i + 1] = Pal->rgbG(i);
            plte[3 * i + 2] = Pal->rgbB(i);
        }
        ok = ok && WriteChunk(File, "PLTE", plte, std::size_t(3 * entries));
    }
    if (Meta && Meta->HasResolution() && Meta->Unit != mMetadata::ResolutionUnit::None) {
        // pHYs counts pixels per metre.
        const double perMetre = Meta->Unit == mMetadata::ResolutionUnit::Inch ? 100 / 2.54 : 100;
        std::uint8_t phys[9] = {};
        Put32BE(phys, static_cast<std::uint32_t>(std::nearbyint(Meta->XResolution * perMetre)));
        Put32BE(phys + 4, static_cast<std::uint32_t>(std::nearbyint(Meta->YResolution * perMetre)));
        phys[8] = 1;
        ok = ok && WriteChunk(File, "pHYs", phys, 9);
    }
    const int level = palette ? kPaletteLevel : kLevel;
    // Palette rows are small and compressed hard: smaller segments keep every core busy. The
    // cuts never depend on the number of threads, so neither do the bytes.
    const std::size_t segBytes = palette ? kPaletteSegmentBytes : kSegmentBytes;
    if (total <= segBytes) {
        // One segment: the whole stream at once, by the quicker compressor.
        std::vector<std::uint8_t> packed;
        if (!CompressWhole(filtered, level, packed)) {
            Error = "compression failed";
            return false;
        }
        return ok && WriteChunk(File, "IDAT", packed.data(), packed.size()) &&
               WriteChunk(File, "IEND", nullptr, 0);
    }
    const int segments = static_cast<int>((total + segBytes - 1) / segBytes);
    std::vector<Segment> parts(static_cast<std::size_t>(segments));
    static const std::uint8_t zlibHeader[2] = {0x78, 0x5E};
    uLong adler = 1;
    bool compressed = true;
    mParallel::ForRows(
        segments,
        [&](int s0, int s1) {
            for (int s = s0; s < s1; ++s)
                Compress(filtered.data(), std::size_t(s) * segBytes, level,
                         std::min(total, std::size_t(s + 1) * segBytes), s == segments - 1,
                         parts[s]);
        },
        [&](int s) {
            // Written in order as the segments finish; each is its own IDAT chunk.
            Segment& seg = parts[s];
            compressed = compressed && seg.ok;
            const std::size_t len =
                std::min(total, std::size_t(s + 1) * segBytes) - std::size_t(s) * segBytes;
            adler = adler32_combine(adler, seg.adler, static_cast<z_off_t>(len));
            std::uint8_t trailer[4];
            Put32BE(trailer, static_cast<std::uint32_t>(adler));
            const bool first = s == 0, last = s == segments - 1;
            ok = ok && compressed &&
                 WriteChunk(File, "IDAT", first ? zlibHeader : nullptr, first ? 2 : 0,
                            seg.bytes.data(), seg.bytes.size(), last ? trailer : nullptr,
                            last ? 4 : 0);
            std::vector<std::uint8_t>().swap(seg.bytes);
        });
    ok = ok && WriteChunk(File, "IEND", nullptr, 0);
    if (!compressed) Error = "compression failed";
    return ok;
}
