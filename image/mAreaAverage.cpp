/*
 * Shrinks a rectangle of a picture to screen size by averaging, one axis after the other. A level
 * is chosen first, either the coarsest that is still fine enough or the coarsest whose cells tile
 * the screen pixels. Drawing then tabulates, for columns and rows separately, which cells a screen
 * pixel covers and by how much. Row bands share those tables read-only, sum level rows into a
 * buffer of their own and combine its columns into output pixels.
 */
#include "image/mAreaAverage.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The cells of one axis that each screen pixel of the part covers, with their weights
// (summing to 1): pixel i - i0 takes cells First[i - i0] .. + Count[i - i0] - 1, weights from
// Weight[(i - i0) * Stride].
struct cTaps {
    std::vector<int> First, Count;
    std::vector<float> Weight;
    int Stride = 0;
};

// src, len: the source span in picture pixels; n screen pixels show it; the picture side is
// N, the level's cells span 2^shift picture pixels (the last one fewer).
cTaps AxisTaps(int src, int len, int n, int N, int shift, int i0, int i1) {
    const double cell = std::ldexp(1.0, shift);
    const int side = int(((std::int64_t{N} - 1) >> shift) + 1);
    const double step = double(len) / n;
    cTaps taps;
    // A span that starts inside a cell can touch one cell more than its length suggests: step 3 on
    // cells of 1, from 0.5 to 3.5, meets four, hence 3 + 1 slots.
    taps.Stride = int(std::ceil(step / cell)) + 1;
    const int count = std::max(i1 - i0, 0);
    taps.First.resize(std::size_t(count));
    taps.Count.resize(std::size_t(count));
    taps.Weight.assign(std::size_t(count) * std::size_t(taps.Stride), 0.0f);
    std::vector<double> w(std::size_t(taps.Stride));
    for (int i = i0; i < i1; ++i) {
        // Both ends come from the view's own index i, not from a running sum, so a screen pixel
        // gets the same weights whichever part it is drawn in.
        const double u0 = src + i * step, u1 = src + (i + 1) * step;
        const int j0 = std::max(int(std::floor(u0 / cell)), 0);
        const int j1 = std::min(int(std::ceil(u1 / cell)), side);
        double total = 0;
        int k = 0;
        for (int j = j0; j < j1 && k < taps.Stride; ++j, ++k) {
            // The last cell stops at the picture's edge: with N 5 and cells of 2, cell 2 spans [4,
            // 5) and weighs 1 at most.
            const double lo = j * cell, hi = std::min((j + 1) * cell, double(N));
            w[std::size_t(k)] = std::max(0.0, std::min(u1, hi) - std::max(u0, lo));
            total += w[std::size_t(k)];
        }
        const std::size_t at = std::size_t(i - i0);
        if (total <= 0) k = 0; // wholly beyond the picture: left black
        taps.First[at] = k ? j0 : 0;
        taps.Count[at] = k;
        // Dividing by the length covered, not by step, keeps edge pixels from darkening: a pixel
        // over [4, 6) of a picture 5 wide has total 1, so its one column gets weight 1.
        for (int t = 0; t < k; ++t)
            taps.Weight[at * std::size_t(taps.Stride) + std::size_t(t)] =
                float(w[std::size_t(t)] / total);
    }
    return taps;
}

} // namespace

int mAreaAverage::NearLevel(const cPyramid& Pyramid, const cAreaView& View) {
    if (View.DstW <= 0 || View.DstH <= 0) return 0;
    // The smaller ratio decides, so cells outgrow the screen pixel on neither axis. Ratios 5 and 9
    // give 5: cells of 2 and 4 fit, 8 does not, so level 2 if the pyramid has it.
    const double ratio = std::min(double(View.SrcW) / View.DstW, double(View.SrcH) / View.DstH);
    int k = 0;
    while (k < Pyramid.Count() && std::ldexp(1.0, k + 1) <= ratio) ++k;
    return k;
}

