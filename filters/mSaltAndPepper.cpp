#include "filters/mSaltAndPepper.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

// A window's outcome depends only on the 16 pixels under it. So the windows are first judged
// on the untouched picture, all rows at once; then the sweep runs in order and visits only
// the windows judged to repair something, or holding a pixel that an earlier window changed
// (those get marked when it changes). Every other window would read the same 16 values as on
// the untouched picture and repair nothing. Image and source copy always agree (each repair
// goes to both), so one buffer serves as both.

namespace mSaltAndPepper {
namespace {

// Blue, green and red in three 16-bit lanes, so that sums of cells keep them apart.
inline std::uint64_t Spread(std::uint32_t c) {
    return (c & 0xFFu) | (std::uint64_t(c & 0xFF00u) << 8) | (std::uint64_t(c & 0xFF0000u) << 16);
}

// The three averages of a ring sum, as blue, green and red of a cell.
inline std::uint32_t Average(std::uint64_t ring) {
    const std::uint32_t b = std::uint32_t(ring & 0xFFFF) / 12;
    const std::uint32_t g = std::uint32_t((ring >> 16) & 0xFFFF) / 12;
    const std::uint32_t r = std::uint32_t(ring >> 32) / 12;
    return b | g << 8 | r << 16;
}

// Whether some channel of a block cell lies farther than threshold from the average.
inline bool Deviates(std::uint32_t cell, std::uint32_t avg, int threshold) {
    for (int s = 0; s < 24; s += 8) {
        const int d = int((cell >> s) & 0xFF) - int((avg >> s) & 0xFF);
        if ((d < 0 ? -d : d) > threshold) return true;
    }
    return false;
}

class cSweep {
  public:
    cSweep(cDIB& dib, int threshold)
        : m_dib(dib), m_threshold(threshold), m_windowsX(dib.Width() - 3),
          m_windowsY(dib.Height() - 3), m_words((m_windowsX + 63) / 64) {}

    // Judges every window on the untouched picture; false when memory is short.
    bool Judge() {
        const int threads = mParallel::ThreadCount();
        const int nBands = std::min(m_windowsY, threads == 1 ? 1 : threads * 4);
        const std::size_t w = std::size_t(m_dib.Width());
        std::vector<std::uint64_t> sums;
        try {
            m_visit.assign(std::size_t(m_windowsY) * m_words, 0);
            sums.resize(2 * w * nBands);
        } catch (const std::bad_alloc&) {
            return false;
        }
        mParallel::ForRows(nBands, [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b)
                JudgeRows(1 + int(std::int64_t{b} * m_windowsY / nBands),
                          1 + int(std::int64_t{b + 1} * m_windowsY / nBands), &sums[2 * w * b]);
        });
        return true;
    }

    // The windows in order, visiting the marked ones.
    void Repair(const std::function<void(int)>& progress) {
        for (int y = 1; y <= m_windowsY; ++y) {
            for (int x = Next(y, 1); x <= m_windowsX; x = Next(y, x + 1)) Window(x, y);
            progress(y);
        }
    }

  private:
    // Windows of rows y0 .. y1-1; sums holds two rows of spread cells: the outer rows of the
    // window (y-1 and y+2) per column, and all four rows per column.
    void JudgeRows(int y0, int y1, std::uint64_t* sums) {
        const int w = m_dib.Width();
        std::uint64_t* outer = sums;
        std::uint64_t* all = sums + w;
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* r0 = m_dib.Row(y - 1);
            const std::uint32_t* r1 = m_dib.Row(y);
            const std::uint32_t* r2 = m_dib.Row(y + 1);
            const std::uint32_t* r3 = m_dib.Row(y + 2);
            for (int i = 0; i < w; ++i) {
                outer[i] = Spread(r0[i]) + Spread(r3[i]);
                all[i] = outer[i] + Spread(r1[i]) + Spread(r2[i]);
            }
            std::uint64_t* bits = &m_visit[std::size_t(y - 1) * m_words];
            for (int x = 1; x <= m_windowsX; ++x) {
                const std::uint32_t avg =
                    Average(all[x - 1] + all[x + 2] + outer[x] + outer[x + 1]);
                if (Deviates(r1[x], avg, m_threshold) || Deviates(r1[x + 1], avg, m_threshold) ||
                    Deviates(r2[x], avg, m_threshold) || Deviates(r2[x + 1], avg, m_threshold))
                    bits[(x - 1) >> 6] |= std::uint64_t{1} << ((x - 1) & 63);
            }
        }
    }

    // The first marked window of row y at column x or later; m_windowsX + 1 if none.
    int Next(int y, int x) const {
        const std::uint64_t* bits = &m_visit[std::size_t(y - 1) * m_words];
        int i = x - 1;
        if (i >= m_windowsX) return m_windowsX + 1;
        int word = i >> 6;
        std::uint64_t left = bits[word] & (~std::uint64_t{0} << (i & 63));
        while (!left) {
            if (++word == m_words) return m_windowsX + 1;
            left = bits[word];
        }
        return 1 + (word << 6) + __builtin_ctzll(left);
    }

    void Window(int x, int y) {
        const std::uint32_t* r0 = m_dib.Row(y - 1) + x - 1;
        const std::uint32_t* r3 = m_dib.Row(y + 2) + x - 1;
        const std::uint32_t* r1 = m_dib.Row(y) + x - 1;
        const std::uint32_t* r2 = m_dib.Row(y + 1) + x - 1;
        std::uint64_t ring = Spread(r1[0]) + Spread(r1[3]) + Spread(r2[0]) + Spread(r2[3]);
        for (int i = 0; i < 4; ++i) ring += Spread(r0[i]) + Spread(r3[i]);
        const std::uint32_t avg = Average(ring);
        for (int py = y; py <= y + 1; ++py)
            for (int px = x; px <= x + 1; ++px) {
                std::uint32_t& cell = m_dib.Row(py)[px];
                if (!Deviates(cell, avg, m_threshold)) continue;
                const std::uint32_t repaired = (cell & 0xFF000000u) | avg;
                if (repaired == cell) continue;
                cell = repaired;
                MarkLater(px, py, x, y);
            }
    }

    // Marks the windows after (x, y) that hold pixel (px, py).
    void MarkLater(int px, int py, int x, int y) {
        for (int wy = std::max(y, py - 2); wy <= std::min(m_windowsY, py + 1); ++wy)
            for (int wx = std::max(1, px - 2); wx <= std::min(m_windowsX, px + 1); ++wx)
                if (wy > y || wx > x)
                    m_visit[std::size_t(wy - 1) * m_words + ((wx - 1) >> 6)] |=
                        std::uint64_t{1} << ((wx - 1) & 63);
    }

    cDIB& m_dib;
    const int m_threshold;
    const int m_windowsX, m_windowsY, m_words;
    std::vector<std::uint64_t> m_visit; // per row of windows, a bit per window to visit
};

} // namespace

bool Run(cDIB& dib, int threshold, const std::function<void(int)>& progress) {
    if (dib.Width() < 4 || dib.Height() < 4) {
        for (int y = 1; y <= dib.Height() - 3; ++y) progress(y);
        return true;
    }
    cSweep sweep(dib, threshold);
    if (!sweep.Judge()) return false;
    sweep.Repair(progress);
    return true;
}

} // namespace mSaltAndPepper
