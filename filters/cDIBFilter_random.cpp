// Noise and Diffuse: the filters that draw from the program's random sequence.
//
// Progress: both raise the rows they visit (0, step, 2 * step, ...). Each takes all its draws
// from mRandom at once and works in bands of visited rows; a band computes its own draws from
// the state the sequential loop would have reached there (one draw per visited pixel for
// Noise, two for Diffuse, whatever the pixels hold), so pixels and the state left behind are
// the sequential ones.
#include "filters/cDIBFilter.h"

#include "filters/mRandom.h"
#include "image/mParallel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kReserved = 0xFF000000u;

// Positions 0, step, 2 * step, ... that lie below n.
int GridCount(int n, int step) {
    return (n - 1) / step + 1;
}

// round(v), halves to even as std::nearbyint gives it in the default rounding mode, for
// |v| < 2^51, without the library call nearbyint costs on baseline x86-64: after adding
// 1.5 * 2^52 no bits below the units are left, so the addition itself rounds.
inline double RoundHalfEvenInline(double v) {
    constexpr double kShift = 6755399441055744.0;
    return (v + kShift) - kShift;
}

// Every `every`-th draw after state s, from the next one on, each as (its new state >> 8),
// the number times 2^24: out[i] belongs to draw 1 + i * every. Each state comes from the one
// eight entries before it, so the loop vectorises.
void NextDraws(std::uint32_t s, int n, int every, std::uint32_t* out) {
    constexpr int kLanes = 8;
    const std::uint32_t addOne = mRandom::Advance(0, every);
    const std::uint32_t mulOne = mRandom::Advance(1, every) - addOne;
    const std::uint32_t add = mRandom::Advance(0, std::uint64_t(kLanes) * every);
    const std::uint32_t mul = mRandom::Advance(1, std::uint64_t(kLanes) * every) - add;
    s = mRandom::Step(s);
    for (int i = 0; i < n && i < kLanes; ++i, s = mulOne * s + addOne) out[i] = s;
    for (int i = kLanes; i < n; ++i) out[i] = mul * out[i - kLanes] + add;
    for (int i = 0; i < n; ++i) out[i] >>= 8;
}

// A draw's number from NextDraws (an int, so that conversion vectorises), as exact in
// double as in float.
inline double DrawValue(std::uint32_t top24) {
    return double(std::int32_t(top24)) * (1.0 / 16777216.0);
}

// Noise offsets e = round(r * (2 * Level) - Level) for n draws. Beyond +-256 every channel
// saturates alike, so e is held there and channel + e cannot overflow.
void NoiseOffsets(const std::uint32_t* draws, int n, double twoLevel, double level,
                  std::int16_t* e) {
    for (int i = 0; i < n; ++i) {
        const double v = RoundHalfEvenInline(DrawValue(draws[i]) * twoLevel - level);
        e[i] = std::int16_t(std::min(256.0, std::max(-256.0, v)));
    }
}

// Blue, green and red of pixel i of a row each become clamp(c + e[i]); the pixels lie
// stride cells apart.
void AddGrey(std::uint8_t* cells, const std::int16_t* e, int n, std::int64_t stride) {
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            std::uint8_t& v = cells[4 * stride * i + c];
            v = std::uint8_t(std::min(255, std::max(0, v + e[i])));
        }
}

// The same for neighbouring pixels, as a loop that vectorises: every byte of the row
// becomes clamp(byte + offset), offsets e, e, e, 0 per pixel, so the reserved byte stays.
void AddGrey(std::uint8_t* cells, const std::int16_t* e, int n, std::int16_t* offsets) {
    for (int i = 0; i < n; ++i) {
        offsets[4 * i] = offsets[4 * i + 1] = offsets[4 * i + 2] = e[i];
        offsets[4 * i + 3] = 0;
    }
    for (int j = 0; j < 4 * n; ++j)
        cells[j] = std::uint8_t(std::min(255, std::max(0, cells[j] + offsets[j])));
}

// Source positions round(pos + r * (2 * range) - range) for n pixels at pos = pos0 + i * step,
// r from draws; below 1 made 0 and above limit - 1 made limit - 1.
void DiffuseSources(const std::uint32_t* draws, int n, double pos0, int step, double twoRange,
                    double range, int limit, int* out) {
    const double last = limit - 1;
    for (int i = 0; i < n; ++i) {
        const double pos = pos0 + double(i) * step; // exact: i * step < 2^31
        const double v = RoundHalfEvenInline(pos + DrawValue(draws[i]) * twoRange - range);
        out[i] = int(std::min(last, std::max(0.0, v)));
    }
}