void mAreaAverage::DrawFrom(const cDIB& Level, int Shift, int W, int H, const cAreaView& View,
                            const cAreaPart& Part, std::uint32_t* Out, std::ptrdiff_t Stride) {
    if (!Level.hDIB() || View.DstW <= 0 || View.DstH <= 0 || View.SrcW <= 0 || View.SrcH <= 0 ||
        Part.X1 <= Part.X0 || Part.Y1 <= Part.Y0)
        return;
    const cTaps cols = AxisTaps(View.SrcX, View.SrcW, View.DstW, W, Shift, Part.X0, Part.X1);
    const cTaps rows = AxisTaps(View.SrcY, View.SrcH, View.DstH, H, Shift, Part.Y0, Part.Y1);
    const int width = Part.X1 - Part.X0, lh = Level.Height();
    // The level's columns the part's taps reach.
    int c0 = Level.Width(), c1 = 0;
    for (std::size_t i = 0; i < cols.Count.size(); ++i)
        if (cols.Count[i]) {
            c0 = std::min(c0, cols.First[i]);
            c1 = std::max(c1, cols.First[i] + cols.Count[i]);
        }
    const std::size_t span = c1 > c0 ? std::size_t(c1 - c0) * 4 : 0;
    // Rows count from the part's top, which is also how the row taps are indexed. Bands write
    // separate output rows, so they need no lock.
    mParallel::ForRows(
        Part.Y1 - Part.Y0,
        [&](int y0, int y1) {
            // Each screen row: its level rows summed down first, byte by byte (a loop the
            // compiler runs in vector lanes), then each screen pixel's columns across.
            std::vector<float> acc(span);
            for (int y = y0; y < y1; ++y) {
                std::fill(acc.begin(), acc.end(), 0.0f);
                const std::size_t ry = std::size_t(y);
                for (int t = 0; t < rows.Count[ry]; ++t) {
                    const float wy = rows.Weight[ry * std::size_t(rows.Stride) + std::size_t(t)];
                    // Taps count rows from the top but the level is stored bottom-up, so row 0 is
                    // read at lh - 1.
                    const auto* bytes = reinterpret_cast<const std::uint8_t*>(
                        Level.Row(lh - 1 - (rows.First[ry] + t)) + c0);
                    for (std::size_t k = 0; k < span; ++k) acc[k] += wy * float(bytes[k]);
                }
                std::uint32_t* out = Out + std::ptrdiff_t(y) * Stride;
                for (int i = 0; i < width; ++i) {
                    const std::size_t at = std::size_t(i);
                    const float* p = acc.data() + std::size_t(cols.First[at] - c0) * 4;
                    const float* wx = &cols.Weight[at * std::size_t(cols.Stride)];
                    float b = 0, g = 0, r = 0;
                    for (int s = 0; s < cols.Count[at]; ++s) {
                        b += wx[s] * p[4 * s];
                        g += wx[s] * p[4 * s + 1];
                        r += wx[s] * p[4 * s + 2];
                    }
                    // The sums are never negative, so adding 0.5 and truncating rounds to nearest,
                    // halves up: 127.5 gives 128.
                    auto byte = [](float v) {
                        return std::uint32_t(std::clamp(int(v + 0.5f), 0, 255));
                    };
                    out[i] = 0xFF000000u | byte(b) | (byte(g) << 8) | (byte(r) << 16);
                }
            }
        },
        {}, std::max(1, 16384 / std::max(width, 1)));
}

int mAreaAverage::TilingShift(const cAreaView& View) {
    if (View.DstW <= 0 || View.DstH <= 0 || View.SrcW % View.DstW || View.SrcH % View.DstH)
        return 0;
    // The origin must be a multiple of the cell too: 12 x 12 pixels from (0, 0) give shift 2, but
    // from (2, 0) only shift 1.
    const int nx = View.SrcW / View.DstW, ny = View.SrcH / View.DstH;
    int k = 0;
    for (int cell = 2; cell <= (1 << 30); cell *= 2, ++k)
        if (nx % cell || ny % cell || View.SrcX % cell || View.SrcY % cell) break;
    return k;
}

int mAreaAverage::ExactLevel(const cPyramid& Pyramid, const cAreaView& View) {
    // Stopping at a finer level stays exact, since cells of 2 tile whatever cells of 4 tile.
    return std::min(TilingShift(View), Pyramid.Count());
}

void mAreaAverage::Draw(const cDIB& Picture, const cPyramid& Pyramid, const cAreaView& View,
                        const cAreaPart& Part, std::uint32_t* Out, std::ptrdiff_t Stride) {
    const int k = ExactLevel(Pyramid, View);
    // The size passed is the picture's even for a coarser level, because the taps measure cells in
    // picture pixels.
    DrawFrom(k == 0 ? Picture : Pyramid.Level(k), k, Picture.Width(), Picture.Height(), View, Part,
             Out, Stride);
}
