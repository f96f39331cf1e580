// Contrast's overshoot rule in vector lanes against the rule written plainly, on tables that
// push channels far out of range, for every row length up to a few groups.
#include "filters/mSpill.h"
#include "tests/filters/point_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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
                pointtest::PlainSpill(b, g, r);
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
