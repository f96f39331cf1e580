// A deterministic photo-like test picture: smooth light, textured areas, hard edges and a
// little sensor noise, so that codecs, filters and palettes meet what photos give them.
#pragma once

#include "bench/tools/mHash.h"
#include "image/cDIB.h"
#include "image/mParallel.h"

#include <cmath>
#include <cstdint>

namespace mPhoto {

using mHash::Hash;

// Smooth value noise in 0..1 at a scale of `cell` pixels.
inline double ValueNoise(double x, double y, double cell, std::uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    auto at = [&](int a, int b) {
        return (Hash(std::uint32_t(a) * 73856093u ^ std::uint32_t(b) * 19349663u ^ seed) & 0xFFFF) /
               65535.0;
    };
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const double bot = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bot - top) * sy;
}

inline bool Make(cDIB& dib, int w, int h, std::uint32_t seed = 1) {
    if (!dib.Create(w, h, 0)) return false;
    mParallel::ForRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row = dib.Row(y);
            for (int x = 0; x < w; ++x) {
                const double u = double(x) / w, v = double(y) / h;
                const double sky = ValueNoise(x, y, w / 6.0, seed);
                const double detail = ValueNoise(x, y, 9.0, seed + 7);
                double r = 60 + 140 * sky + 40 * u, g = 80 + 100 * sky + 50 * v,
                       b = 120 + 90 * (1 - v) * sky;
                // Hard-edged shapes: a disc and a band of stripes.
                const double dx = u - 0.62, dy = v - 0.45;
                if (dx * dx + dy * dy < 0.03) {
                    r = 200 + 40 * detail, g = 70 + 30 * detail, b = 40;
                }
                if (v < 0.3 && ((x / 23) & 1)) {
                    r *= 0.55, g *= 0.6, b *= 0.5;
                }
                const double grain = (int(Hash(std::uint32_t(y) * 40503u + x + seed) & 15) - 7.5);
                const double t = 30 * (detail - 0.5) + grain;
                auto ch = [](double c) { return std::uint32_t(c < 0 ? 0 : (c > 255 ? 255 : c)); };
                row[x] = ch(b + t) | (ch(g + t) << 8) | (ch(r + t) << 16);
            }
        }
    });
    return true;
}

} // namespace mPhoto
