// mGDIpEx::ResizeDIB: nearest pixel, or a separable cubic resampler.
//
// The cubic is Keys' kernel with a = -0.5 (Catmull-Rom): it passes through the samples (a 1:1
// resize is the identity, flat areas stay flat) and is the third-order accurate member of the
// family, the usual meaning of "bicubic". When shrinking by a factor f its support is widened
// f times, so it low-passes before it samples and fine patterns turn into their average
// instead of aliasing. Pixel centres are aligned (output centre i maps to source position
// (i + 0.5) * src / dst - 0.5); taps beyond an edge take the edge pixel.
//
// Weights are computed once per output column and per output row in double precision, stored as
// float and normalised to sum to 1. The horizontal pass filters each source row into float
// cells; the vertical pass combines n such rows per output row. Output rows run in bands on the
// pool; each band keeps a ring of the last n filtered rows, so a source row is filtered once per
// band and the working set stays in cache. The result rounds halves to even and clamps.
#include "io/mGDIpEx.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// Keys cubic convolution kernel, a = -0.5.
double Cubic(double x) {
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// The taps of one axis: output index i reads n consecutive source indices from Start[i] with
// weights W[i * n .. i * n + n).
struct cTaps {
    int n = 0;
    std::vector<int> Start;
    std::vector<float> W;
};

cTaps MakeTaps(int srcLen, int dstLen) {
    const double scale = double(dstLen) / srcLen;
    const double kernelScale = std::min(1.0, scale); // widen the kernel only when shrinking
    const double radius = 2.0 / kernelScale;
    cTaps t;
    t.Start.resize(std::size_t(dstLen));
    // Every output covers at most this many source indices once the edges are folded in.
    t.n = int(std::min(double(srcLen), std::ceil(2.0 * radius) + 1.0));
    t.W.assign(std::size_t(dstLen) * std::size_t(t.n), 0.0f);
    std::vector<double> w(std::size_t(t.n));
    for (int i = 0; i < dstLen; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const std::int64_t lo = std::int64_t(std::floor(centre - radius)) + 1;
        const std::int64_t hi = std::int64_t(std::ceil(centre + radius)) - 1;
        const std::int64_t first = std::clamp<std::int64_t>(lo, 0, srcLen - 1);
        const int start = int(std::min<std::int64_t>(first, srcLen - t.n));
        std::fill(w.begin(), w.end(), 0.0);
        double sum = 0.0;
        for (std::int64_t j = lo; j <= hi; ++j) {
            const double k = Cubic((double(j) - centre) * kernelScale);
            const std::int64_t at = std::clamp<std::int64_t>(j, 0, srcLen - 1) - start;
            w[std::size_t(at)] += k;
            sum += k;
        }
        t.Start[std::size_t(i)] = start;
        float* out = &t.W[std::size_t(i) * std::size_t(t.n)];
        for (int k = 0; k < t.n; ++k) out[k] = float(w[std::size_t(k)] / sum);
    }
    return t;
}

// The four channels of one cell, one SIMD register wide (GCC and clang vector extension).
using Cell = float __attribute__((vector_size(16)));

inline Cell LoadCell(const float* p) {
    Cell c;
    std::memcpy(&c, p, sizeof c);
    return c;
}

// One source row of cells (blue, green, red, reserved) filtered horizontally into 4 floats per
// output cell; wide holds the row widened to floats first, so the tap loop is plain float work.
void FilterRow(const std::uint32_t* src, int srcWidth, float* wide, float* dst, const cTaps& h,
               int dstWidth) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(src);
    const std::size_t cells = std::size_t(srcWidth) * 4;
    for (std::size_t i = 0; i < cells; ++i) wide[i] = float(bytes[i]);
    const std::size_t n = std::size_t(h.n);
    auto source = [&](int x) { return wide + std::size_t(h.Start[std::size_t(x)]) * 4; };
    auto weights = [&](int x) { return &h.W[std::size_t(x) * n]; };
    int x = 0;
    // Four outputs at a time: their sums are independent chains, so the adds overlap instead of
    // each waiting for the one before (every output still sums its taps in order).
    for (; x + 4 <= dstWidth; x += 4) {
        const float *s0 = source(x), *s1 = source(x + 1), *s2 = source(x + 2), *s3 = source(x + 3);
        const float *w0 = weights(x), *w1 = weights(x + 1), *w2 = weights(x + 2),
                    *w3 = weights(x + 3);
        Cell a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (std::size_t k = 0; k < n; ++k) {
            a0 += w0[k] * LoadCell(s0 + 4 * k);
            a1 += w1[k] * LoadCell(s1 + 4 * k);
            a2 += w2[k] * LoadCell(s2 + 4 * k);
            a3 += w3[k] * LoadCell(s3 + 4 * k);
        }
        std::memcpy(dst + 4 * x, &a0, sizeof a0);
        std::memcpy(dst + 4 * x + 4, &a1, sizeof a1);
        std::memcpy(dst + 4 * x + 8, &a2, sizeof a2);
        std::memcpy(dst + 4 * x + 12, &a3, sizeof a3);
    }
    for (; x < dstWidth; ++x) {
        const float* s = source(x);
        const float* w = weights(x);
        Cell acc = {};
        for (std::size_t k = 0; k < n; ++k) acc += w[k] * LoadCell(s + 4 * k);
        std::memcpy(dst + 4 * x, &acc, sizeof acc);
    }
}

