#include "filters/mCrossSmooth.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mCrossSmooth {
namespace {

// Columns per step of the wavefront; a band waits for the band below once per chunk.
constexpr int kChunk = 64;
// Bands per thread: ForRows keeps one band per unit when there are at most 8 per thread.
constexpr int kBandsPerThread = 8;

struct Grid {
    std::uint32_t* cells;
    int width;
    std::uint32_t* Row(int y) const { return cells + std::int64_t{y} * width; }
};

// Columns x0 .. x1 of row y, left to right; the left cell and the row below are smoothed.
// Each cell hangs on the one before it, so the loop runs at the speed of that chain: SSE2
// keeps the four channels in 16-bit lanes, and the sum (at most 1275) divides by 5 as
// (s * 52429) >> 18, exact for every s below 2^18.
void SmoothSpan(const Grid& g, int y, int x0, int x1) {
    std::uint32_t* row = g.Row(y);
    const std::uint32_t* below = g.Row(y - 1);
    const std::uint32_t* above = g.Row(y + 1);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fifth = _mm_set1_epi16(short(52429));
    auto widen = [&](std::uint32_t cell) {
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(cell)), zero);
    };
    __m128i left = widen(row[x0 - 1]);
    for (int x = x0; x <= x1; ++x) {
        const std::uint32_t c = row[x];
        const __m128i rest = _mm_add_epi16(_mm_add_epi16(widen(c), widen(row[x + 1])),
                                           _mm_add_epi16(widen(above[x]), widen(below[x])));
        left = _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(rest, left), fifth), 2);
        const auto cell = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(left, zero)));
        row[x] = (cell & 0x00FFFFFFu) | (c & 0xFF000000u);
    }
#else
    const std::uint32_t left = row[x0 - 1];
    unsigned lb = left & 0xFF, lg = (left >> 8) & 0xFF, lr = (left >> 16) & 0xFF;
    for (int x = x0; x <= x1; ++x) {
        const std::uint32_t c = row[x], r = row[x + 1], u = above[x], d = below[x];
        auto rest = [&](int s) {
            return ((c >> s) & 0xFF) + ((r >> s) & 0xFF) + ((u >> s) & 0xFF) + ((d >> s) & 0xFF);
        };
        lb = (lb + rest(0)) / 5;
        lg = (lg + rest(8)) / 5;
        lr = (lr + rest(16)) / 5;
        row[x] = lb | (lg << 8) | (lr << 16) | (c & 0xFF000000u);
    }
#endif
}

void WaitUntil(const std::atomic<int>& value, int atLeast) {
    for (int spins = 0; value.load(std::memory_order_acquire) < atLeast; ++spins)
        if (spins > 64) std::this_thread::yield();
}

} // namespace

void Run(std::uint32_t* cells, int width, int height, const std::function<void(int y)>& rowDone) {
    const int nRows = height - 2; // rows 1 .. height - 2
    if (nRows <= 0) return;
    const int nChunks = width >= 3 ? (width - 2 + kChunk - 1) / kChunk : 0;
    const int nBands = std::min(nRows, mParallel::ThreadCount() * kBandsPerThread);
    auto bandStart = [&](int b) { return 1 + int(std::int64_t{b} * nRows / nBands); };
    // Chunks finished by each band.
    std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[nBands]);
    for (int b = 0; b < nBands; ++b) done[b].store(0, std::memory_order_relaxed);
    const Grid grid{cells, width};

    // Chunk by chunk, all rows of the band in turn: row y's chunk needs row y - 1's, just
    // done, and its own previous chunk; the band below must have finished the chunk first.
    auto runBand = [&](int b) {
        const int y0 = bandStart(b), y1 = bandStart(b + 1);
        for (int j = 0; j < nChunks; ++j) {
            if (b > 0) WaitUntil(done[b - 1], j + 1);
            const int x0 = 1 + j * kChunk, x1 = std::min(width - 2, (j + 1) * kChunk);
            for (int y = y0; y < y1; ++y) SmoothSpan(grid, y, x0, x1);
            done[b].store(j + 1, std::memory_order_release);
        }
    };
    mParallel::ForRows(
        nBands,
        [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b) runBand(b);
        },
        [&](int b) {
            if (rowDone)
                for (int y = bandStart(b); y < bandStart(b + 1); ++y) rowDone(y);
        });
}

} // namespace mCrossSmooth
