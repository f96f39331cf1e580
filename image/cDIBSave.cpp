#include "image/cDIBSave.h"

#include "image/cAtomicFile.h"
#include "image/mFreshMemory.h"
#include "image/mParallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// Cells [x0, x1) of a row as 3-byte pixels from d. Four cells make three little-endian words:
// b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3.
void PackCells(const std::uint32_t* src, int x0, int x1, std::uint8_t* d) {
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const std::uint32_t p0 = src[x] & 0xFFFFFF, p1 = src[x + 1] & 0xFFFFFF,
                            p2 = src[x + 2] & 0xFFFFFF, p3 = src[x + 3] & 0xFFFFFF;
        const std::uint32_t words[3] = {p0 | p1 << 24, p1 >> 8 | p2 << 16, p2 >> 16 | p3 << 8};
        std::memcpy(d + 3 * (x - x0), words, 12);
    }
    for (; x < x1; ++x) {
        const std::uint32_t c = src[x];
        std::uint8_t* p = d + 3 * (x - x0);
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
    }
}

#if defined(__x86_64__)
// Four cells at a time by one byte shuffle; each 16-byte store runs 4 bytes past its 12, which
// the next store (or the tail) overwrites, so the last group is left to PackCells.
[[gnu::target("ssse3")]] void PackRowSsse3(const std::uint32_t* src, int w, std::uint8_t* d) {
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const int groups = w >= 8 ? (w - 4) / 4 : 0;
    for (int q = 0; q < groups; ++q) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12 * q), _mm_shuffle_epi8(cells, order));
    }
    PackCells(src, 4 * groups, w, d + 12 * groups);
}

const bool kHasSsse3 = __builtin_cpu_supports("ssse3") != 0;
#endif

// Converts memory rows [y0, y1) of the image to 24-bit BMP rows (stride S, zero padding).
void ConvertRows24(const cDIB& DIB, int y0, int y1, std::int64_t S, std::uint8_t* out) {
    const int w = DIB.Width();
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* d = out + (y - y0) * S;
#if defined(__x86_64__)
        if (kHasSsse3)
            PackRowSsse3(DIB.Row(y), w, d);
        else
#endif
            PackCells(DIB.Row(y), 0, w, d);
        std::memset(d + std::int64_t{3} * w, 0, static_cast<std::size_t>(S - std::int64_t{3} * w));
    }
}

// Rows go out in chunks of about this many bytes, converted by every core into one buffer
// while the chunk before goes out from the other.
constexpr std::int64_t kChunkBytes = std::int64_t{512} << 10;

bool WritePixels24(cAtomicFile& file, const cDIB& DIB, std::int64_t S) {
    const int h = DIB.Height();
    const int chunkRows = static_cast<int>(std::clamp<std::int64_t>(kChunkBytes / S, 1, h));
    const int chunks = (h + chunkRows - 1) / chunkRows;
    const std::size_t chunkBytes = static_cast<std::size_t>(S * chunkRows);
    std::unique_ptr<std::uint8_t[]> buffers[2];
    for (auto& buffer : buffers) {
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(chunkBytes);
        mFreshMemory::Touch(buffer.get(), chunkBytes);
    }
    auto rows = [&](int k) { return std::min(h, (k + 1) * chunkRows) - k * chunkRows; };
    // Bands of a quarter of a chunk at least: a chunk is small, and waking every core for it
    // costs more than its conversion.
    const int bandRows = std::max(mParallel::BandRowsFor(DIB.Width()), chunkRows / 4);
    auto convert = [&](int k) {
        std::uint8_t* out = buffers[k % 2].get();
        mParallel::ForRows(
            rows(k),
            [&](int r0, int r1) {
                ConvertRows24(DIB, k * chunkRows + r0, k * chunkRows + r1, S, out + r0 * S);
            },
            {}, bandRows);
    };
    convert(0);
    bool ok = true;
    for (int k = 0; k < chunks && ok; ++k)
        mParallel::RunWorkers(k + 1 < chunks ? 2 : 1, [&](int worker) {
            if (worker == 0)
                ok = file.Write(buffers[k % 2].get(), static_cast<std::size_t>(S * rows(k)));
            else
                convert(k + 1);
        });
    return ok;
}

} // namespace

bool cDIBSave::Save_BMP(const std::string& sFilename, const cDIB& DIB, const cDIBPal& Pal,
                        const cDIBDither& Dither, int bpp, std::string& Error, Creation How) {
    if (!DIB.hDIB()) return true;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
        Error = "unsupported depth " + std::to_string(bpp);
        return false;
    }
    const int w = DIB.Width(), h = DIB.Height();
    const std::int64_t S = cPicture::StrideFor(w, bpp);
    const std::int64_t P = bpp <= 8 ? std::int64_t{4} << bpp : 0;
    const std::int64_t fileSize = 54 + P + S * h;
    if (fileSize > 0xFFFFFFFFLL) {
        Error = "image too large for a BMP file";
        return false;
    }
    if (bpp <= 8 && (Dither.PalIDWidth() != w || Dither.PalIDHeight() != h ||
                     Dither.PalIDBpp() != bpp || Dither.PalIDStride() != S)) {
        Error = "the palette indices do not describe this image";
        return false;
    }

    std::uint8_t header[54 + 1024] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, static_cast<std::uint32_t>(fileSize));
    Put32(header + 10, static_cast<std::uint32_t>(54 + P));
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<std::uint32_t>(w));
    Put32(header + 22, static_cast<std::uint32_t>(h));
    Put16(header + 26, 1);
    Put16(header + 28, static_cast<std::uint32_t>(bpp));
    // Entries the palette lacks stay black.
    const int entries = static_cast<int>(P / 4), have = std::min(entries, Pal.Count());
    if (have > 0) std::memcpy(header + 54, Pal.PalettePtr(), std::size_t(have) * 4);
    for (int i = 0; i < have; ++i) header[54 + 4 * i + 3] = 0;

    cAtomicFile file;
    const bool opened =
        How == Creation::Private ? file.OpenPrivate(sFilename, Error) : file.Open(sFilename, Error);
    if (!opened) return false;
    bool ok = file.Write(header, static_cast<std::size_t>(54 + P));
    if (ok && bpp <= 8) ok = file.Write(Dither.PalIDPtr(), static_cast<std::size_t>(S * h));
    if (ok && bpp == 24) ok = WritePixels24(file, DIB, S);
    return file.Commit(Error);
}
