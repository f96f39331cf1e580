#include "image/cDIBSave.h"

#include "image/cAtomicFile.h"
#include "image/mFreshMemory.h"
#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Bytes are stored one by one, low byte first, so neither the alignment of p nor the byte order of
// the machine matters. Bits above 15 are dropped.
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
        // The mask clears the fourth byte of each cell; left in, that of p0 would be ORed into b1
        // in the first word.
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
    // For w = 10 this gives one group: its store covers bytes 0 to 15, and PackCells then writes
    // bytes 12 to 29 from cell 4 on. Below 8 cells everything goes to PackCells.
    const int groups = w >= 8 ? (w - 4) / 4 : 0;
    for (int q = 0; q < groups; ++q) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * q));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12 * q), _mm_shuffle_epi8(cells, order));
    }
    PackCells(src, 4 * groups, w, d + 12 * groups);
}

// Decided once at start-up. PackRowSsse3 may run only when this is true, as its instructions fault
// on a processor without SSSE3.
const bool kHasSsse3 = __builtin_cpu_supports("ssse3") != 0;
#endif

// n cells from src as 3-byte pixels.
void PackRow(const std::uint32_t* src, int n, std::uint8_t* d) {
#if defined(__x86_64__)
    if (kHasSsse3) return PackRowSsse3(src, n, d);
#endif
    PackCells(src, 0, n, d);
}

// Bytes [a, b) of one 24-bit BMP row of w cells (stride S, zero padding) into d: the cells
// cut by a or b byte by byte, the others whole.
void PackRowBytes(const std::uint32_t* src, int w, std::int64_t a, std::int64_t b,
                  std::uint8_t* d) {
    const std::int64_t end = std::clamp<std::int64_t>(std::int64_t{3} * w, a, b);
    auto byteAt = [&](std::int64_t at) {
        return static_cast<std::uint8_t>(src[at / 3] >> at % 3 * 8);
    };
    std::int64_t at = a;
    for (; at < end && at % 3 != 0; ++at) *d++ = byteAt(at);
    if (const int x0 = static_cast<int>(at / 3), x1 = static_cast<int>(end / 3); x1 > x0) {
        PackRow(src + x0, x1 - x0, d);
        d += std::int64_t{3} * (x1 - x0);
        at = std::int64_t{3} * x1;
    }
    for (; at < end; ++at) *d++ = byteAt(at);
    std::memset(d, 0, static_cast<std::size_t>(b - end));
}

// Bytes [from, to) of the image's 24-bit BMP rows (stride S, memory row 0 first) into out.
void ConvertBytes24(const cDIB& DIB, std::int64_t S, std::int64_t from, std::int64_t to,
                    std::uint8_t* out) {
    for (std::int64_t y = from / S; y * S < to; ++y) {
        const std::int64_t row = y * S, a = std::max(from, row), b = std::min(to, row + S);
        PackRowBytes(DIB.Row(static_cast<int>(y)), DIB.Width(), a - row, b - row, out + (a - from));
    }
}

// The file goes out in chunks of this many bytes through a ring of this many: the calling thread
// writes each chunk in turn while the other workers convert the ones after it into the free
// slots, so converting and writing overlap with no hand-off per chunk, and the ring is all the
// memory the file takes. Chunks start on a multiple of their size in the file, rows cut where
// they fall: the system then fills whole large pages, a fifth faster than writes that straddle
// them.
constexpr std::int64_t kChunkBytes = std::int64_t{256} << 10;
constexpr int kRingSlots = 4;

// A progress counter on its own cache line.
struct alignas(64) cCounter {
    std::atomic<int> Value{0};
};

// Writes the header (shorter than a chunk) and the pixel rows; a failure is the file's, for
// Commit.
void WriteFile24(cAtomicFile& file, const std::uint8_t* header, std::int64_t headerBytes,
                 const cDIB& DIB, std::int64_t S) {
    const std::int64_t fileBytes = headerBytes + S * DIB.Height();
    const int chunks = static_cast<int>((fileBytes + kChunkBytes - 1) / kChunkBytes);
    const int slots = std::min(kRingSlots, chunks);
    const std::size_t slotBytes = static_cast<std::size_t>(std::min(kChunkBytes, fileBytes));
    const auto ring = std::make_unique_for_overwrite<std::uint8_t[]>(slotBytes * slots);
    mFreshMemory::Touch(ring.get(), slotBytes * slots);
    auto slot = [&](int k) { return ring.get() + slotBytes * std::size_t(k % slots); };
    auto bytes = [&](int k) {
        return std::min(fileBytes, (k + 1) * kChunkBytes) - k * kChunkBytes;
    };

    cCounter converted[kRingSlots]; // chunk k + 1 in slot k % slots once chunk k is in it
    cCounter written;               // chunks written; all of them once a write has failed
    std::atomic<int> next{0};       // the first chunk nobody has taken
    std::atomic<bool> failed{false};
    auto convert = [&](int k) {
        const std::int64_t begin = k * kChunkBytes, pixels = std::max(begin, headerBytes);
        if (k == 0) std::memcpy(slot(0), header, static_cast<std::size_t>(headerBytes));
        ConvertBytes24(DIB, S, pixels - headerBytes, begin + bytes(k) - headerBytes,
                       slot(k) + (pixels - begin));
        mParallel::Publish(converted[k % slots].Value, k + 1);
    };
    mParallel::RunWorkers(mParallel::PipelineDepth(2), [&](int worker) {
        if (worker > 0) {
            for (int k; (k = next.fetch_add(1)) < chunks;) {
                mParallel::WaitAtLeast(written.Value, k - slots + 1); // its slot is free
                if (failed.load()) return;
                convert(k);
            }
            return;
        }
        for (int k = 0; k < chunks; ++k) {
            // A chunk nobody has taken is the writer's own (every chunk, when no worker runs
            // before the writer has finished); one taken is being converted by its worker,
            // whose slot is free.
            if (int free = k; next.compare_exchange_strong(free, k + 1)) convert(k);
            mParallel::WaitAtLeast(converted[k % slots].Value, k + 1);
            if (!file.Write(slot(k), static_cast<std::size_t>(bytes(k)))) {
                failed.store(true);
                mParallel::Publish(written.Value, chunks);
                return;
            }
            mParallel::Publish(written.Value, k + 1);
        }
    });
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
    if (bpp == 24)
        WriteFile24(file, header, 54, DIB, S);
    else if (file.Write(header, static_cast<std::size_t>(54 + P)))
        file.Write(Dither.PalIDPtr(), static_cast<std::size_t>(S * h));
    return file.Commit(Error);
}