// Nearest integer, halves to even, clamped to 0..255; the added constant leaves no fraction
// bits in a float, so the sum itself rounds (SSE2 vectorises this, unlike nearbyint).
inline std::uint8_t ToByte(float v) {
    constexpr float kRound = 12582912.0f; // 1.5 * 2^23
    v = std::min(255.0f, std::max(0.0f, v));
    return std::uint8_t(int((v + kRound) - kRound));
}

// A band's working rows: the ring of the last rows filtered horizontally (row r in slot
// r % slots), the widened source row and the output accumulator.
class cBandScratch {
  public:
    cBandScratch(int slots, std::size_t rowCells, std::size_t wideCells)
        : m_slots(slots), m_cells(rowCells), m_rows(std::size_t(slots) * rowCells), m_acc(rowCells),
          m_wide(wideCells), m_which(std::size_t(slots), -1) {}
    // Forgets what the ring holds, for the next band.
    void Reset() { std::fill(m_which.begin(), m_which.end(), -1); }

    template <class Fill> const float* Get(int r, Fill&& fill) {
        const std::size_t slot = std::size_t(r % m_slots);
        float* row = &m_rows[slot * m_cells];
        if (m_which[slot] != r) {
            fill(r, row);
            m_which[slot] = r;
        }
        return row;
    }
    float* Acc() { return m_acc.data(); }
    float* Wide() { return m_wide.data(); }

  private:
    int m_slots;
    std::size_t m_cells;
    std::vector<float> m_rows, m_acc, m_wide;
    std::vector<int> m_which;
};

// The scratches of one resize, lent to its bands (as many exist as bands ever ran at once),
// so that fresh large buffers are not paid for band after band.
class cScratchShelf {
  public:
    template <class Make> std::unique_ptr<cBandScratch> Take(Make&& make) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<cBandScratch> s = std::move(m_free.back());
                m_free.pop_back();
                s->Reset();
                return s;
            }
        }
        return make();
    }
    void Give(std::unique_ptr<cBandScratch> s) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(s));
    }

  private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<cBandScratch>> m_free;
};

// Ring memory per band beyond which rows are filtered again on each use (only for extreme
// reductions, where n rows of the output width would not fit).
constexpr std::size_t kMaxRingBytes = std::size_t{8} << 20;

