#include "filters/mHSL.h"

#include "image/mMath.h"

#include <array>

namespace mHSL {

using mMath::Single;

float MaxOf3(float a, float b, float c) {
    float m = a;
    if (b > m) m = b;
    if (c > m) m = c;
    return m;
}

float MinOf3(float a, float b, float c) {
    float m = a;
    if (b < m) m = b;
    if (c < m) m = c;
    return m;
}

int HueFrom240(int v) {
    return v <= 200 ? v : v - 240;
}

namespace {

// single(v / 255) for every byte, worked out by the compiler: three divisions fewer per call.
constexpr std::array<float, 256> kUnit = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = float(v / 255.0);
    return t;
}();

} // namespace

void RGBToHSL(std::uint8_t R, std::uint8_t G, std::uint8_t B, float& H, float& S, float& L) {
    const float r = kUnit[R], g = kUnit[G], b = kUnit[B];
    const float mx = MaxOf3(r, g, b), mn = MinOf3(r, g, b);
    L = Single((double(mx) + mn) / 2);
    if (mx == mn) {
        S = 0;
        H = 0;
        return;
    }
    if (L <= 0.5)
        S = Single((double(mx) - mn) / (double(mx) + mn));
    else
        S = Single((double(mx) - mn) / (2.0 - mx - mn));
    const float d = Single(double(mx) - mn);
    // Red is tested first, so a red-green tie for the maximum takes the red formula.
    if (r == mx)
        H = Single((double(g) - b) / d);
    else if (g == mx)
        H = Single(2.0 + (double(b) - r) / d);
    else
        H = Single(4.0 + (double(r) - g) / d);
}

namespace {

std::uint8_t ToByte(float v) {
    return mMath::RoundToByte(255.0 * v);
}

} // namespace

void HSLToRGB(float H, float S, float L, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B) {
    if (S == 0) {
        R = G = B = ToByte(L);
        return;
    }
    const float m1 = L <= 0.5 ? Single(double(L) * (1.0 - S)) : Single(L - double(S) * (1.0 - L));
    const float m2 = Single(2.0 * L - m1);
    const float d = Single(double(m2) - m1);
    float r, g, b;
    if (H < 1) {
        r = m2;
        if (H < 0) {
            g = m1;
            b = Single(m1 - double(H) * d);
        } else {
            g = Single(m1 + double(H) * d);
            b = m1;
        }
    } else if (H < 3) {
        g = m2;
        if (H < 2) {
            r = Single(m1 - (double(H) - 2) * d);
            b = m1;
        } else {
            r = m1;
            b = Single(m1 + (double(H) - 2) * d);
        }
    } else {
        b = m2;
        if (H < 4) {
            r = m1;
            g = Single(m1 - (double(H) - 4) * d);
        } else {
            r = Single(m1 + (double(H) - 4) * d);
            g = m1;
        }
    }
    R = ToByte(r);
    G = ToByte(g);
    B = ToByte(b);
}

} // namespace mHSL