// Diffuse reads every pixel from the picture as it was, without a copy of the picture: the
// visited rows are cut into chunks, one per band. A chunk's border rows (within yRange of
// another chunk's visited rows, which may read them or be read by them) are worked out first
// from the untouched picture into a side buffer. Then each chunk works its interior rows in
// place, upward, keeping the old contents of the rows it has changed in a ring while later
// rows may still read them, and writes its border rows last.
class DiffuseChunks {
  public:
    DiffuseChunks(cDIB& dib, int xRange, int yRange, int step)
        : m_dib(dib), m_w(dib.Width()), m_h(dib.Height()), m_step(step), m_nx(GridCount(m_w, step)),
          m_ny(GridCount(m_h, step)), m_xr(xRange), m_twoXr(2.0 * xRange), m_yr(yRange),
          m_twoYr(2.0 * yRange), m_reach(std::abs(std::int64_t{yRange})),
          m_reachRows(m_reach / step) {
        const int threads = mParallel::ThreadCount();
        const int chunks =
            threads <= 1 ? 1 : std::clamp(m_ny / mParallel::BandRowsFor(m_nx), 1, 4 * threads);
        for (int c = 0; c <= chunks; ++c) m_starts.push_back(int(std::int64_t{m_ny} * c / chunks));
    }

    int Chunks() const { return int(m_starts.size()) - 1; }
    int VisitedRows() const { return m_ny; }
    int VisitedColumns() const { return m_nx; }
    int FirstRow(int c) const { return m_starts[c]; }

    // Buffers of every chunk, made on the calling thread; false when memory is short.
    bool Allocate() {
        try {
            m_work.resize(Chunks());
            for (int c = 0; c < Chunks(); ++c) {
                const Span s = SpanOf(c);
                Work& wk = m_work[c];
                // Side and ring are written before they are read: left uncleared, the pages
                // of a large allocation are first touched in the bands.
                const int interior = s.high - s.low;
                wk.ringRows = int(std::min<std::int64_t>(m_reachRows + 1, interior));
                wk.side.reset(new std::uint32_t[std::size_t(s.k1 - s.k0 - interior) * m_nx]);
                wk.ring.reset(new std::uint32_t[std::size_t(wk.ringRows) * m_w]);
                if (interior > 0) {
                    wk.rowsFrom =
                        int(std::max<std::int64_t>(0, std::int64_t{s.low} * m_step - m_reach));
                    const int rowsTo = int(std::min<std::int64_t>(
                        m_h - 1, std::int64_t{s.high - 1} * m_step + m_reach));
                    wk.rows.resize(std::size_t(rowsTo - wk.rowsFrom + 1));
                }
                wk.xDraws.resize(m_nx);
                wk.yDraws.resize(m_nx);
                wk.sxs.resize(m_nx);
                wk.sys.resize(m_nx);
            }
        } catch (const std::bad_alloc&) {
            m_work.clear();
            return false;
        }
        return true;
    }

    // Border rows of chunk c, from the untouched picture, into its side buffer.
    void Borders(int c, std::uint32_t first) {
        const Span s = SpanOf(c);
        Work& wk = m_work[c];
        std::uint32_t* side = wk.side.get();
        auto border = [&](int k) {
            const int y = k * m_step;
            Sources(k, first, wk);
            const std::uint32_t* row = m_dib.Row(y);
            for (int i = 0; i < m_nx; ++i)
                *side++ = (row[std::int64_t{i} * m_step] & kReserved) |
                          (m_dib.Row(wk.sys[i])[wk.sxs[i]] & ~kReserved);
        };
        for (int k = s.k0; k < s.low; ++k) border(k);
        for (int k = s.high; k < s.k1; ++k) border(k);
    }

    // Interior rows of chunk c in place, then its border rows from the side buffer.
    void Finish(int c, std::uint32_t first) {
        const Span s = SpanOf(c);
        Work& wk = m_work[c];
        // Every row the interior may read, at first straight from the picture; a row this
        // chunk changes is read from its old contents in the ring from then on (the ring
        // keeps each row while later rows can still reach it).
        for (std::size_t j = 0; j < wk.rows.size(); ++j)
            wk.rows[j] = m_dib.Row(wk.rowsFrom + int(j));
        for (int k = s.low; k < s.high; ++k) {
            const int y = k * m_step;
            std::uint32_t* row = m_dib.Row(y);
            std::uint32_t* saved = wk.ring.get() + std::size_t((k - s.low) % wk.ringRows) * m_w;
            std::memcpy(saved, row, std::size_t(m_w) * 4);
            wk.rows[y - wk.rowsFrom] = saved;
            Sources(k, first, wk);
            for (int i = 0; i < m_nx; ++i) {
                std::uint32_t& p = row[std::int64_t{i} * m_step];
                p = (p & kReserved) | (wk.rows[wk.sys[i] - wk.rowsFrom][wk.sxs[i]] & ~kReserved);
            }
        }
        const std::uint32_t* side = wk.side.get();
        auto border = [&](int k) {
            std::uint32_t* row = m_dib.Row(k * m_step);
            for (int i = 0; i < m_nx; ++i) row[std::int64_t{i} * m_step] = *side++;
        };
        for (int k = s.k0; k < s.low; ++k) border(k);
        for (int k = s.high; k < s.k1; ++k) border(k);
    }

