#include "filters/mCrossSmooth.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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
    const std::uint32_t* src;
    std::uint32_t* dst;
    int width;
    const std::uint32_t* Src(int y) const { return src + std::int64_t{y} * width; }
    std::uint32_t* Dst(int y) const { return dst + std::int64_t{y} * width; }
};

#if defined(__SSE2__)
// A cell's four channels in 16-bit lanes.
inline __m128i Widen(std::uint32_t cell) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(cell)), _mm_setzero_si128());
}

// (C + right + above + below + left) / 5 per lane; the sum is at most 1275 and
// (s * 52429) >> 18 is s / 5 for every s below 2^18.
inline __m128i Smooth(const std::uint32_t* row, const std::uint32_t* above, int x, __m128i below,
                      __m128i left) {
    const __m128i rest = _mm_add_epi16(_mm_add_epi16(Widen(row[x]), Widen(row[x + 1])),
                                       _mm_add_epi16(Widen(above[x]), below));
    return _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_add_epi16(rest, left), _mm_set1_epi16(short(52429))), 2);
}

inline void Store(std::uint32_t* dst, const std::uint32_t* src, int x, __m128i v) {
    const auto cell = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    dst[x] = (cell & 0x00FFFFFFu) | (src[x] & 0xFF000000u);
}

// Columns x0 .. x1 of row y, and of row y + 1 when `pair`. Each cell hangs on the one to its
// left, so a single row runs at the speed of that chain; row y + 1 runs one cell behind row
// y, taking the cell below from it, and the two chains overlap.
void SmoothSpan(const Grid& g, int y, bool pair, int x0, int x1) {
    const std::uint32_t *s0 = g.Src(y), *s1 = g.Src(y + 1), *below = g.Dst(y - 1);
    std::uint32_t* d0 = g.Dst(y);
    __m128i left0 = Widen(d0[x0 - 1]);
    if (!pair) {
        for (int x = x0; x <= x1; ++x) {
            left0 = Smooth(s0, s1, x, Widen(below[x]), left0);
            Store(d0, s0, x, left0);
        }
        return;
    }
    const std::uint32_t* s2 = g.Src(y + 2);
    std::uint32_t* d1 = g.Dst(y + 1);
    __m128i left1 = Widen(d1[x0 - 1]);
    left0 = Smooth(s0, s1, x0, Widen(below[x0]), left0);
    Store(d0, s0, x0, left0);
    for (int x = x0 + 1; x <= x1; ++x) {
        const __m128i under = left0; // row y at x - 1
        left0 = Smooth(s0, s1, x, Widen(below[x]), left0);
        left1 = Smooth(s1, s2, x - 1, under, left1);
        Store(d0, s0, x, left0);
        Store(d1, s1, x - 1, left1);
    }
    left1 = Smooth(s1, s2, x1, left0, left1);
    Store(d1, s1, x1, left1);
}
#else
void SmoothRow(const Grid& g, int y, int x0, int x1) {
    const std::uint32_t *row = g.Src(y), *above = g.Src(y + 1), *below = g.Dst(y - 1);
    std::uint32_t* dst = g.Dst(y);
    const std::uint32_t left = dst[x0 - 1];
    unsigned lb = left & 0xFF, lg = (left >> 8) & 0xFF, lr = (left >> 16) & 0xFF;
    for (int x = x0; x <= x1; ++x) {
        const std::uint32_t c = row[x], r = row[x + 1], u = above[x], d = below[x];
        auto rest = [&](int s) {
            return ((c >> s) & 0xFF) + ((r >> s) & 0xFF) + ((u >> s) & 0xFF) + ((d >> s) & 0xFF);
        };
        lb = (lb + rest(0)) / 5;
        lg = (lg + rest(8)) / 5;
        lr = (lr + rest(16)) / 5;
        dst[x] = lb | (lg << 8) | (lr << 16) | (c & 0xFF000000u);
    }
}

void SmoothSpan(const Grid& g, int y, bool pair, int x0, int x1) {
    SmoothRow(g, y, x0, x1);
    if (pair) SmoothRow(g, y + 1, x0, x1);
}
#endif

void WaitUntil(const std::atomic<int>& value, int atLeast) {
    for (int spins = 0; value.load(std::memory_order_acquire) < atLeast; ++spins)
        if (spins > 64) std::this_thread::yield();
}

} // namespace

void Run(const std::uint32_t* src, std::uint32_t* dst, int width, int height,
         const std::function<void(int y)>& rowDone) {
    const int nRows = height - 2; // rows 1 .. height - 2
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::memcpy(dst, src, rowBytes);
    if (nRows <= 0) return;
    std::memcpy(dst + std::int64_t{height - 1} * width, src + std::int64_t{height - 1} * width,
                rowBytes);
    const int nChunks = width >= 3 ? (width - 2 + kChunk - 1) / kChunk : 0;
    const int nBands = std::min(nRows, mParallel::ThreadCount() * kBandsPerThread);
    auto bandStart = [&](int b) { return 1 + int(std::int64_t{b} * nRows / nBands); };
    // Chunks finished by each band.
    std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[nBands]);
    for (int b = 0; b < nBands; ++b) done[b].store(0, std::memory_order_relaxed);
    const Grid grid{src, dst, width};

    // Chunk by chunk, the rows of the band bottom up: a row's chunk needs the chunk of the
    // row below, just done, and its own previous chunk; the band below must have finished the
    // chunk first.
    auto runBand = [&](int b) {
        const int y0 = bandStart(b), y1 = bandStart(b + 1);
        for (int y = y0; y < y1; ++y) {
            grid.Dst(y)[0] = grid.Src(y)[0];
            grid.Dst(y)[width - 1] = grid.Src(y)[width - 1];
        }
        for (int j = 0; j < nChunks; ++j) {
            if (b > 0) WaitUntil(done[b - 1], j + 1);
            const int x0 = 1 + j * kChunk, x1 = std::min(width - 2, (j + 1) * kChunk);
            for (int y = y0; y < y1; y += 2) SmoothSpan(grid, y, y + 1 < y1, x0, x1);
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
