// Every point filter against a slow reference written straight from its algorithm, on every
// pixel of random pictures of awkward sizes (the larger ones span several row bands).
#include "filters/cDIBFilter.h"
#include "filters/mHSL.h"
#include "tests/filters/point_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

using namespace pointtest;

namespace ref {

// The results must match byte for byte, so the reference rounds to float at fixed points; a value
// kept in double could fall on the other side of a later rounding or comparison.
float single(double v) {
    return float(v);
}
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// Adding 0.5 and truncating would give 3 for the first.
int round(double v) {
    return int(std::nearbyint(v));
}
int clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Visits the grid as the frame does and hands each pixel's blue, green, red to fn.
void EachPixel(cDIB& d, const std::function<void(int& b, int& g, int& r)>& fn) {
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) {
            std::uint8_t* p = At(d, x, y);
            int b = p[0], g = p[1], r = p[2];
            fn(b, g, r);
            // The cast keeps only the low eight bits, so 256 would be stored as 0; fn has to leave
            // its channels in 0 to 255. The fourth byte, p[3], is not written and keeps its value.
            p[0] = std::uint8_t(b);
            p[1] = std::uint8_t(g);
            p[2] = std::uint8_t(r);
        }
}

void Negative(cDIB& d) {
    EachPixel(d, [](int& b, int& g, int& r) { b = 255 - b, g = 255 - g, r = 255 - r; });
}

void Greys(cDIB& d) {
    // The weights add up to 1, so the result needs no clamp. The sum is complete before the
    // chained assignment overwrites the channels.
    EachPixel(d,
              [](int& b, int& g, int& r) { b = g = r = round(0.114 * b + 0.587 * g + 0.299 * r); });
}

void Colorize(cDIB& d, float hue, float sat, float lum) {
    EachPixel(d, [&](int& b, int& g, int& r) {
        // Dividing by 765, three times 255, puts the brightness in 0 to 1 before lum scales it: a
        // grey of 128 gives 384 / 765, about 0.502.
        const float l = single(single((b + g + r) / 765.0) * lum);
        std::uint8_t R, G, B;
        mHSL::HSLToRGB(hue, sat, l, R, G, B);
        b = B, g = G, r = R;
    });
}

void Saturation(cDIB& d, int level) {
    int avg[766];
    for (int s = 0; s <= 765; ++s) avg[s] = s / 3;
    const float f = single(level / 100.0);
    EachPixel(d, [&](int& b, int& g, int& r) {
        // The mean is taken before the loop below changes a channel, so all three move relative to
        // the original pixel. At level 50 the pixel 200, 50, 50 has mean 100 and becomes 250, 25,
        // 25.
        const int m = avg[b + g + r];
        for (int* c : {&b, &g, &r}) *c = clamp(round(*c + f * double(*c - m)));
    });
}

void Contrast(cDIB& d, int level) {
    int avg[766];
    for (int s = 0; s <= 765; ++s) avg[s] = s / 3;
    std::int64_t sum = 0;
    // This pass only reads: fn leaves the channels alone, so the same bytes are written back. The
    // sum is 64-bit because white pixels would overflow 32 signed bits after about 8.4 million of
    // them.
    EachPixel(d, [&](int& b, int& g, int& r) { sum += avg[b + g + r]; });
    // Truncates, and needs a picture with at least one pixel, or it divides by zero.
    const std::int64_t mean = sum / (std::int64_t{d.Width()} * d.Height());
    int t[256];
    // Entries stay unclamped because PlainSpill needs to see how far a channel overshoots. With
    // level 100 and mean 100 the factor is 2, so 0 maps to -100 and 255 to 410.
    for (int i = 0; i < 256; ++i)
        t[i] = round(double(i - mean) * single((level + 100) / 100.0) + double(mean));
    EachPixel(d, [&](int& B, int& G, int& R) {
        int b = t[B], g = t[G], r = t[R];
        PlainSpill(b, g, r);
        B = b, G = g, R = r;
    });
}

void ShiftRGB(cDIB& d, int rInc, int gInc, int bInc) {
    // The increments arrive as red, green, blue, while the pixel is handed over as blue, green,
    // red.
    EachPixel(d, [&](int& b, int& g, int& r) {
        b = clamp(b + bInc), g = clamp(g + gInc), r = clamp(r + rInc);
    });
}

// The colour-selective rule: fn(b, g, r, w) for every candidate.
void Selected(cDIB& d, std::uint32_t from, int tolerance,
              const std::function<void(int& b, int& g, int& r, float w)>& fn) {
    // A colour parameter holds red in its lowest byte, the reverse of the pixel's byte order, so
    // 0x102030 means red 0x30 and blue 0x10.
    const int rf = from & 0xFF, gf = (from >> 8) & 0xFF, bf = (from >> 16) & 0xFF;
    const double radius = 127.5 * tolerance / 100;
    // The added 1 keeps the divisor below from being zero at tolerance 0. Tolerance 3 gives a
    // radius of 3.825, squared 14.63, so a is 16.
    const double a = std::nearbyint(radius * radius + 1);
    EachPixel(d, [&](int& b, int& g, int& r) {
        // Squared distances are compared, which needs no root; the largest, 3 x 255 x 255 =
        // 195075, fits an int. At t = a the weight is exactly 0, and the test keeps it from going
        // negative.
        const int t = (b - bf) * (b - bf) + (g - gf) * (g - gf) + (r - rf) * (r - rf);
        if (t <= a) fn(b, g, r, single(1 - t / a));
    });
}

