// mReliefGrey: the grey that Emboss and Engrave give a pixel, round(0.222 * red + 0.707 *
// green + 0.071 * blue), in integers.
//
// The double sum lies within 1e-12 of s / 1000 with s = 222 r + 707 g + 71 b, so only an
// exact half (s mod 1000 = 500) can round otherwise than (s + 500) / 1000; that case, one
// pixel in a thousand, takes the double sum itself.
#pragma once

#include "image/mMath.h"

#include <cstdint>

namespace mReliefGrey {

// The double sum as written.
inline std::uint32_t Exact(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return std::uint32_t(mMath::RoundHalfEven(0.222 * r + 0.707 * g + 0.071 * b));
}

// The grey from s = 222 r + 707 g + 71 b; exact() gives Exact(r, g, b) for the halves.
template <class ExactFn> inline std::uint32_t FromSum(std::uint32_t s, ExactFn&& exact) {
    s += 500;
    const std::uint32_t q = s / 1000;
    return s != q * 1000 ? q : exact();
}

inline std::uint32_t Grey(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return FromSum(222 * r + 707 * g + 71 * b, [&] { return Exact(r, g, b); });
}

} // namespace mReliefGrey
