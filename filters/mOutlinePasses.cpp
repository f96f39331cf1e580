#include "filters/mOutlinePasses.h"

#include "filters/cDivisor.h"
#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mOutlinePasses {
namespace {

// Columns per step of the wavefront; a band waits for the band below once per chunk.
constexpr int kChunk = 64;
// Bands per thread: enough that the wavefront fills and drains quickly.
constexpr int kBandsPerThread = 8;

// The rows one span of the smoothing reads and writes: originals of rows y, y + 1, y + 2,
// the smoothed row y - 1, and the smoothed rows y and y + 1 being made.
struct Span {
    const std::uint32_t *row, *above, *above2, *below;
    std::uint32_t *out, *outAbove;
};

#if defined(__SSE2__)
// A cell's four channels in 16-bit lanes.
inline __m128i Widen(std::uint32_t cell) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(cell)), _mm_setzero_si128());
}

// (C + right + above + below + left) / 5 per lane; the sum is at most 1275.
inline __m128i Smooth(__m128i c, __m128i right, __m128i above, __m128i below, __m128i left,
                      const cDivisor& fifth) {
    return fifth.Divide(
        _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(c, right), _mm_add_epi16(above, below)), left));
}

// The smoothed cell; its reserved byte is of no use to the second pass and left as it comes.
inline void Store(std::uint32_t* out, int x, __m128i v) {
    out[x] = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

// Columns x0 .. x1 of row y, and of row y + 1 when s.outAbove is set. Each cell hangs on the
// one to its left, so one row runs at the speed of that chain; row y + 1 runs one cell behind
// row y, taking the cell below from it, and the two chains overlap. Each original is widened
// once: row y's right cell is its next C, and row y + 1's cells are row y's above.
void SmoothSpan(const Span& s, int x0, int x1) {
    const cDivisor fifth(5);
    __m128i left0 = Widen(s.out[x0 - 1]);
    __m128i c0 = Widen(s.row[x0]);
    if (!s.outAbove) {
        for (int x = x0; x <= x1; ++x) {
            const __m128i right = Widen(s.row[x + 1]);
            left0 = Smooth(c0, right, Widen(s.above[x]), Widen(s.below[x]), left0, fifth);
            Store(s.out, x, left0);
            c0 = right;
        }
        return;
    }
    __m128i left1 = Widen(s.outAbove[x0 - 1]);
    __m128i c1 = Widen(s.above[x0]); // row y + 1's C, one cell behind
    {
        const __m128i right = Widen(s.row[x0 + 1]);
        left0 = Smooth(c0, right, c1, Widen(s.below[x0]), left0, fifth);
        Store(s.out, x0, left0);
        c0 = right;
    }
    for (int x = x0 + 1; x <= x1; ++x) {
        const __m128i under = left0; // row y at x - 1
        const __m128i right = Widen(s.row[x + 1]), above = Widen(s.above[x]);
        left0 = Smooth(c0, right, above, Widen(s.below[x]), left0, fifth);
        left1 = Smooth(c1, above, Widen(s.above2[x - 1]), under, left1, fifth);
        Store(s.out, x, left0);
        Store(s.outAbove, x - 1, left1);
        c0 = right;
        c1 = above;
    }
    left1 = Smooth(c1, Widen(s.above[x1 + 1]), Widen(s.above2[x1]), left0, left1, fifth);
    Store(s.outAbove, x1, left1);
}
#else
void SmoothRow(const std::uint32_t* row, const std::uint32_t* above, const std::uint32_t* below,
               std::uint32_t* out, int x0, int x1) {
    const std::uint32_t left = out[x0 - 1];
    unsigned lb = left & 0xFF, lg = (left >> 8) & 0xFF, lr = (left >> 16) & 0xFF;
    for (int x = x0; x <= x1; ++x) {
        const std::uint32_t c = row[x], r = row[x + 1], u = above[x], d = below[x];
        auto rest = [&](int s) {
            return ((c >> s) & 0xFF) + ((r >> s) & 0xFF) + ((u >> s) & 0xFF) + ((d >> s) & 0xFF);
        };
        lb = (lb + rest(0)) / 5;
        lg = (lg + rest(8)) / 5;
        lr = (lr + rest(16)) / 5;
        out[x] = lb | (lg << 8) | (lr << 16) | (c & 0xFF000000u);
    }
}

void SmoothSpan(const Span& s, int x0, int x1) {
    SmoothRow(s.row, s.above, s.below, s.out, x0, x1);
    if (s.outAbove) SmoothRow(s.above, s.above2, s.out, s.outAbove, x0, x1);
}
#endif

// A band's progress on a cache line of its own: chunks smoothed, then one more once its
// second pass is done too.
struct alignas(64) cProgressCell {
    std::atomic<int> chunks{0};
};

} // namespace

