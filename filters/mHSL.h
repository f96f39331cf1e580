// mHSL: conversions between RGB bytes and the HSL triple the colour filters work with.
//
// H counts sextants of the colour circle: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue,
// 5 magenta. RGBToHSL gives -1 <= H < 5 (hues between magenta and red come out negative);
// HSLToRGB takes -1 to 5, where -1 and 5 are both magenta. S and L lie in 0 to 1; when S is 0,
// H is 0. Every named value is a float rounded when stored; the expressions that feed it are
// evaluated in double, so results come out the same to the bit on every build.
#pragma once

#include "image/mMath.h"

#include <array>
#include <cstdint>

namespace mHSL {

// Outside the ranges above a channel would leave 0..255; it is clamped there.
void HSLToRGB(float H, float S, float L, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

inline float MaxOf3(float a, float b, float c) {
    float m = a;
    if (b > m) m = b;
    if (c > m) m = c;
    return m;
}

inline float MinOf3(float a, float b, float c) {
    float m = a;
    if (b < m) m = b;
    if (c < m) m = c;
    return m;
}

// A hue on the 0..240 scale to -40..200 (above 200 it wraps to negative); divided by 40 it
// is a Colorize hue.
inline int HueFrom240(int v) {
    return v <= 200 ? v : v - 240;
}

// single(v / 255) for every byte, worked out by the compiler: three divisions fewer per call.
inline constexpr std::array<float, 256> kUnit = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = float(v / 255.0);
    return t;
}();

// Inline, as the colour filters call it for every pixel.
inline void RGBToHSL(std::uint8_t R, std::uint8_t G, std::uint8_t B, float& H, float& S, float& L) {
    const float r = kUnit[R], g = kUnit[G], b = kUnit[B];
    const float mx = MaxOf3(r, g, b), mn = MinOf3(r, g, b);
    L = mMath::Single((double(mx) + mn) / 2);
    if (mx == mn) {
        S = 0;
        H = 0;
        return;
    }
    if (L <= 0.5)
        S = mMath::Single((double(mx) - mn) / (double(mx) + mn));
    else
        S = mMath::Single((double(mx) - mn) / (2.0 - mx - mn));
    const float d = mMath::Single(double(mx) - mn);
    // Red is tested first, so a red-green tie for the maximum takes the red formula.
    if (r == mx)
        H = mMath::Single((double(g) - b) / d);
    else if (g == mx)
        H = mMath::Single(2.0 + (double(b) - r) / d);
    else
        H = mMath::Single(4.0 + (double(r) - g) / d);
}

} // namespace mHSL
