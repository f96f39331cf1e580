#include "filters/mSaltAndPepper.h"

#include "filters/mBytes16.h"
#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// Window (x, y) reads and writes only columns x-1 .. x+2 of rows y-1 .. y+2, so its outcome
// depends on those 16 pixels alone. Two ways to sweep follow from that; both give exactly the
// values of the sweep in order.
//
// Sparse: judge every window on the untouched picture, on all cores; then sweep in order and
// visit only the windows judged to repair something or holding a pixel that an earlier window
// changed (marked when it changes). Any other window would read the same 16 values as on the
// untouched picture and repair nothing.
//
// Wavefront, for pictures where most windows repair: rows of windows run on several threads,
// each behind the one below it. Of the windows before (x, y) in the sweep, those that write
// its 16 pixels are windows x-2 .. x+2 of rows y-2 and y-1 and windows x-2, x-1 of its own
// row; of the windows after it, windows x-2 .. x+2 of row y+1 (row y+2 writes only rows y+2
// and y+3). So a row may start window x once the row below has finished window x+2 (which
// waited, by the same rule, for row y-2 to finish x+4). Rows are taken in order and the lowest
// unfinished row never waits, so the sweep advances on any number of threads.
//
// Image and source copy always agree (each repair goes to both), so one buffer serves as both.

namespace mSaltAndPepper {
namespace {

using namespace mBytes16;

// The block cells of window (x, y) that lie farther than the threshold from the ring's
// averages in some channel (bit 0: (x, y), 1: (x+1, y), 2: (x, y+1), 3: (x+1, y+1)), and the
// averages. A threshold below 0 acts as 0: a cell that differs in no channel already holds
// the averages.
int Judge(const cDIB& dib, int x, int y, V threshold, std::uint32_t& averages) {
    const std::uint32_t* r0 = dib.Row(y - 1) + x - 1;
    const std::uint32_t* r1 = dib.Row(y) + x - 1;
    const std::uint32_t* r2 = dib.Row(y + 1) + x - 1;
    const std::uint32_t* r3 = dib.Row(y + 2) + x - 1;
    const V ends = Cells(0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu);
    const V below = Load(r0), above = Load(r3);
    const V left = And(Load(r1), ends), right = And(Load(r2), ends);
    V sum =
        Add16(Add16(Add16(WidenLo(below), WidenHi(below)), Add16(WidenLo(above), WidenHi(above))),
              Add16(Add16(WidenLo(left), WidenHi(left)), Add16(WidenLo(right), WidenHi(right))));
    sum = Add16(sum, SwapHalves(sum));
    const V avg16 = MulHi16(sum, 5462); // sum / 12 for every sum up to 8194
    const V avg = Narrow(avg16, avg16); // the averages, as each of four cells
    const V block = Cells(r1[1], r1[2], r2[1], r2[2]);
    const int far = ColouredCells(SubSat(Or(SubSat(block, avg), SubSat(avg, block)), threshold));
    if (far) {
        std::uint32_t cells[kCells];
        Store(cells, avg);
        averages = cells[0] & 0x00FFFFFFu;
    }
    return far;
}

// Window (x, y) as written; true when it changed a pixel.
bool Repair(cDIB& dib, int x, int y, V threshold) {
    std::uint32_t averages = 0;
    const int far = Judge(dib, x, y, threshold, averages);
    bool changed = false;
    for (int i = 0; i < 4; ++i)
        if (far >> i & 1) {
            std::uint32_t& cell = dib.Row(y + i / 2)[x + i % 2];
            const std::uint32_t repaired = (cell & 0xFF000000u) | averages;
            changed = changed || repaired != cell;
            cell = repaired;
        }
    return changed;
}

class cSparse {
  public:
    cSparse(cDIB& dib, V threshold)
        : m_dib(dib), m_threshold(threshold), m_nx(dib.Width() - 3), m_ny(dib.Height() - 3),
          m_words((m_nx + 63) / 64) {}

