/*
 * Checks mGDIpEx::ResizeDIB, which resizes a cDIB in place, bicubic when its last argument is true
 * and nearest when false. Bicubic results are held against a slow reference built from RefCubic,
 * RefWeights and ReferenceResize; nearest results against source pixels worked out by hand.
 * Because the resize replaces its input, tests that need the source afterwards work on a copy. Two
 * conventions meet here: Row counts from the bottom and holds 0x00RRGGBB, while GetPixel counts
 * from the top and gives 0x00BBGGRR. The thread count is shared state, so the test that changes it
 * puts it back.
 */
#include "image/mParallel.h"
#include "io/mGDIpEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// The fast resampler keeps float intermediates; the double-precision reference below may round
// a channel the other way.
constexpr int kCubicTolerance = 1;

// The same seed gives the same picture on every run, as mt19937's sequence is fixed by the
// standard. The mask keeps the fourth byte zero, which MaxChannelDifference compares too.
void FillRandom(cDIB& dib, int w, int h, unsigned seed) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.Row(y)[x] = rng() & 0x00FFFFFF;
}

// Fills from a function of (x, y), rows counted from the top, giving 0x00BBGGRR.
template <class Fn> void FillTopDown(cDIB& dib, int w, int h, Fn&& colour) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            // Row 0 is the bottom one, hence h - 1 - y. Red and blue change places: 0x00347F10 is
            // stored as 0x00107F34.
            dib.Row(h - 1 - y)[x] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
        }
}

// Reads the pixels as one run, which works because rows of 32-bit cells have no padding. The count
// is widened to 64 bits before multiplying.
std::vector<std::uint32_t> Cells(const cDIB& dib) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(dib.lpBits());
    return std::vector<std::uint32_t>(p, p + std::int64_t{dib.Width()} * dib.Height());
}

// Straight from the definition: Keys' cubic (a = -0.5) widened by the reduction factor, centres
// aligned, edge pixels repeated, weights normalised, both axes at once in double precision.
double RefCubic(double x) {
    x = std::fabs(x);
    // The two pieces meet at 0 for x = 1 and the outer one ends at 0 for x = 2, while x = 0 gives
    // 1. At whole distances only the centre sample therefore counts.
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// Gives the source indices and weights for output position i along one axis. For 4 onto 2 and i =
// 0: scale and k are 0.5, the centre is 0.5 and the kernel reaches 4 samples to each side. When
// enlarging, k stays 1 and the reach is 2.
std::vector<std::pair<int, double>> RefWeights(int srcLen, int dstLen, int i) {
    const double scale = double(dstLen) / srcLen;
    const double k = std::min(1.0, scale);
    const double centre = (i + 0.5) / scale - 0.5;
    std::vector<std::pair<int, double>> w;
    double sum = 0;
    // The extra sample at each end only guards against rounding of the limits; beyond the reach
    // RefCubic gives 0.
    for (int j = int(std::floor(centre - 2 / k)) - 1; j <= int(std::ceil(centre + 2 / k)) + 1;
         ++j) {
        const double v = RefCubic((j - centre) * k);
        // Clamping repeats the edge pixel: an index may occur several times in the list, each time
        // with its own weight.
        w.push_back({std::clamp(j, 0, srcLen - 1), v});
        sum += v;
    }
    // A widened kernel sums to about 1 / k, such as 2 for 4 onto 2; without the division the
    // picture would brighten.
    for (auto& p : w) p.second /= sum;
    return w;
}

// Sums every pair of row and column weights for each channel and rounds once at the end, so no
// intermediate rounding enters. Far too slow for large pictures, hence the small cases.
void ReferenceResize(const cDIB& src, cDIB& dst, int dw, int dh) {
    ASSERT_TRUE(dst.Create(dw, dh, 0));
    for (int y = 0; y < dh; ++y) {
        const auto wy = RefWeights(src.Height(), dh, y);
        for (int x = 0; x < dw; ++x) {
            const auto wx = RefWeights(src.Width(), dw, x);
            std::uint32_t cell = 0;
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (auto [sy, fy] : wy)
                    for (auto [sx, fx] : wx) v += fy * fx * ((src.Row(sy)[sx] >> (8 * c)) & 0xFF);
                // The cubic's negative lobes can push a sum below 0 or above 255 next to sharp
                // edges.
                const int b = std::clamp(int(std::nearbyint(v)), 0, 255);
                cell |= std::uint32_t(b) << (8 * c);
            }
            dst.Row(y)[x] = cell;
        }
    }
}