// For w in 0 to 1 the result lies between c and target, so two values in byte range need no clamp.
int Toward(int c, int target, float w) {
    return round(c + (target - c) * double(w));
}

void ReplaceL(cDIB& d, std::uint32_t from, std::uint32_t to, int tol, int lTol) {
    const int sf = (from & 0xFF) + ((from >> 8) & 0xFF) + ((from >> 16) & 0xFF);
    Selected(d, from, tol, [&](int& b, int& g, int& r, float w) {
        // This limits the difference in channel sums, on top of the colour distance. With lTol 2 a
        // difference of 15 passes (0.0196) and 16 fails (0.0209). Both sides are rounded to float
        // first, which can decide a near tie.
        if (single(lTol / 100.0) >= single(std::abs(b + g + r - sf) / 765.0)) {
            b = Toward(b, (to >> 16) & 0xFF, w);
            g = Toward(g, (to >> 8) & 0xFF, w);
            r = Toward(r, to & 0xFF, w);
        }
    });
}

void ReplaceHS(cDIB& d, std::uint32_t from, std::uint32_t to, int tol, int hTol, int sTol) {
    float h0, s0, l0;
    mHSL::RGBToHSL(from & 0xFF, (from >> 8) & 0xFF, (from >> 16) & 0xFF, h0, s0, l0);
    Selected(d, from, tol, [&](int& b, int& g, int& r, float w) {
        float h, s, l;
        mHSL::RGBToHSL(r, g, b, h, s, l);
        // Hue counts 2 from red to green, so hTol 5 allows 0.25 of that scale. The difference is
        // taken directly, without wrapping round the colour circle.
        if (single(hTol / 20.0) >= single(std::fabs(double(h) - h0)) &&
            single(sTol / 100.0) >= single(std::fabs(double(s) - s0))) {
            b = Toward(b, (to >> 16) & 0xFF, w);
            g = Toward(g, (to >> 8) & 0xFF, w);
            r = Toward(r, to & 0xFF, w);
        }
    });
}

void Shift(cDIB& d, std::uint32_t from, int inc, int tol) {
    Selected(d, from, tol, [&](int& b, int& g, int& r, float w) {
        // The target is clamped before blending, not after. With channel 250, inc 77 and w 0.5 the
        // target is 255 and the result 252; clamping afterwards would give 255.
        b = Toward(b, clamp(b + inc), w);
        g = Toward(g, clamp(g + inc), w);
        r = Toward(r, clamp(r + inc), w);
    });
}

} // namespace ref

namespace {

using Apply = std::function<void(cDIB&)>;

// Both functions change the picture in place and must carry the same parameters; name only labels
// a failure.
struct Case {
    std::string name;
    Apply fast; // through cDIBFilter
    Apply slow; // the reference
};

// Runs each case on random pictures of every awkward size, a full-range one and one whose
// colours lie near `near`, and demands identical bytes, reserved ones included.
void CompareAll(const std::vector<Case>& cases, std::uint32_t near = 0x808080) {
    std::vector<std::pair<int, int>> sizes = AwkwardSizes();
    sizes.push_back({513, 129});
    std::uint32_t seed = 1;
    for (const Case& c : cases)
        for (auto [w, h] : sizes)
            for (int spread : {256, 12}) {
                // The seed moves on for every picture, so no two runs share one. The copy has to
                // be made before either function runs, since both overwrite their input.
                cDIB fast, slow;
                Random(fast, w, h, seed++, spread, near);
                CopyInto(slow, fast);
                c.fast(fast);
                c.slow(slow);
                // A mismatch returns from CompareAll at once, so later cases do not run.
                ASSERT_EQ(Bytes(fast), Bytes(slow))
                    << c.name << " on " << w << " x " << h << " spread " << spread;
            }
}

cDIBFilter filter;

} // namespace

TEST(PointReference, NegativeAndGreys) {
    CompareAll({{"Negative", [](cDIB& d) { filter.Negative(d); }, ref::Negative},
                {"Greys", [](cDIB& d) { filter.Greys(d); }, ref::Greys}});
}

