// mRandom: the program's one pseudo-random sequence, drawn by Noise and Diffuse.
//
// A 32-bit state starts at kStart at every program start and is never seeded, so every run
// draws the same numbers; each draw steps s = 1664525 * s + 1013904223 (mod 2^32) and
// returns (s >> 8) / 2^24, exact in a float, 0 <= r < 1. The state is shared by the whole
// process: each call continues where the previous draw left it.
//
// Filters that work in bands take all their draws at once with Take(n) and compute them
// themselves: a band that starts after k draws starts from Advance(first, k), which is the
// state the sequential loop would have reached there.
#pragma once

#include <cstdint>

namespace mRandom {

inline constexpr std::uint32_t kStart = 0x2545F491u;
inline constexpr std::uint32_t kMultiplier = 1664525u;
inline constexpr std::uint32_t kIncrement = 1013904223u;

// The state after one draw from s.
constexpr std::uint32_t Step(std::uint32_t s) {
    return kMultiplier * s + kIncrement;
}

// The number a draw yields once it has moved the state to s.
constexpr float ToFloat(std::uint32_t s) {
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}

// The state after n draws from s, in O(log n) steps.
std::uint32_t Advance(std::uint32_t s, std::uint64_t n);

// Draws the next number of the shared sequence.
float Rnd();

// Reserves the next n draws of the shared sequence for the caller: returns the state before
// them and leaves the shared state after them, atomically, so concurrent callers each get a
// run of their own.
std::uint32_t Take(std::uint64_t n);

// The shared state, as the next draw will step it.
std::uint32_t State();

} // namespace mRandom
