/*
 * Checks the rounding helpers with hand-picked values at ties and range limits, and RoundHalfEven
 * also with many generated values against the standard library's nearbyint.
 */
#include "image/mMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

TEST(mMath, RoundHalfEvenSendsHalvesToEven) {
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and taking the floor would
    // wrongly give 1. The last two rows sit at the ends of the int range: 2147483646.5 is a tie
    // whose even neighbour still fits.
    for (auto [v, want] : std::vector<std::pair<double, int>>{{2.5, 2},
                                                              {3.5, 4},
                                                              {-0.5, 0},
                                                              {-1.5, -2},
                                                              {-2.5, -2},
                                                              {0.49999999999999994, 0},
                                                              {254.5, 254},
                                                              {255.5, 256},
                                                              {-7.2, -7},
                                                              {2147483646.5, 2147483646},
                                                              {-2147483648.0, -2147483647 - 1}})
        EXPECT_EQ(mMath::RoundHalfEven(v), want) << v;
}

// The inline form must agree with nearbyint on every value whose result fits an int.
TEST(mMath, RoundHalfEvenAgreesWithNearbyint) {
    // The fixed seed gives the same values on each run, so a failure can be repeated. The wide
    // range stays inside int, as the conversion of nearbyint's result requires.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> wide(-2.1e9, 2.1e9), narrow(-600, 600);
    for (int i = 0; i < 200000; ++i) {
        const double v = i % 2 ? wide(rng) : narrow(rng);
        // For v = 2.3 this is the tie 2.5, which goes to 2; the doubles just below and just above
        // it must go to 2 and 3.
        const double half = std::floor(v) + 0.5; // ties too
        for (double x : {v, half, std::nextafter(half, 0.0), std::nextafter(half, 1e10)})
            ASSERT_EQ(mMath::RoundHalfEven(x), int(std::nearbyint(x))) << x;
    }
}

// Infinities and 1e300 don't fit an int, so they must be clamped before any conversion, which
// would be undefined. NaN compares false with everything and needs a defined result too: 0.
TEST(mMath, RoundToByteClampsAnything) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto [v, want] : std::vector<std::pair<double, int>>{{-1e300, 0},
                                                              {-0.6, 0},
                                                              {0.5, 0},
                                                              {1.5, 2},
                                                              {254.5, 254},
                                                              {254.6, 255},
                                                              {1e300, 255},
                                                              {inf, 255},
                                                              {-inf, 0},
                                                              {nan, 0}})
        EXPECT_EQ(mMath::RoundToByte(v), want) << v;
}
