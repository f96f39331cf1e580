// The neighbourhood filters: each output pixel from a small window of the original image.
//
// Blur, Soften, Sharpen, Relieve and Contour write the inner pixels (1 .. Width - 2,
// 1 .. Height - 2) and raise Progress(y) for y = 1 .. Height - 2. Emboss and Engrave rewrite
// every pixel and Outline the inner ones in two passes; their Progress counts the rows of both
// passes, k = 1, 2, ..., and raises round(k / 2).
//
// Accepted parameters: Blur and Soften Level 0 .. 101 (the centre weight 101 - Level stays
// non-negative), Sharpen Level 0 .. 100 (Level 101 would divide by zero), Relieve Level
// 0 .. 100 (Level 101 gives k = 0); Emboss, Engrave and Outline take any values, their
// formulas clamp.
#include "filters/cDIBFilter.h"

#include "filters/cDivisor.h"
#include "filters/mKernel3x3.h"
#include "filters/mOutlinePasses.h"
#include "filters/mReliefGrey.h"
#include "filters/mRowWindow.h"
#include "image/mMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace {

using mKernel3x3::Bytes;

inline std::uint32_t Channel(std::uint32_t cell, int shift) {
    return (cell >> shift) & 0xFF;
}

// Progress of a two-pass filter whose passes together finish `total` rows, raised in step
// with the rows of a single sweep of `sweepRows` rows: after sweep row n (0-based) the
// counter has reached total * (n + 1) / sweepRows.
class cTwoPassProgress {
  public:
    cTwoPassProgress(int total, int sweepRows) : m_total(total), m_sweepRows(sweepRows) {}
    template <class Raise> void SweepRowDone(Raise&& raise) {
        ++m_sweep;
        const std::int64_t target = std::int64_t{m_total} * m_sweep / m_sweepRows;
        while (m_k < target) raise(mMath::RoundHalfEven(double(++m_k) / 2));
    }

  private:
    int m_total, m_sweepRows, m_sweep = 0;
    std::int64_t m_k = 0;
};

// Blur, Soften and Sharpen: inner rows through the weighted kernel.
template <mKernel3x3::Weighted K>
bool RunWeighted(cDIB& dib, int w, int divisor, const std::function<void(int)>& progress) {
    const cDivisor div(divisor);
    const int width = dib.Width();
    return mRowWindow::Run(
        dib, 1, dib.Height() - 2, false,
        [&](int, const mRowWindow::Rows& r, std::uint32_t* out) {
            mKernel3x3::WeightedRow<K>(r.below, r.mid, r.above, out, width, w, div);
        },
        progress);
}

} // namespace

