/*
 * Turns hue, saturation and lightness back into RGB bytes: S and L fix the lowest and highest
 * channel, and H picks which channels take them and where the third lies between.
 */
#include "filters/mHSL.h"

#include "image/mMath.h"

namespace mHSL {

using mMath::Single;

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
    // m1 is the lowest channel and m2 the highest, with L their mean: L = 0.5, S = 0.5 gives 0.25
    // and 0.75.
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
            // H - 2 is negative here, so red falls from m2 at H = 1 towards m1 at H = 2.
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
