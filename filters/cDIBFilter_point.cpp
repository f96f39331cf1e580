// The point filters: each output pixel depends on that pixel alone, so they work in place,
// in row bands, with Progress(y) after memory row y (Contrast: see there).
#include "filters/cDIBFilter.h"

#include "filters/cColourMemo.h"
#include "filters/mHSL.h"
#include "filters/mPointLoop.h"
#include "filters/mSpill.h"
#include "image/mMath.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

using mMath::RoundHalfEven;
using mMath::Single;
using mPointLoop::Blue;
using mPointLoop::Cell;
using mPointLoop::Green;
using mPointLoop::Red;

namespace {

using ByteTable = std::array<std::uint8_t, 256>;

// T[i] = clamp(i + inc). Increments beyond +-255 give the same table; cutting them there
// first keeps the addition from overflowing.
ByteTable ShiftTable(int inc) {
    inc = std::clamp(inc, -255, 255);
    ByteTable t;
    for (int i = 0; i < 256; ++i) t[i] = mMath::ClampByte(i + inc);
    return t;
}

// The colours near ColorFrom that ReplaceL, ReplaceHS and Shift act on: a pixel at squared
// distance t <= a is a candidate with weight single(1 - t / a). The weight depends on t
// alone, which never exceeds 3 x 255^2, so it comes from a table instead of a division per
// pixel.
class cSelection {
  public:
    static constexpr int kMaxT = 3 * 255 * 255;

    cSelection(std::uint32_t colorFrom, int tolerance) {
        const double radius = 127.5 * tolerance / 100;
        const double a = std::nearbyint(radius * radius + 1);
        m_probe.r = colorFrom & 0xFF;
        m_probe.g = (colorFrom >> 8) & 0xFF;
        m_probe.b = (colorFrom >> 16) & 0xFF;
        m_probe.limit = a < kMaxT ? int(a) : kMaxT;
        m_weights.resize(std::size_t(m_probe.limit) + 1);
        for (int t = 0; t <= m_probe.limit; ++t) m_weights[t] = Single(1.0 - t / a);
        m_probe.weights = m_weights.data();
    }

    // What a colour function needs, small enough to capture by value.
    struct Probe {
        int r, g, b, limit;
        const float* weights;

        bool Weight(std::uint32_t c, float& w) const {
            const int db = Blue(c) - b, dg = Green(c) - g, dr = Red(c) - r;
            const int t = db * db + dg * dg + dr * dr;
            if (t > limit) return false;
            w = weights[t];
            return true;
        }
    };
    const Probe& Near() const { return m_probe; }

  private:
    Probe m_probe;
    std::vector<float> m_weights;
};

// round(c + (target - c) * w); stays within c .. target because 0 <= w <= 1.
inline int Toward(int c, int target, float w) {
    return RoundHalfEven(c + double(target - c) * w);
}

inline std::uint32_t CellToward(std::uint32_t c, int b, int g, int r, float w) {
    return Cell(Toward(Blue(c), b, w), Toward(Green(c), g, w), Toward(Red(c), r, w));
}

// The colour function of a colour-selective filter: pixels outside the sphere stay as they
// are, a candidate becomes change(c, w). Either depends on the colour alone, so the result is
// remembered per colour.
template <class Change>
auto Selective(const cDIB& dib, const cSelection::Probe& sel, const Change& change) {
    cColourMemo memo(std::int64_t{dib.Width()} * dib.Height());
    return [sel, change, memo](std::uint32_t c) mutable {
        auto select = [&](std::uint32_t cell) {
            float w;
            return sel.Weight(cell, w) ? change(cell, w) : cell;
        };
        return memo.Colour(c, select);
    };
}

} // namespace

