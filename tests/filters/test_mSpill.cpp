// Contrast's overshoot rule in vector lanes against the rule written plainly, on tables that
// push channels far out of range, for every row length up to a few groups.
#include "filters/mSpill.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

void PlainSpill(int& b, int& g, int& r) {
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

} // namespace

TEST(mSpill, LanesAgreeWithThePlainRule) {
    std::mt19937 rng(3);
    for (int spread : {300, 1000, 1 << 24}) {
        std::vector<int> t(256);
        for (int& v : t) v = int(rng() % (2u * spread + 256)) - spread;
        t[0] = -spread, t[255] = spread; // the extremes the contract allows
        for (int w = 1; w <= 19; ++w) {
            std::vector<std::uint32_t> row(w);
            for (auto& c : row) c = rng();
            std::vector<std::uint32_t> want = row;
            for (auto& c : want) {
                int b = t[c & 0xFF], g = t[(c >> 8) & 0xFF], r = t[(c >> 16) & 0xFF];
                PlainSpill(b, g, r);
                c = std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16) |
                    (c & 0xFF000000u);
            }
            for (bool wide : {false, true}) {
                std::vector<std::uint32_t> got = row;
                mSpill::MapRowLanes(got.data(), w, t.data(), wide);
                ASSERT_EQ(got, want) << "spread " << spread << " width " << w << " wide " << wide;
            }
        }
    }
}
