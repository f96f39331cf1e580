#include "filters/mCrossSmooth.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace mCrossSmooth {
namespace {

// Columns per step of the wavefront; a band's first row waits for the band below once per
// chunk.
constexpr int kChunk = 64;
// Bands per thread: ForRows keeps one band per unit when there are at most 8 per thread.
constexpr int kBandsPerThread = 8;

struct Grid {
    std::uint32_t* cells;
    int width;
    std::uint32_t* Row(int y) const { return cells + std::int64_t{y} * width; }
};

// Columns x0 .. x1 of row y, left to right; the left cell and the row below are smoothed.
void SmoothSpan(const Grid& g, int y, int x0, int x1) {
    std::uint32_t* row = g.Row(y);
    const std::uint32_t* below = g.Row(y - 1);
    const std::uint32_t* above = g.Row(y + 1);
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
    // Chunks finished by each band's last row.
    std::unique_ptr<std::atomic<int>[]> done(new std::atomic<int>[nBands]);
    for (int b = 0; b < nBands; ++b) done[b].store(0, std::memory_order_relaxed);
    const Grid grid{cells, width};

    auto runBand = [&](int b) {
        const int y0 = bandStart(b), rows = bandStart(b + 1) - y0;
        // Step t: row y0 + i smooths chunk t - i, so each row trails the one below by a chunk.
        for (int t = 0; t < nChunks + rows - 1; ++t) {
            for (int i = std::max(0, t - nChunks + 1); i <= std::min(rows - 1, t); ++i) {
                const int j = t - i;
                if (i == 0 && b > 0) WaitUntil(done[b - 1], j + 1);
                SmoothSpan(grid, y0 + i, 1 + j * kChunk, std::min(width - 2, (j + 1) * kChunk));
                if (i == rows - 1) done[b].store(j + 1, std::memory_order_release);
            }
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
