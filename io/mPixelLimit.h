// mPixelLimit: the largest picture a loader accepts, checked before anything is allocated.
//
// The limit is 2^28 pixels (268 megapixels, e.g. 16384 x 16384): 1 GiB as 32-bit cells. A load
// holds the decoded picture and the working image at once, so a picture at the limit costs
// about 2 GiB; cDIB itself would take 16 times more, which a hostile header must not be
// able to claim. Fuzz targets lower the limit to keep their runs small.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mPixelLimit {

constexpr std::int64_t kDefaultMaxPixels = std::int64_t{1} << 28;

std::int64_t MaxPixels();
void SetMaxPixels(std::int64_t n);

// True when a Width x Height picture is allowed: both sides positive, at most INT32_MAX, and
// no more pixels than MaxPixels().
bool Allows(std::int64_t Width, std::int64_t Height);

// a * b without overflow; false when it would exceed SIZE_MAX.
inline bool Mul(std::size_t a, std::size_t b, std::size_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}
// a * b + c without overflow.
inline bool MulAdd(std::size_t a, std::size_t b, std::size_t c, std::size_t& out) {
    return Mul(a, b, out) && !__builtin_add_overflow(out, c, &out);
}

} // namespace mPixelLimit