// Weights and widened rows beyond this are refused: only absurd shapes (a 300-megapixel row
// brought down to a few pixels) come near it, and an allocation failing on a pool thread could
// not be reported.
constexpr double kMaxTableBytes = double(std::size_t{512} << 20);

bool FitsTables(int sw, int sh, int dw, int dh) {
    auto taps = [](int srcLen, int dstLen) {
        const double radius = 2.0 / std::min(1.0, double(dstLen) / srcLen);
        return double(dstLen) * std::min(double(srcLen), std::ceil(2.0 * radius) + 1.0);
    };
    return (taps(sw, dw) + taps(sh, dh)) * sizeof(float) <= kMaxTableBytes &&
           double(sw) * 4 * sizeof(float) <= kMaxTableBytes;
}

void ResampleCubic(const cDIB& src, cDIB& dst, const cTaps& h, const cTaps& v) {
    const int sw = src.Width(), sh = src.Height();
    const int dw = dst.Width(), dh = dst.Height();
    const std::size_t cells = std::size_t(dw) * 4;
    const int slots =
        int(std::clamp<std::size_t>(kMaxRingBytes / (cells * sizeof(float)), 1, std::size_t(v.n)));
    // Bands of about 8 n source rows keep the rows filtered twice (at band edges) few.
    const double rowsPerOut = double(sh) / dh;
    const int minBand = std::max(mParallel::BandRowsFor(dw),
                                 int(std::min(double(dh), std::ceil(8.0 * v.n / rowsPerOut))));
    cScratchShelf shelf;
    mParallel::ForRows(
        dh,
        [&](int y0, int y1) {
            std::unique_ptr<cBandScratch> scratch = shelf.Take(
                [&] { return std::make_unique<cBandScratch>(slots, cells, std::size_t(sw) * 4); });
            cBandScratch& ring = *scratch;
            float* acc = ring.Acc();
            float* wide = ring.Wide();
            auto fill = [&](int r, float* row) { FilterRow(src.Row(r), sw, wide, row, h, dw); };
            for (int y = y0; y < y1; ++y) {
                const int start = v.Start[std::size_t(y)];
                const float* w = &v.W[std::size_t(y) * std::size_t(v.n)];
                const float* row = ring.Get(start, fill);
                const float w0 = w[0];
                for (std::size_t i = 0; i < cells; ++i) acc[i] = w0 * row[i];
                for (int k = 1; k < v.n; ++k) {
                    const float wk = w[k];
                    if (wk == 0.0f) continue;
                    row = ring.Get(start + k, fill);
                    for (std::size_t i = 0; i < cells; ++i) acc[i] += wk * row[i];
                }
                auto* out = reinterpret_cast<std::uint8_t*>(dst.Row(y));
                for (std::size_t i = 0; i < cells; ++i) out[i] = ToByte(acc[i]);
                for (std::size_t i = 3; i < cells; i += 4) out[i] = 0;
            }
            shelf.Give(std::move(scratch));
        },
        {}, minBand);
}

} // namespace

bool mGDIpEx::ResizeDIB(cDIB& DIB, int NewWidth, int NewHeight, bool Resample) {
    if (!DIB.hDIB() || NewWidth <= 0 || NewHeight <= 0) return false;
    const int w = DIB.Width(), h = DIB.Height();
    if (Resample && !FitsTables(w, h, NewWidth, NewHeight)) return false;
    cDIB resized;
    if (!resized.Create(NewWidth, NewHeight, 0)) return false;
    if (Resample) {
        cTaps across, down;
        try {
            across = MakeTaps(w, NewWidth);
            down = MakeTaps(h, NewHeight);
        } catch (const std::bad_alloc&) {
            return false;
        }
        ResampleCubic(DIB, resized, across, down);
    } else {
        DIB.Stretch(resized, 0, 0, NewWidth, NewHeight, 0, 0, w, h);
    }
    DIB.Swap(resized);
    return true;
}
