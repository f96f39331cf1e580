// A 32-bit integer hash with good avalanche: the repeatable noise of the photo-like picture
// and of the tests' random pictures, apart from the program's own random sequence.
#pragma once

#include <cstdint>

namespace mHash {

inline std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

} // namespace mHash