TEST(PointReference, Colorize) {
    std::vector<Case> cases;
    struct Hsl {
        float h, s, l;
    };
    // The lambdas capture p by value because they run in CompareAll, after this loop has ended.
    for (const Hsl p : std::vector<Hsl>{{0.5f, 0.25f, 1},
                                        {-1, 1, 0.5f},
                                        {5, 1, 1},
                                        {2.3f, 0.7f, 0.3f},
                                        {0, 0, 1},
                                        {4, 0.5f, 0}})
        cases.push_back({"Colorize " + std::to_string(p.h) + "," + std::to_string(p.s) + "," +
                             std::to_string(p.l),
                         [=](cDIB& d) { filter.Colorize(d, p.h, p.s, p.l); },
                         [=](cDIB& d) { ref::Colorize(d, p.h, p.s, p.l); }});
    CompareAll(cases);
}

TEST(PointReference, SaturationAndContrast) {
    std::vector<Case> cases;
    // Over these levels Saturation's factor runs from -1 to 2.5 and Contrast's from 0 to 3.5;
    // level 0 is neutral for both.
    for (int level : {-100, -37, 0, 1, 50, 100, 249, 250}) {
        cases.push_back({"Saturation " + std::to_string(level),
                         [=](cDIB& d) { filter.Saturation(d, level); },
                         [=](cDIB& d) { ref::Saturation(d, level); }});
        cases.push_back({"Contrast " + std::to_string(level),
                         [=](cDIB& d) { filter.Contrast(d, level); },
                         [=](cDIB& d) { ref::Contrast(d, level); }});
    }
    CompareAll(cases);
}

TEST(PointReference, ShiftRGB) {
    std::vector<Case> cases;
    struct Inc {
        int r, g, b;
    };
    for (const Inc p : std::vector<Inc>{
             {0, 0, 0}, {255, 255, 255}, {-255, 0, 0}, {17, -3, 100}, {-255, -255, -255}})
        cases.push_back({"ShiftRGB", [=](cDIB& d) { filter.ShiftRGB(d, p.r, p.g, p.b); },
                         [=](cDIB& d) { ref::ShiftRGB(d, p.r, p.g, p.b); }});
    CompareAll(cases);
}

TEST(PointReference, ColourSelectiveFilters) {
    const std::uint32_t from = 0x3C8CC8, to = 0xF01E0A; // red 0xC8, green 0x8C, blue 0x3C
    std::vector<Case> cases;
    // Tolerance 0 changes only the exact colour, while at 255 the limit is 105707, above the
    // largest squared distance from this colour (97625), so every pixel is a candidate.
    for (int tol : {0, 3, 10, 60, 255}) {
        for (int lTol : {0, 2, 50, 100})
            cases.push_back({"ReplaceL " + std::to_string(tol) + "," + std::to_string(lTol),
                             [=](cDIB& d) { filter.ReplaceL(d, from, to, tol, lTol); },
                             [=](cDIB& d) { ref::ReplaceL(d, from, to, tol, lTol); }});
        for (const std::pair<int, int>& hs :
             std::vector<std::pair<int, int>>{{0, 0}, {1, 10}, {5, 100}, {100, 3}}) {
            const int hTol = hs.first, sTol = hs.second;
            cases.push_back({"ReplaceHS " + std::to_string(tol) + "," + std::to_string(hTol) + "," +
                                 std::to_string(sTol),
                             [=](cDIB& d) { filter.ReplaceHS(d, from, to, tol, hTol, sTol); },
                             [=](cDIB& d) { ref::ReplaceHS(d, from, to, tol, hTol, sTol); }});
        }
        for (int inc : {-255, -40, 0, 77, 255})
            cases.push_back({"Shift " + std::to_string(tol) + "," + std::to_string(inc),
                             [=](cDIB& d) { filter.Shift(d, from, inc, tol); },
                             [=](cDIB& d) { ref::Shift(d, from, inc, tol); }});
    }
    // Centring the narrow pictures on from gives the small tolerances pixels to select; uniformly
    // random colours would rarely come that close.
    CompareAll(cases, from);
}

// Greys in vector code against the formula evaluated plainly, for every colour.
TEST(PointReference, GreysEveryColour) {
    cDIB all;
    ASSERT_TRUE(all.Create(4096, 4096, 0));
    // 4096 x 4096 is 2^24 cells, one for each colour, and a cell's index is its colour, so the
    // check below can recover the input after Greys has overwritten it.
    for (std::uint32_t c = 0; c < (1u << 24); ++c)
        reinterpret_cast<std::uint32_t*>(all.lpBits())[c] = c;
    ASSERT_TRUE(filter.Greys(all));
    const auto* cells = reinterpret_cast<const std::uint32_t*>(all.lpBits());
    for (std::uint32_t c = 0; c < (1u << 24); ++c) {
        const int b = c & 0xFF, g = (c >> 8) & 0xFF, r = (c >> 16) & 0xFF;
        const std::uint32_t v = std::uint32_t(ref::round(0.114 * b + 0.587 * g + 0.299 * r));
        // The reserved byte started as 0, so comparing the whole cell also shows that it stayed 0.
        ASSERT_EQ(cells[c], v | (v << 8) | (v << 16)) << "b " << b << " g " << g << " r " << r;
    }
}