bool Run(cDIB& dib, const SecondFn& second, const std::function<void()>& rowDone) {
    const int width = dib.Width(), height = dib.Height();
    const int nRows = height - 2; // rows 1 .. height - 2
    auto reportRows = [&](int n) {
        if (rowDone)
            for (int i = 0; i < n; ++i) rowDone();
    };
    if (nRows <= 0) return true;
    if (width < 3) { // nothing inner to smooth or to write
        reportRows(2 * nRows);
        return true;
    }
    const int nBands = std::min(nRows, mParallel::ThreadCount() * kBandsPerThread);
    auto bandStart = [&](int b) { return 1 + int(std::int64_t{b} * nRows / nBands); };
    int maxRows = 0;
    for (int b = 0; b < nBands; ++b) maxRows = std::max(maxRows, bandStart(b + 1) - bandStart(b));

    // Per band three rows that outlive it: its first (the band below reads it in its last
    // row's second pass) and its last two (the band above smooths on the last; the last row's
    // own second pass comes after every band). The rows between live in its worker's slot.
    const int workers = mParallel::PipelineDepth(nBands);
    const int slotRows = std::max(0, maxRows - 3);
    const std::size_t w = std::size_t(width);
    const std::size_t cells = w * (3 * std::size_t(nBands) + std::size_t(workers) * slotRows);
    std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[cells]);
    if (!buffer) return false;
    auto kept = [&](int b, int which) { return buffer.get() + w * (3 * std::size_t(b) + which); };
    std::uint32_t* slotBase = buffer.get() + w * 3 * std::size_t(nBands);
    std::vector<int> slotOf(std::size_t(nBands), 0);
    // The smoothed row y of band b.
    auto smoothed = [&](int b, int y) -> std::uint32_t* {
        const int y0 = bandStart(b), y1 = bandStart(b + 1);
        if (y == y1 - 1) return kept(b, 2);
        if (y == y1 - 2) return kept(b, 1);
        if (y == y0) return kept(b, 0);
        return slotBase + w * (std::size_t(slotOf[std::size_t(b)]) * slotRows + (y - y0 - 1));
    };
    // The smoothed row just below band b: the last of the band below, or the original row 0.
    auto belowBand = [&](int b) -> const std::uint32_t* {
        return b > 0 ? kept(b - 1, 2) : dib.Row(0);
    };

    std::vector<cProgressCell> done(static_cast<std::size_t>(nBands));
    const int nChunks = (width - 2 + kChunk - 1) / kChunk;

    auto runBand = [&](int b, int worker) {
        slotOf[std::size_t(b)] = worker;
        const int y0 = bandStart(b), y1 = bandStart(b + 1);
        for (int y = y0; y < y1; ++y) {
            smoothed(b, y)[0] = dib.Row(y)[0];
            smoothed(b, y)[width - 1] = dib.Row(y)[width - 1];
        }
        auto rowBelow = [&](int y) { return y == y0 ? belowBand(b) : smoothed(b, y - 1); };
        // Chunk by chunk, the rows of the band bottom up: a row's chunk needs the chunk of the
        // row below, just done, and its own previous chunk; the band below goes first.
        for (int j = 0; j < nChunks; ++j) {
            if (b > 0) mParallel::WaitAtLeast(done[std::size_t(b) - 1].chunks, j + 1);
            const int x0 = 1 + j * kChunk, x1 = std::min(width - 2, (j + 1) * kChunk);
            for (int y = y0; y < y1; y += 2) {
                const bool pair = y + 1 < y1;
                SmoothSpan(Span{dib.Row(y), dib.Row(y + 1), pair ? dib.Row(y + 2) : nullptr,
                                rowBelow(y), smoothed(b, y), pair ? smoothed(b, y + 1) : nullptr},
                           x0, x1);
            }
            mParallel::Publish(done[std::size_t(b)].chunks, j + 1);
        }
        // The band's smoothing is complete, and so is the band below's: every row but the
        // last has its three smoothed rows.
        for (int y = y0; y + 1 < y1; ++y)
            second(y, rowBelow(y), smoothed(b, y), smoothed(b, y + 1), dib.Row(y));
        mParallel::Publish(done[std::size_t(b)].chunks, nChunks + 1);
    };
    // Bands taken in order, each worker's in its own slot; worker 0, the calling thread,
    // raises the rows of the bands finished so far after each of its own.
    std::atomic<int> next{0};
    int reported = 0;
    auto report = [&] {
        for (; reported < nBands &&
               done[std::size_t(reported)].chunks.load(std::memory_order_acquire) > nChunks;
             ++reported)
            reportRows(2 * (bandStart(reported + 1) - bandStart(reported)) - 1);
    };
    mParallel::RunWorkers(workers, [&](int worker) {
        for (int b; (b = next.fetch_add(1, std::memory_order_relaxed)) < nBands;) {
            runBand(b, worker);
            if (worker == 0) report();
        }
    });
    report();
    // The last row of every band, now that the band above has smoothed its first row.
    mParallel::ForRows(
        nBands,
        [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b) {
                const int y0 = bandStart(b), y = bandStart(b + 1) - 1;
                const std::uint32_t* below = y > y0 ? smoothed(b, y - 1) : belowBand(b);
                const std::uint32_t* above =
                    b + 1 < nBands ? smoothed(b + 1, y + 1) : dib.Row(height - 1);
                second(y, below, kept(b, 2), above, dib.Row(y));
            }
        },
        [&](int) { reportRows(1); });
    return true;
}

} // namespace mOutlinePasses