// Walks a's size, so b must be at least as large. All four bytes are compared, so a reserved byte
// that is not zero counts as a difference as well.
int MaxChannelDifference(const cDIB& a, const cDIB& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 4; ++c) {
                const int d =
                    int((a.Row(y)[x] >> (8 * c)) & 0xFF) - int((b.Row(y)[x] >> (8 * c)) & 0xFF);
                worst = std::max(worst, std::abs(d));
            }
    return worst;
}

} // namespace

TEST(ResizeDIB, BicubicMatchesTheReferenceOnAwkwardSizes) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // Among these are single pixels, one axis growing while the other shrinks (37x23 onto 20x50),
    // an unchanged size, and a shrink by a single row (300 onto 299).
    const Case cases[] = {{1, 1, 3, 5},    {2, 5, 7, 3},     {3, 3, 1, 1},     {37, 23, 20, 50},
                          {300, 7, 41, 3}, {37, 23, 37, 23}, {5, 300, 2, 299}, {64, 48, 13, 101}};
    for (const Case& c : cases) {
        cDIB src, fast, ref;
        FillRandom(src, c.sw, c.sh, unsigned(c.sw * 131 + c.dh));
        ASSERT_TRUE(fast.CopyFrom(src));
        ASSERT_TRUE(mGDIpEx::ResizeDIB(fast, c.dw, c.dh, true));
        ASSERT_EQ(fast.Width(), c.dw);
        ASSERT_EQ(fast.Height(), c.dh);
        ReferenceResize(src, ref, c.dw, c.dh);
        EXPECT_LE(MaxChannelDifference(fast, ref), kCubicTolerance)
            << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

// At scale 1 each centre falls on a source pixel, where the cubic weighs 1 and its neighbours 0,
// so equality is exact, without the tolerance.
TEST(ResizeDIB, SameSizeBicubicIsTheIdentity) {
    cDIB src, dib;
    FillRandom(src, 37, 23, 7);
    ASSERT_TRUE(dib.CopyFrom(src));
    ASSERT_TRUE(mGDIpEx::ResizeDIB(dib, 37, 23, true));
    EXPECT_EQ(Cells(dib), Cells(src));
}

// The result must not depend on how the work is split, so the cells are compared to the bit for
// both methods, shrinking and enlarging.
TEST(ResizeDIB, ThreadedAndSingleThreadAgree) {
    const int threads = mParallel::ThreadCount();
    cDIB src;
    FillRandom(src, 611, 397, 3);
    for (bool resample : {true, false})
        for (auto [dw, dh] : {std::pair{300, 198}, std::pair{1000, 900}, std::pair{17, 5}}) {
            cDIB a, b;
            ASSERT_TRUE(a.CopyFrom(src));
            ASSERT_TRUE(b.CopyFrom(src));
            mParallel::SetThreadCount(1);
            ASSERT_TRUE(mGDIpEx::ResizeDIB(a, dw, dh, resample));
            mParallel::SetThreadCount(8);
            ASSERT_TRUE(mGDIpEx::ResizeDIB(b, dw, dh, resample));
            EXPECT_EQ(Cells(a), Cells(b)) << dw << "x" << dh << " resample " << resample;
        }
    mParallel::SetThreadCount(threads);
}

TEST(ResizeDIB, ConstantStaysConstantAndReservedStaysZero) {
    for (auto [dw, dh] :
         {std::pair{1, 1}, std::pair{7, 3}, std::pair{250, 90}, std::pair{33, 480}}) {
        cDIB dib;
        ASSERT_TRUE(dib.Create(101, 77, 0x00347F10)); // red 0x10, green 0x7F, blue 0x34
        ASSERT_TRUE(mGDIpEx::ResizeDIB(dib, dw, dh, true));
        // Weights that did not sum to one would shift the channels; comparing whole cells also
        // holds the top byte at zero.
        for (std::uint32_t cell : Cells(dib)) ASSERT_EQ(cell, 0x00107F34u) << dw << "x" << dh;
    }
}

TEST(ResizeDIB, ShrinkingFinePatternsGivesFlatGrey) {
    // Away from the edges (where the repeated edge pixel breaks the pattern's symmetry) every
    // output pixel averages black and white: no moire. A kernel that is not widened when
    // shrinking passes 1-pixel stripes at 64 -> 25 as 0..255 beats.
    const auto checker = [](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFu : 0u; };
    const auto columns = [](int x, int) { return (x & 1) ? 0xFFFFFFu : 0u; };
    const auto rows = [](int, int y) { return (y & 1) ? 0xFFFFFFu : 0u; };
    struct Case {
        std::function<std::uint32_t(int, int)> pattern;
        int sw, sh, dw, dh, tolerance;
    };
    // At exactly 2:1 every inner pixel sees the pattern in the same phase, so tolerance 0 allows
    // 127 or 128 but the same value throughout. At 64 onto 25 or 100 onto 37 the phase drifts, and
    // 3 allows 124 to 131.
    const Case cases[] = {{checker, 64, 48, 32, 24, 0}, {columns, 64, 48, 32, 24, 0},
                          {rows, 64, 48, 32, 24, 0},    {checker, 64, 50, 25, 19, 3},
                          {columns, 100, 9, 37, 9, 3},  {rows, 9, 100, 9, 37, 3}};
    for (const Case& c : cases) {
        cDIB dib;
        FillTopDown(dib, c.sw, c.sh, c.pattern);
        ASSERT_TRUE(mGDIpEx::ResizeDIB(dib, c.dw, c.dh, true));
        const std::uint32_t first = dib.GetPixel(4, 4);
        // When shrinking, the kernel reaches 2 output pixels to each side, so a margin of 4 keeps
        // the repeated edge out. A side of 9 leaves just the line at 4.
        for (int y = 4; y < c.dh - 4; ++y)
            for (int x = 4; x < c.dw - 4; ++x) {
                const std::uint32_t px = dib.GetPixel(x, y);
                ASSERT_NEAR(double(px & 0xFF), 127.5, 0.5 + c.tolerance) << x << "," << y;
                ASSERT_EQ(px, (px & 0xFF) * 0x010101u); // stays grey
                if (c.tolerance == 0) {
                    ASSERT_EQ(px, first) << x << "," << y;
                }
            }
    }
}

TEST(ResizeDIB, NearestRepeatsAndSamplesCentres) {
    cDIB dib;
    FillTopDown(dib, 2, 2, [](int x, int y) { return std::uint32_t(1 + x + 2 * y); });
    ASSERT_TRUE(mGDIpEx::ResizeDIB(dib, 4, 4, false));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dib.GetPixel(x, y), std::uint32_t(1 + x / 2 + 2 * (y / 2))) << x << "," << y;

    // 7 columns onto 3: source column (2i + 1) * 7 / 6 = 1, 3, 5; rows likewise from the top.
    FillTopDown(dib, 7, 5, [](int x, int y) { return std::uint32_t(x + 16 * y); });
    ASSERT_TRUE(mGDIpEx::ResizeDIB(dib, 3, 2, false));
    // The value x + 16 * y names its source pixel: output (2, 1) must be 5 + 16 * 3 = 53.
    const int cols[] = {1, 3, 5}, rowsFromTop[] = {1, 3}; // (2j + 1) * 5 / 4
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dib.GetPixel(x, y), std::uint32_t(cols[x] + 16 * rowsFromTop[y]));
}

