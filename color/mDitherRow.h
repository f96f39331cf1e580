// Small pieces shared by the colour reductions: the depth that goes with a palette size,
// packing a row of one-byte indices at 1, 4 or 8 bits, and a rounding without a library call.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mDitherRow {

// 8 bits for 256 entries, 4 for 16, 1 for 2; 0 for any other size.
inline int DepthFor(int count) {
    return count == 256 ? 8 : count == 16 ? 4 : count == 2 ? 1 : 0;
}

// Writes w indices, Step apart in ids, into a row of the index buffer at bpp bits: 4 bits put
// the even x in the high nibble, 1 bit puts x in bit 7 - x % 8. Padding bytes are left as they
// are (0). Hot loops collect indices as 16-bit values: a byte store may alias anything and
// would make the compiler reload every table pointer after it.
template <int Step = 1, class Index>
void Pack(const Index* ids, int w, int bpp, std::uint8_t* out) {
    auto at = [ids](int x) { return ids[Step * x]; };
    if (bpp == 8) {
        for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint8_t>(at(x));
    } else if (bpp == 4) {
        for (int x = 0; x + 1 < w; x += 2)
            out[x >> 1] = static_cast<std::uint8_t>((at(x) << 4) | (at(x + 1) & 0x0F));
        if (w & 1) out[w >> 1] = static_cast<std::uint8_t>(at(w - 1) << 4);
    } else {
        for (int x0 = 0; x0 < w; x0 += 8) {
            std::uint8_t byte = 0;
            for (int x = x0; x < x0 + 8 && x < w; ++x) byte |= (at(x) & 1) << (7 - (x - x0));
            out[x0 >> 3] = byte;
        }
    }
}

// Nearest integer, halves to even, for |v| < 2^31, as std::nearbyint gives it in the default
// rounding mode, without its library call. Adding 1.5 * 2^52 leaves no fraction bits, so the
// addition itself rounds; the SSE2 conversion, where there is one, rounds by the same mode.
inline int RoundByAddition(double v) {
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    return static_cast<int>((v + kShift) - kShift);
}

inline int RoundSmall(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return RoundByAddition(v);
#endif
}

// The brightness 0.114 b + 0.587 g + 0.299 r (b, g, r in 0..255), summed in double in that
// order and rounded halves to even, without the doubles: the double sum is S / 1000 to within
// 1e-12, S = 114 b + 587 g + 299 r, so it rounds as S / 1000 does, except where S / 1000 lies
// exactly half-way; there the double sum itself decides.
// GreyOfSum takes S formed already (as a vector sum can form it).
inline int GreyOfSum(int S, int b, int g, int r) {
    const unsigned s = unsigned(S) + 500, q = s / 1000;
    if (s != q * 1000) return int(q);
    return RoundSmall(0.114 * b + 0.587 * g + 0.299 * r);
}
inline int GreyOf(int b, int g, int r) {
    return GreyOfSum(114 * b + 587 * g + 299 * r, b, g, r);
}

} // namespace mDitherRow
