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

// Rows go out in chunks of about this many bytes through a ring of this many: the calling thread
// writes each chunk in turn while the other workers convert the ones after it into the free
// slots, so converting and writing overlap with no hand-off per chunk, and the ring is all the
// memory the file takes.
constexpr std::int64_t kChunkBytes = std::int64_t{256} << 10;
constexpr int kRingSlots = 4;
// Every write but the last starts and ends on a page of the file: the system then fills whole
// large pages, a third faster than pieces that straddle them. The bytes of a chunk past its last
// page boundary go out with the next chunk, copied into the room before it.
constexpr std::size_t kFilePage = 4096;

// A progress counter on its own cache line.
struct alignas(64) cCounter {
    std::atomic<int> Value{0};
};

// Writes the header (at most a page) and the pixel rows; a failure is the file's, for Commit.
void WritePixels24(cAtomicFile& file, const std::uint8_t* header, std::size_t headerBytes,
                   const cDIB& DIB, std::int64_t S) {
    const int h = DIB.Height();
    const int chunkRows = static_cast<int>(std::clamp<std::int64_t>(kChunkBytes / S, 1, h));
    const int chunks = (h + chunkRows - 1) / chunkRows;
    const int slots = std::min(kRingSlots, chunks);
    const std::size_t slotBytes = kFilePage + static_cast<std::size_t>(S * chunkRows);
    const auto ring = std::make_unique_for_overwrite<std::uint8_t[]>(slotBytes * slots);
    mFreshMemory::Touch(ring.get(), slotBytes * slots);
    auto slot = [&](int k) { return ring.get() + slotBytes * std::size_t(k % slots) + kFilePage; };
    auto rows = [&](int k) { return std::min(h, (k + 1) * chunkRows) - k * chunkRows; };

    cCounter converted[kRingSlots]; // chunk k + 1 in slot k % slots once chunk k is in it
    cCounter written;               // chunks written; all of them once a write has failed
    std::atomic<int> next{0};       // the first chunk nobody has taken
    std::atomic<bool> failed{false};
    auto convert = [&](int k) {
        ConvertRows24(DIB, k * chunkRows, k * chunkRows + rows(k), S, slot(k));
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
        std::uint8_t carry[kFilePage]; // bytes after the last page written
        std::size_t carried = headerBytes;
        std::memcpy(carry, header, headerBytes);
        for (int k = 0; k < chunks; ++k) {
            // A chunk nobody has taken is the writer's own (every chunk, when no worker runs
            // before the writer has finished); one taken is being converted by its worker,
            // whose slot is free.
            if (int free = k; next.compare_exchange_strong(free, k + 1)) convert(k);
            mParallel::WaitAtLeast(converted[k % slots].Value, k + 1);
            std::uint8_t* from = slot(k) - carried;
            std::memcpy(from, carry, carried);
            const std::size_t bytes = carried + static_cast<std::size_t>(S * rows(k));
            const std::size_t whole = k + 1 < chunks ? bytes / kFilePage * kFilePage : bytes;
            carried = bytes - whole;
            std::memcpy(carry, from + whole, carried);
            if (!file.Write(from, whole)) {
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
        WritePixels24(file, header, 54, DIB, S);
    else if (file.Write(header, static_cast<std::size_t>(54 + P)))
        file.Write(Dither.PalIDPtr(), static_cast<std::size_t>(S * h));
    return file.Commit(Error);
}