TEST(ResizeDIB, OnePixelResults) {
    cDIB src;
    FillRandom(src, 37, 23, 11);
    cDIB nearest;
    ASSERT_TRUE(nearest.CopyFrom(src));
    ASSERT_TRUE(mGDIpEx::ResizeDIB(nearest, 1, 1, false));
    EXPECT_EQ(nearest.Width(), 1);
    // The centre of the source by the same rule: 37 / 2 = 18 and 23 / 2 = 11.
    EXPECT_EQ(nearest.GetPixel(0, 0), src.GetPixel(18, 11));
    cDIB cubic, ref;
    ASSERT_TRUE(cubic.CopyFrom(src));
    ASSERT_TRUE(mGDIpEx::ResizeDIB(cubic, 1, 1, true));
    ReferenceResize(src, ref, 1, 1);
    EXPECT_LE(MaxChannelDifference(cubic, ref), kCubicTolerance);
}

// Covers a cDIB without an image, a zero side, a negative side, and 2^40 pixels, whose count does
// not fit in 32 bits. After each refusal size and cells must be unchanged, so a caller can go on
// using the picture.
TEST(ResizeDIB, RefusalsLeaveTheImageAsItWas) {
    cDIB none;
    EXPECT_FALSE(mGDIpEx::ResizeDIB(none, 10, 10, true));
    EXPECT_EQ(none.hDIB(), 0u);

    cDIB dib;
    FillRandom(dib, 9, 4, 5);
    const auto before = Cells(dib);
    for (bool resample : {true, false})
        for (auto [w, h] : {std::pair{0, 5}, std::pair{5, -1}, std::pair{1 << 20, 1 << 20}}) {
            EXPECT_FALSE(mGDIpEx::ResizeDIB(dib, w, h, resample)) << w << "x" << h;
            ASSERT_EQ(dib.Width(), 9);
            ASSERT_EQ(dib.Height(), 4);
            EXPECT_EQ(Cells(dib), before);
        }
}