  private:
    // Visited rows [k0, k1) of a chunk; [low, high) is its interior.
    struct Span {
        int k0, k1, low, high;
    };
    struct Work {
        std::unique_ptr<std::uint32_t[]> side, ring;
        std::vector<std::uint32_t> xDraws, yDraws;
        std::vector<int> sxs, sys;
        int ringRows = 0;
        std::vector<const std::uint32_t*> rows; // rows the interior reads, from rowsFrom
        int rowsFrom = 0;
    };

    Span SpanOf(int c) const {
        Span s{m_starts[c], m_starts[c + 1], 0, 0};
        s.low = c == 0 ? s.k0 : int(std::min<std::int64_t>(s.k1, s.k0 + m_reachRows));
        s.high = c == Chunks() - 1 ? s.k1 : int(std::max<std::int64_t>(s.low, s.k1 - m_reachRows));
        return s;
    }

    // Source column and row of every visited pixel of visited row k: r1 is every odd draw of
    // the row, r2 every even one.
    void Sources(int k, std::uint32_t first, Work& wk) const {
        const std::uint32_t s = mRandom::Advance(first, 2 * std::uint64_t(k) * std::uint64_t(m_nx));
        NextDraws(s, m_nx, 2, wk.xDraws.data());
        NextDraws(mRandom::Step(s), m_nx, 2, wk.yDraws.data());
        DiffuseSources(wk.xDraws.data(), m_nx, 0, m_step, m_twoXr, m_xr, m_w, wk.sxs.data());
        DiffuseSources(wk.yDraws.data(), m_nx, k * m_step, 0, m_twoYr, m_yr, m_h, wk.sys.data());
    }

    cDIB& m_dib;
    const int m_w, m_h, m_step, m_nx, m_ny;
    const double m_xr, m_twoXr, m_yr, m_twoYr;
    const std::int64_t m_reach, m_reachRows; // |yRange|, in rows and in visited rows
    std::vector<int> m_starts;
    std::vector<Work> m_work;
};

} // namespace

bool cDIBFilter::Noise(cDIB& DIB, int Level, int xyStep) {
    if (!DIB.hDIB() || xyStep < 1) return false;
    const int w = DIB.Width(), h = DIB.Height();
    const int nx = GridCount(w, xyStep), ny = GridCount(h, xyStep);
    const std::uint32_t first = mRandom::Take(std::uint64_t(nx) * std::uint64_t(ny));
    const double level = Level, twoLevel = 2.0 * Level;
    auto band = [&](int k0, int k1) {
        // Level 0 gives e = 0 everywhere: the draws are taken, the pixels stay.
        if (Level == 0) return;
        std::vector<std::uint32_t> draws(nx);
        std::vector<std::int16_t> offsets(nx), byteOffsets(xyStep == 1 ? 4 * std::size_t(nx) : 0);
        std::uint32_t s = mRandom::Advance(first, std::uint64_t(k0) * std::uint64_t(nx));
        for (int k = k0; k < k1; ++k) {
            NextDraws(s, nx, 1, draws.data());
            s = mRandom::Advance(s, std::uint64_t(nx));
            NoiseOffsets(draws.data(), nx, twoLevel, level, offsets.data());
            auto* cells = reinterpret_cast<std::uint8_t*>(DIB.Row(k * xyStep));
            if (xyStep == 1)
                AddGrey(cells, offsets.data(), nx, byteOffsets.data());
            else
                AddGrey(cells, offsets.data(), nx, xyStep);
        }
    };
    mParallel::ForRows(
        ny, band, [&](int k) { RaiseProgress(k * xyStep); }, mParallel::BandRowsFor(nx));
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Diffuse(cDIB& DIB, int xRange, int yRange, int DiffuseStep) {
    if (!DIB.hDIB()) return false;
    const int step = std::max(1, DiffuseStep);
    DiffuseChunks chunks(DIB, xRange, yRange, step);
    // Ranges of 0 take every pixel from itself: no pixel work, the same draws.
    const bool moves = xRange != 0 || yRange != 0;
    if (moves && !chunks.Allocate()) return false;
    const std::uint32_t first = mRandom::Take(2 * std::uint64_t(chunks.VisitedColumns()) *
                                              std::uint64_t(chunks.VisitedRows()));
    auto progress = [&](int c) {
        for (int k = chunks.FirstRow(c); k < chunks.FirstRow(c + 1); ++k) RaiseProgress(k * step);
    };
    if (moves) {
        mParallel::ForRows(chunks.Chunks(), [&](int c0, int c1) {
            for (int c = c0; c < c1; ++c) chunks.Borders(c, first);
        });
        mParallel::ForRows(
            chunks.Chunks(),
            [&](int c0, int c1) {
                for (int c = c0; c < c1; ++c) chunks.Finish(c, first);
            },
            progress);
    } else {
        for (int c = 0; c < chunks.Chunks(); ++c) progress(c);
    }
    RaiseProgressEnd();
    return true;
}
