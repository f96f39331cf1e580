// Rounding and clamping helpers shared by every pixel algorithm.
//
// The program's arithmetic must come out to the bit:
//  - RoundHalfEven: nearest integer, halves to the even neighbour (2.5 -> 2, -0.5 -> 0);
//    it relies on the default rounding mode, which nothing in the program changes.
//  - Single: a value rounded to single precision where an algorithm stores a float;
//    all other arithmetic stays in double.
//  - Clamp255: channel values clamp to 0..255.
//  - RoundToByte: RoundHalfEven then Clamp255 for a double that may lie anywhere (clamped
//    before the integer conversion, so no value is out of its range; NaN gives 0).
//  - Integer division is C++ `/` on ints, which truncates toward zero.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace mMath {

// Adding 1.5 * 2^52 leaves no fraction bits, so the addition itself rounds to the nearest
// integer, halves to even, exactly as nearbyint does for every result within int; it needs
// plain double arithmetic (no x87 excess precision) and costs no library call.
static_assert(FLT_EVAL_METHOD == 0, "RoundHalfEven needs double arithmetic in double");
inline int RoundHalfEven(double v) {
    return static_cast<int>((v + 0x1.8p52) - 0x1.8p52);
}

inline float Single(double v) {
    return static_cast<float>(v);
}

inline int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline std::uint8_t ClampByte(int v) {
    return static_cast<std::uint8_t>(Clamp255(v));
}

inline std::uint8_t RoundToByte(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(RoundHalfEven(v));
}

// Nearest-pixel stretching with centre sampling: the source index shown by destination index i
// of a span of dw pixels that shows sw source pixels from sx.
inline int CentreSample(int sx, int sw, int dw, int i) {
    return sx + static_cast<int>((2 * std::int64_t{i} + 1) * sw / (2 * std::int64_t{dw}));
}

} // namespace mMath