    // Marks the windows that repair something on the untouched picture; false when memory
    // is short. Gives how many.
    bool JudgeAll(std::int64_t& marked) {
        std::unique_ptr<std::int64_t[]> counts(new (std::nothrow) std::int64_t[m_ny]());
        try {
            m_visit.assign(std::size_t(m_ny) * m_words, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!counts) return false;
        mParallel::ForRows(
            m_ny,
            [&](int j0, int j1) {
                for (int j = j0; j < j1; ++j) {
                    std::uint32_t averages;
                    for (int x = 1; x <= m_nx; ++x)
                        if (Judge(m_dib, x, j + 1, m_threshold, averages)) {
                            Mark(j + 1, x, x);
                            ++counts[j];
                        }
                }
            },
            {}, mParallel::BandRowsFor(m_dib.Width()));
        marked = 0;
        for (int j = 0; j < m_ny; ++j) marked += counts[j];
        return true;
    }

    void Sweep(const std::function<void(int)>& progress) {
        for (int y = 1; y <= m_ny; ++y) {
            for (int x = Next(y, 1); x <= m_nx; x = Next(y, x + 1))
                if (Repair(m_dib, x, y, m_threshold))
                    for (int wy = y; wy <= std::min(m_ny, y + 2); ++wy) Mark(wy, x - 2, x + 2);
            progress(y);
        }
    }

  private:
    // Marks windows x0 .. x1 of row y (clipped to the row).
    void Mark(int y, int x0, int x1) {
        std::uint64_t* bits = &m_visit[std::size_t(y - 1) * m_words];
        const int i0 = std::max(1, x0) - 1, i1 = std::min(m_nx, x1) - 1;
        for (int word = i0 >> 6; word <= i1 >> 6; ++word) {
            const int lo = std::max(i0, word << 6) & 63, hi = std::min(i1, (word << 6) + 63) & 63;
            bits[word] |= (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
        }
    }

    // The first marked window of row y at column x or later; past the row if none.
    int Next(int y, int x) const {
        if (x > m_nx) return m_nx + 1;
        const std::uint64_t* bits = &m_visit[std::size_t(y - 1) * m_words];
        int word = (x - 1) >> 6;
        std::uint64_t left = bits[word] & (~std::uint64_t{0} << ((x - 1) & 63));
        while (!left) {
            if (++word == m_words) return m_nx + 1;
            left = bits[word];
        }
        return 1 + (word << 6) + __builtin_ctzll(left);
    }

    cDIB& m_dib;
    const V m_threshold;
    const int m_nx, m_ny, m_words;
    std::vector<std::uint64_t> m_visit; // per row of windows, a bit per window to visit
};

// Windows a row finishes between two reports to the row above.
constexpr int kChunk = 64;

// Windows a row has finished, alone on its cache line so that rows don't slow each other.
struct alignas(64) cRowDone {
    std::atomic<int> windows{0};
};

bool Wavefront(cDIB& dib, V threshold, const std::function<void(int)>& progress) {
    const int nx = dib.Width() - 3, ny = dib.Height() - 3;
    std::unique_ptr<cRowDone[]> done(new (std::nothrow) cRowDone[ny]);
    if (!done) return false;
    std::atomic<int> nextRow{0};
    auto runRow = [&](int j) {
        for (int x0 = 1; x0 <= nx; x0 += kChunk) {
            const int x1 = std::min(nx, x0 + kChunk - 1);
            if (j > 0) mParallel::WaitAtLeast(done[j - 1].windows, std::min(nx, x1 + 2));
            for (int x = x0; x <= x1; ++x) Repair(dib, x, j + 1, threshold);
            mParallel::Publish(done[j].windows, x1);
        }
    };
    // Progress is raised by worker 0, the calling thread, in row order, whenever it is free.
    int reported = 0;
    auto report = [&] {
        while (reported < ny && done[reported].windows.load(std::memory_order_acquire) == nx)
            progress(1 + reported++);
    };
    mParallel::RunWorkers(mParallel::PipelineDepth(ny), [&](int worker) {
        for (int j; (j = nextRow.fetch_add(1, std::memory_order_relaxed)) < ny;) {
            runRow(j);
            if (worker == 0) report();
        }
    });
    report();
    return true;
}

} // namespace

bool Run(cDIB& dib, int threshold, const std::function<void(int)>& progress) {
    const int nx = dib.Width() - 3, ny = dib.Height() - 3;
    if (nx < 1) {
        for (int y = 1; y <= ny; ++y) progress(y);
        return true;
    }
    if (ny < 1) return true;
    const V t = Splat(static_cast<std::uint8_t>(std::clamp(threshold, 0, 255)));
    cSparse sparse(dib, t);
    std::int64_t marked = 0;
    if (!sparse.JudgeAll(marked)) return false;
    // Visiting an eighth of the windows in order costs about what all of them cost on a few
    // cores.
    if (mParallel::ThreadCount() > 1 && marked * 8 > std::int64_t{nx} * ny)
        return Wavefront(dib, t, progress);
    sparse.Sweep(progress);
    return true;
}

} // namespace mSaltAndPepper
