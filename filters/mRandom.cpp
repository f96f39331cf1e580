#include "filters/mRandom.h"

#include <atomic>

namespace mRandom {
namespace {

constinit std::atomic<std::uint32_t> g_state{kStart};

} // namespace

std::uint32_t Advance(std::uint32_t s, std::uint64_t n) {
    // Compose the affine map s -> a * s + c with itself by squaring: after the loop,
    // s -> mul * s + add is the map applied n times.
    std::uint32_t mul = 1, add = 0;
    std::uint32_t a = kMultiplier, c = kIncrement;
    while (n) {
        if (n & 1) {
            mul *= a;
            add = add * a + c;
        }
        c *= a + 1;
        a *= a;
        n >>= 1;
    }
    return mul * s + add;
}

std::uint32_t Take(std::uint64_t n) {
    std::uint32_t s = g_state.load(std::memory_order_relaxed);
    while (!g_state.compare_exchange_weak(s, Advance(s, n), std::memory_order_relaxed)) {
    }
    return s;
}

float Rnd() {
    return ToFloat(Step(Take(1)));
}

std::uint32_t State() {
    return g_state.load(std::memory_order_relaxed);
}

} // namespace mRandom