bool cDIBFilter::Blur(cDIB& DIB, int Level) {
    if (!DIB.hDIB() || Level < 0 || Level > 101) return false;
    const int w = 101 - Level;
    if (!RunWeighted<mKernel3x3::Weighted::Blur>(DIB, w, w + 8,
                                                 [this](int y) { RaiseProgress(y); }))
        return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Soften(cDIB& DIB, int Level) {
    if (!DIB.hDIB() || Level < 0 || Level > 101) return false;
    const int w = 101 - Level;
    if (!RunWeighted<mKernel3x3::Weighted::Soften>(DIB, w, w + 4,
                                                   [this](int y) { RaiseProgress(y); }))
        return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Sharpen(cDIB& DIB, int Level) {
    if (!DIB.hDIB() || Level < 0 || Level > 100) return false;
    const int w = 109 - Level;
    if (!RunWeighted<mKernel3x3::Weighted::Sharpen>(DIB, w, w - 8,
                                                    [this](int y) { RaiseProgress(y); }))
        return false;
    RaiseProgressEnd();
    return true;
}

namespace {

// Emboss (sign 1) and Engrave (sign -1), both passes in one sweep: each pixel of the embossed
// area takes out = clamp(round(|sign * (C - P) * f + 128|)) per channel, then the grey of
// that; the rest is only greyed.
bool RunRelief(cDIB& dib, int level, bool connectMargins, int sign,
               const std::function<void(int)>& raise) {
    const int width = dib.Width(), height = dib.Height();
    const int xMax = connectMargins ? width - 1 : width - 2;
    const int yMax = connectMargins ? height - 1 : height - 2;
    const double f = mMath::Single(level / 100.0);
    std::uint8_t table[511]; // by C - P + 255
    for (int d = -255; d <= 255; ++d)
        table[d + 255] = mMath::RoundToByte(std::fabs(double(sign * d) * f + 128));
    // The grey's terms 71 b, 707 g and 222 r of the embossed channels, by C - P + 255.
    std::uint32_t weighted[3][511];
    for (int d = 0; d < 511; ++d) {
        weighted[0][d] = 71u * table[d];
        weighted[1][d] = 707u * table[d];
        weighted[2][d] = 222u * table[d];
    }
    // The embossed cell from C - P + 255 of blue, green and red.
    auto embossed = [&](int db, int dg, int dr, std::uint32_t c) {
        const std::uint32_t g =
            mReliefGrey::FromSum(weighted[2][dr] + weighted[1][dg] + weighted[0][db], [&] {
                return mReliefGrey::Exact(table[dr], table[dg], table[db]);
            });
        return g * 0x010101u | (c & 0xFF000000u);
    };
    auto grey = [](std::uint32_t c) {
        const std::uint32_t g = mReliefGrey::Grey(Channel(c, 16), Channel(c, 8), Channel(c, 0));
        return g * 0x010101u | (c & 0xFF000000u);
    };
    constexpr int kSpan = 256; // pixels of differences per step, on the stack
    cTwoPassProgress progress(yMax + 1 + height, height);
    return mRowWindow::Run(
        dib, 0, height - 1, true,
        [&](int y, const mRowWindow::Rows& r, std::uint32_t* out) {
            int x = 0;
            if (y <= yMax && xMax >= 0) {
                const std::uint32_t* partner = y == yMax ? r.row0 : r.above;
                auto at = [&](int s) {
                    return int(Channel(r.mid[0], s)) - int(Channel(partner[0], s)) + 255;
                };
                out[0] = embossed(at(0), at(8), at(16), r.mid[0]);
                // From column 1 the partner is the cell up and to the left: C - P + 255 for
                // every byte in vector lanes, then the cells from those.
                std::int16_t diff[4 * kSpan];
                for (x = 1; x <= xMax; x += kSpan) {
                    const int n = std::min(kSpan, xMax + 1 - x);
                    const std::uint8_t *c = Bytes(r.mid + x), *p = Bytes(partner + x - 1);
                    for (int j = 0; j < 4 * n; ++j) diff[j] = std::int16_t(c[j] - p[j] + 255);
                    for (int q = 0; q < n; ++q) {
                        const std::int16_t* d = diff + 4 * q;
                        out[x + q] = embossed(d[0], d[1], d[2], r.mid[x + q]);
                    }
                }
                x = xMax + 1;
            }
            for (; x < width; ++x) out[x] = grey(r.mid[x]);
        },
        [&](int) { progress.SweepRowDone(raise); });
}

} // namespace

bool cDIBFilter::Emboss(cDIB& DIB, int Level, bool ConnectMargins) {
    if (!DIB.hDIB()) return false;
    if (!RunRelief(DIB, Level, ConnectMargins, 1, [this](int p) { RaiseProgress(p); }))
        return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Engrave(cDIB& DIB, int Level, bool ConnectMargins) {
    if (!DIB.hDIB()) return false;
    if (!RunRelief(DIB, Level, ConnectMargins, -1, [this](int p) { RaiseProgress(p); }))
        return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Relieve(cDIB& DIB, int Level) {
    if (!DIB.hDIB() || Level < 0 || Level > 100) return false;
    const double k = mMath::Single((101 - Level) / 10.0);
    // e = round(k * C) by C; out by n = e + the three added - the three subtracted neighbours.
    int e[256];
    for (int c = 0; c < 256; ++c) e[c] = mMath::RoundHalfEven(k * c);
    constexpr int kLow = 3 * 255;
    std::vector<std::uint8_t> byN(std::size_t(e[255] + 2 * kLow + 1));
    for (int n = -kLow; n <= e[255] + kLow; ++n)
        byN[std::size_t(n + kLow)] = mMath::RoundToByte(n / k);
    const std::uint8_t* outAt = byN.data() + kLow;

    constexpr int kSpan = 1024; // bytes of neighbour sums per step, on the stack
    const std::ptrdiff_t end = 4 * std::ptrdiff_t{DIB.Width()} - 4;
    const bool ok = mRowWindow::Run(
        DIB, 1, DIB.Height() - 2, false,
        [&](int, const mRowWindow::Rows& r, std::uint32_t* dst) {
            const std::uint8_t *b = Bytes(r.below), *m = Bytes(r.mid), *a = Bytes(r.above);
            std::uint8_t* o = Bytes(dst);
            const int* const eOf = e; // locals, which the byte stores cannot be taken to change
            const std::uint8_t* const outOf = outAt;
            std::int16_t sum[kSpan]; // right-below + right + below - left-above - left - above
            for (std::ptrdiff_t i0 = 4; i0 < end; i0 += kSpan) {
                const std::ptrdiff_t i1 = std::min(end, i0 + kSpan);
                for (std::ptrdiff_t i = i0; i < i1; ++i)
                    sum[i - i0] =
                        std::int16_t(b[i + 4] + m[i + 4] + b[i] - a[i - 4] - m[i - 4] - a[i]);
                for (std::ptrdiff_t i = i0; i < i1; i += 4) {
                    const std::int16_t* s = sum + (i - i0);
                    o[i] = outOf[eOf[m[i]] + s[0]];
                    o[i + 1] = outOf[eOf[m[i + 1]] + s[1]];
                    o[i + 2] = outOf[eOf[m[i + 2]] + s[2]];
                    o[i + 3] = m[i + 3];
                }
            }
        },
        [this](int y) { RaiseProgress(y); });
    if (!ok) return false;
    RaiseProgressEnd();
    return true;
}

namespace {

// 255 - (M - C), for 16 bytes and for one.
struct ContourOp {
#if defined(__SSE2__)
    __m128i operator()(__m128i max, __m128i c) const {
        return _mm_add_epi8(_mm_sub_epi8(_mm_set1_epi8(-1), max), c);
    }
#endif
    std::uint8_t operator()(std::uint8_t max, std::uint8_t c) const {
        return std::uint8_t(255 - max + c);
    }
};

// M - C, for 16 bytes and for one.
struct RiseOp {
#if defined(__SSE2__)
    __m128i operator()(__m128i max, __m128i c) const {
        return _mm_sub_epi8(max, c);
    }
#endif
    std::uint8_t operator()(std::uint8_t max, std::uint8_t c) const {
        return std::uint8_t(max - c);
    }
};

} // namespace

bool cDIBFilter::Contour(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    const std::ptrdiff_t end = 4 * std::ptrdiff_t{DIB.Width()} - 4;
    const bool ok = mRowWindow::Run(
        DIB, 1, DIB.Height() - 2, false,
        [&](int, const mRowWindow::Rows& r, std::uint32_t* out) {
            if (end > 4)
                mKernel3x3::Max3x3Row(r.below, r.mid, r.above, Bytes(out) + 4, 4, end, ContourOp{});
        },
        [this](int y) { RaiseProgress(y); });
    if (!ok) return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Outline(cDIB& DIB, int Level, int Shift) {
    if (!DIB.hDIB()) return false;
    // out = clamp(round(I - f * (M - S) + Shift)) by (M - S) * 256 + I.
    const double f = mMath::Single(-double(Level) / 50);
    std::vector<std::uint8_t> table(256 * 256);
    for (int d = 0; d < 256; ++d)
        for (int i = 0; i < 256; ++i)
            table[std::size_t(d * 256 + i)] = mMath::RoundToByte(i - f * d + Shift);
    const std::uint8_t* lookup = table.data();

    constexpr int kSpan = 1024; // bytes of rise per step, on the stack
    const std::ptrdiff_t end = 4 * std::ptrdiff_t{DIB.Width()} - 4;
    auto second = [&](int, const std::uint32_t* below, const std::uint32_t* mid,
                      const std::uint32_t* above, std::uint32_t* row) {
        std::uint8_t rise[kSpan];
        std::uint16_t at[kSpan]; // (M - S) * 256 + I
        std::uint8_t* img = Bytes(row);
        const std::uint8_t* const byRise = lookup; // a local, which the byte stores cannot change
        for (std::ptrdiff_t i0 = 4; i0 < end; i0 += kSpan) {
            const int n = int(std::min<std::ptrdiff_t>(end - i0, kSpan));
            mKernel3x3::Max3x3Row(below, mid, above, rise, i0, i0 + n, RiseOp{});
            std::uint8_t* p = img + i0;
            for (int j = 0; j < n; ++j) at[j] = std::uint16_t(rise[j] << 8 | p[j]);
            for (int j = 0; j < n; j += 4) {
                p[j] = byRise[at[j]];
                p[j + 1] = byRise[at[j + 1]];
                p[j + 2] = byRise[at[j + 2]];
            }
        }
    };
    const int rows = 2 * std::max(0, DIB.Height() - 2);
    cTwoPassProgress progress(rows, rows);
    if (!mOutlinePasses::Run(DIB, second,
                             [&] { progress.SweepRowDone([this](int p) { RaiseProgress(p); }); }))
        return false;
    RaiseProgressEnd();
    return true;
}
