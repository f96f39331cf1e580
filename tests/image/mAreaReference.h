// The slow, obvious area average that the pyramid and the smooth view are held to, a picture
// full of fine detail to hold them to it on, and the PSNR that measures how close they come.
#pragma once

#include "image/cDIB.h"
#include "image/mAreaAverage.h"
#include "image/mMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mAreaReference {

// The cell at (x, y), rows from the top, as stored (blue in the low byte).
inline std::uint32_t Cell(const cDIB& dib, int x, int y) {
    return dib.Row(dib.Height() - 1 - y)[x];
}

// Screen pixel (i, j) of the view: every picture pixel weighted by the area it shares with the
// screen pixel, in double precision, rounded halves to even; cells as stored, rows from the
// top. What lies beyond the picture is left out.
inline std::uint32_t Pixel(const cDIB& Picture, const cAreaView& v, int i, int j) {
    const double x0 = v.SrcX + double(i) * v.SrcW / v.DstW;
    const double x1 = v.SrcX + double(i + 1) * v.SrcW / v.DstW;
    const double y0 = v.SrcY + double(j) * v.SrcH / v.DstH;
    const double y1 = v.SrcY + double(j + 1) * v.SrcH / v.DstH;
    double sum[3] = {0, 0, 0}, area = 0;
    const int yEnd = std::min(int(std::ceil(y1)), Picture.Height());
    const int xEnd = std::min(int(std::ceil(x1)), Picture.Width());
    for (int y = int(std::floor(y0)); y < yEnd; ++y) {
        const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
        for (int x = int(std::floor(x0)); x < xEnd; ++x) {
            const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
            const std::uint32_t p = Cell(Picture, x, y);
            for (int c = 0; c < 3; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
            area += w;
        }
    }
    std::uint32_t cell = 0;
    for (int c = 0; c < 3; ++c) cell |= std::uint32_t(mMath::RoundToByte(sum[c] / area)) << (8 * c);
    return cell;
}

// The whole view, rows from the top.
inline std::vector<std::uint32_t> View(const cDIB& Picture, const cAreaView& v) {
    std::vector<std::uint32_t> out(std::size_t(v.DstW) * std::size_t(v.DstH));
    for (int j = 0; j < v.DstH; ++j)
        for (int i = 0; i < v.DstW; ++i)
            out[std::size_t(j) * std::size_t(v.DstW) + std::size_t(i)] = Pixel(Picture, v, i, j);
    return out;
}

// PSNR in dB of b against a over their blue, green and red bytes (the fourth is ignored);
// 99 when they are the same.
inline double Psnr(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    double se = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const double d = double((a[i] >> (8 * c)) & 0xFF) - double((b[i] >> (8 * c)) & 0xFF);
            se += d * d;
        }
    if (se == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * 3.0 * double(a.size()) / se);
}

// Fine detail everywhere: a zone plate (rings whose frequency grows to the pixel's own towards
// the corners) in green, one-pixel stripes and checks in red, and noise in blue, the three
// that a point-sampled shrink turns into moire.
inline void FineDetail(cDIB& dib, int w, int h, std::uint32_t seed = 1) {
    dib.Create(w, h, 0);
    std::uint32_t s = seed * 2654435761u + 1;
    const double k = 3.14159265358979 / std::max(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = dib.Row(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            const double dx = x - w / 2.0, dy = y - h / 2.0;
            const int g = int(127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy)));
            const int r = ((x ^ y) & 1) ? (x % 3 ? 230 : 20) : 40;
            const int b = int(s >> 24);
            row[x] = std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16;
        }
    }
}

} // namespace mAreaReference
