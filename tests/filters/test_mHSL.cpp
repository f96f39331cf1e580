#include "filters/mHSL.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<int, 3> ToRGB(float h, float s, float l) {
    std::uint8_t r, g, b;
    mHSL::HSLToRGB(h, s, l, r, g, b);
    return {r, g, b};
}

} // namespace

TEST(mHSL, RGBToHSLCases) {
    struct Case {
        int r, g, b;
        float h, s, l;
    };
    const float half = 0.5f, grey = float(128 / 255.0);
    for (const Case& c :
         std::vector<Case>{{255, 0, 255, -1, 1, half},  // magenta comes out negative
                           {255, 0, 0, 0, 1, half},     // red
                           {255, 255, 0, 1, 1, half},   // red and green tie: the red formula
                           {0, 255, 0, 2, 1, half},     // green
                           {0, 255, 255, 3, 1, half},   // cyan
                           {0, 0, 255, 4, 1, half},     // blue
                           {128, 128, 128, 0, 0, grey}, // no saturation, no hue
                           {0, 0, 0, 0, 0, 0},          //
                           {255, 255, 255, 0, 0, 1},    //
                           {255, 128, 0, float(128 / 255.0 / (1 - 0.0)), 1, half}}) {
        float h, s, l;
        mHSL::RGBToHSL(c.r, c.g, c.b, h, s, l);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
    }
}

// A grey's lightness is single(v / 255) itself, which pins the per-byte table to the division.
TEST(mHSL, GreyLightnessIsTheSingleOfTheDivision) {
    for (int v = 0; v < 256; ++v) {
        float h, s, l;
        mHSL::RGBToHSL(v, v, v, h, s, l);
        ASSERT_EQ(l, float(v / 255.0)) << v;
        ASSERT_EQ(s, 0.0f);
        ASSERT_EQ(h, 0.0f);
    }
}

TEST(mHSL, HSLToRGBCases) {
    EXPECT_EQ(ToRGB(5, 1, 0.5f), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(ToRGB(-1, 1, 0.5f), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(ToRGB(0, 1, 0.5f), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(ToRGB(2, 1, 0.5f), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(ToRGB(4, 1, 0.25f), (std::array<int, 3>{0, 0, 128}));
    EXPECT_EQ(ToRGB(3, 0, 0.5f), (std::array<int, 3>{128, 128, 128})); // 127.5 -> 128
    for (float l : {0.2f, 0.5f, 0.8f}) { // sepia's hue and saturation: orange-brown
        const auto c = ToRGB(0.5f, 0.25f, l);
        EXPECT_GT(c[0], c[1]) << l;
        EXPECT_GT(c[1], c[2]) << l;
    }
    // Outside its ranges the bytes clamp instead of wrapping.
    EXPECT_EQ(ToRGB(9, 1, 0.5f), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(ToRGB(0, 1, 3), (std::array<int, 3>{255, 255, 255}));
}

// Every colour survives the trip through HSL, which ties the two conversions together.
TEST(mHSL, EveryColourRoundTrips) {
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                float h, s, l;
                mHSL::RGBToHSL(r, g, b, h, s, l);
                ASSERT_EQ(ToRGB(h, s, l), (std::array<int, 3>{r, g, b}));
            }
}

TEST(mHSL, HueFrom240AndExtremes) {
    EXPECT_EQ(mHSL::HueFrom240(240), 0);
    EXPECT_EQ(mHSL::HueFrom240(201), -39);
    EXPECT_EQ(mHSL::HueFrom240(200), 200);
    EXPECT_EQ(mHSL::HueFrom240(0), 0);
    EXPECT_EQ(mHSL::MaxOf3(0.25f, 0.75f, 0.5f), 0.75f);
    EXPECT_EQ(mHSL::MinOf3(0.25f, 0.75f, 0.5f), 0.25f);
    EXPECT_EQ(mHSL::MaxOf3(1, 0, 0), 1.0f);
    EXPECT_EQ(mHSL::MinOf3(1, 1, 0), 0.0f);
}