bool cDIBFilter::Negative(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    mPointLoop::Cells(
        DIB, [](std::uint32_t c) { return c ^ 0xFFFFFFu; }, [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Greys(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    // The formula as it stands: the loop vectorises, which beats any table.
    mPointLoop::Cells(
        DIB,
        [](std::uint32_t c) {
            const int v = RoundHalfEven(0.114 * Blue(c) + 0.587 * Green(c) + 0.299 * Red(c));
            return Cell(v, v, v);
        },
        [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Colorize(cDIB& DIB, float Hue, float Saturation, float Luminosity) {
    if (!DIB.hDIB()) return false;
    // Outside these ranges HSLToRGB leaves the channel range; NaN takes the lower bound.
    auto clampTo = [](float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; };
    Hue = clampTo(Hue, -1, 5);
    Saturation = clampTo(Saturation, 0, 1);
    Luminosity = clampTo(Luminosity, 0, 1);
    // The new colour depends only on blue + green + red.
    std::array<std::uint32_t, 766> colour;
    for (int s = 0; s <= 765; ++s) {
        const float l = Single(double(Single(s / 765.0)) * Luminosity);
        std::uint8_t r, g, b;
        mHSL::HSLToRGB(Hue, Saturation, l, r, g, b);
        colour[s] = Cell(b, g, r);
    }
    mPointLoop::Cells(
        DIB, [colour](std::uint32_t c) { return colour[Blue(c) + Green(c) + Red(c)]; },
        [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Saturation(cDIB& DIB, int Level) {
    if (!DIB.hDIB()) return false;
    const float f = Single(Level / 100.0);
    // out[m][c] = clamp(round(c + f (c - m))) for the mean m = (b + g + r) / 3.
    std::vector<ByteTable> table(256);
    for (int m = 0; m < 256; ++m)
        for (int c = 0; c < 256; ++c) table[m][c] = mMath::RoundToByte(c + double(f) * (c - m));
    mPointLoop::Cells(
        DIB,
        [out = table.data()](std::uint32_t c) {
            const ByteTable& t = out[(Blue(c) + Green(c) + Red(c)) / 3];
            return Cell(t[Blue(c)], t[Green(c)], t[Red(c)]);
        },
        [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Contrast(cDIB& DIB, int Level) {
    if (!DIB.hDIB()) return false;
    const int h = DIB.Height();
    // k rows finished over both passes; Progress(round(k / 2)) climbs from 0 to Height.
    auto progress = [this](std::int64_t k) { RaiseProgress(RoundHalfEven(k / 2.0)); };

    std::atomic<std::int64_t> sum{0};
    mPointLoop::Rows(
        DIB,
        [&sum](const std::uint32_t* row, int w) {
            // 32-bit sums over stretches short enough not to overflow, so the loop vectorises.
            for (int x0 = 0; x0 < w; x0 += 1 << 16) {
                std::uint32_t s = 0;
                for (int x = x0; x < std::min(w, x0 + (1 << 16)); ++x)
                    s += unsigned(Blue(row[x]) + Green(row[x]) + Red(row[x])) / 3;
                sum += s;
            }
        },
        [&](int y) { progress(y + 1); });
    const std::int64_t mean = sum / (std::int64_t{DIB.Width()} * h);

    const float f = Single((Level + 100.0) / 100);
    // Entries may leave 0..255 (mSpill's overshoot rule handles that); the cut at +-2^24 only
    // matters far outside the callers' levels and keeps the rule's sums within int.
    std::array<int, 256> t;
    for (int i = 0; i < 256; ++i) {
        const double v = std::nearbyint(double(i - mean) * f + mean);
        t[i] = int(std::clamp(v, -16777216.0, 16777216.0));
    }
    mPointLoop::Rows(
        DIB, [tp = t.data()](std::uint32_t* row, int w) { mSpill::MapRow(row, w, tp); },
        [&](int y) { progress(std::int64_t{h} + y + 1); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::ShiftRGB(cDIB& DIB, int RInc, int GInc, int BInc) {
    if (!DIB.hDIB()) return false;
    const ByteTable tb = ShiftTable(BInc), tg = ShiftTable(GInc), tr = ShiftTable(RInc);
    mPointLoop::Cells(
        DIB, [=](std::uint32_t c) { return Cell(tb[Blue(c)], tg[Green(c)], tr[Red(c)]); },
        [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::ReplaceHS(cDIB& DIB, std::uint32_t ColorFrom, std::uint32_t ColorTo, int Tolerance,
                           int HTolerance, int STolerance) {
    if (!DIB.hDIB()) return false;
    const cSelection selection(ColorFrom, Tolerance);
    const cSelection::Probe sel = selection.Near();
    float h0, s0, l0;
    mHSL::RGBToHSL(sel.r, sel.g, sel.b, h0, s0, l0);
    const float hTol = Single(HTolerance / 20.0), sTol = Single(STolerance / 100.0);
    const int rTo = ColorTo & 0xFF, gTo = (ColorTo >> 8) & 0xFF, bTo = (ColorTo >> 16) & 0xFF;
    auto change = [=](std::uint32_t c, float w) {
        float h, s, l;
        mHSL::RGBToHSL(Red(c), Green(c), Blue(c), h, s, l);
        if (hTol >= Single(std::fabs(double(h) - h0)) && sTol >= Single(std::fabs(double(s) - s0)))
            return CellToward(c, bTo, gTo, rTo, w);
        return c;
    };
    mPointLoop::Cells(DIB, Selective(DIB, sel, change), [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::ReplaceL(cDIB& DIB, std::uint32_t ColorFrom, std::uint32_t ColorTo, int Tolerance,
                          int LTolerance) {
    if (!DIB.hDIB()) return false;
    const cSelection selection(ColorFrom, Tolerance);
    const cSelection::Probe sel = selection.Near();
    // The lightness test depends only on blue + green + red.
    const float lTol = Single(LTolerance / 100.0);
    const int sFrom = sel.b + sel.g + sel.r;
    std::array<bool, 766> lightOk;
    for (int s = 0; s <= 765; ++s) lightOk[s] = lTol >= Single(std::abs(s - sFrom) / 765.0);
    const int rTo = ColorTo & 0xFF, gTo = (ColorTo >> 8) & 0xFF, bTo = (ColorTo >> 16) & 0xFF;
    auto change = [=](std::uint32_t c, float w) {
        return lightOk[Blue(c) + Green(c) + Red(c)] ? CellToward(c, bTo, gTo, rTo, w) : c;
    };
    mPointLoop::Cells(DIB, Selective(DIB, sel, change), [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Shift(cDIB& DIB, std::uint32_t ColorFrom, int Inc, int Tolerance) {
    if (!DIB.hDIB()) return false;
    const cSelection selection(ColorFrom, Tolerance);
    const cSelection::Probe sel = selection.Near();
    const ByteTable t = ShiftTable(Inc);
    auto change = [=](std::uint32_t c, float w) {
        return CellToward(c, t[Blue(c)], t[Green(c)], t[Red(c)], w);
    };
    mPointLoop::Cells(DIB, Selective(DIB, sel, change), [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}
