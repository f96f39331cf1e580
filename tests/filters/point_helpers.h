// Shared by the point filter tests: random pictures, pixel access by the grid's addressing,
// and the overshoot rule written plainly.
#pragma once

#include "image/cDIB.h"
#include "tests/cEventRecorder.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace pointtest {

// Pixel (x, y) of the grid: 4 bytes blue, green, red, reserved at 4 (y W + x).
inline std::uint8_t* At(const cDIB& dib, int x, int y) {
    return dib.lpBits() + 4 * (std::int64_t{y} * dib.Width() + x);
}

// A picture of random bytes, reserved ones included. With `near`, channels lie within
// +-spread of that colour reference's channels, so that colour-selective filters meet
// candidates, exact matches and the edge of their sphere.
inline void Random(cDIB& dib, int w, int h, std::uint32_t seed, int spread = 256,
                   std::uint32_t near = 0x808080) {
    dib.Create(w, h, 0);
    std::mt19937 rng(seed);
    const int centre[3] = {int((near >> 16) & 0xFF), int((near >> 8) & 0xFF), int(near & 0xFF)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = At(dib, x, y);
            for (int c = 0; c < 3; ++c) {
                const int v = spread >= 256 ? int(rng() & 0xFF)
                                            : centre[c] + int(rng() % (2 * spread + 1)) - spread;
                p[c] = std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
            p[3] = std::uint8_t(rng());
        }
}

inline std::vector<std::uint8_t> Bytes(const cDIB& dib) {
    return std::vector<std::uint8_t>(dib.lpBits(), dib.lpBits() + dib.Size());
}

inline void CopyInto(cDIB& dst, const cDIB& src) {
    dst.Create(src.Width(), src.Height(), 0);
    std::memcpy(dst.lpBits(), src.lpBits(), static_cast<std::size_t>(src.Size()));
}

// Sizes that catch band and row-end faults.
inline const std::vector<std::pair<int, int>>& AwkwardSizes() {
    static const std::vector<std::pair<int, int>> sizes = {{1, 1},   {2, 5},   {3, 3},
                                                           {37, 23}, {300, 7}, {7, 300}};
    return sizes;
}

// Contrast's overshoot rule as written: a channel past either end spills half its excess onto
// the other two, until all three are in range.
inline void PlainSpill(int& b, int& g, int& r) {
    while (b < 0 || b > 255 || g < 0 || g > 255 || r < 0 || r > 255) {
        if (b < 1 && g < 1 && r < 1) b = g = r = 0;
        if (b > 254 && g > 254 && r > 254) b = g = r = 255;
        if (b < 0) g += b / 2, r += b / 2, b = 0;
        if (b > 255) {
            const int e = (b - 255) / 2;
            b = 255, g += e, r += e;
        }
        if (g < 0) b += g / 2, r += g / 2, g = 0;
        if (g > 255) {
            const int e = (g - 255) / 2;
            g = 255, b += e, r += e;
        }
        if (r < 0) b += r / 2, g += r / 2, r = 0;
        if (r > 255) {
            const int e = (r - 255) / 2;
            r = 255, b += e, g += e;
        }
    }
}

} // namespace pointtest
