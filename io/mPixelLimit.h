// mPixelLimit: whether a picture may be opened, checked before anything is allocated.
//
// A picture opens when what it costs fits in the memory the process can still have: its cells
// (4 bytes a pixel), the work buffers its decoder needs beside them, and kHeadroom for the
// rest of the program. The memory is the smaller of the system's MemAvailable and what the
// address-space limit (RLIMIT_AS) leaves; tests put figures of their own in its place. Sides
// go up to 2^31 - 1 where the codec allows. Fuzz targets cap the pixels to keep runs small.
//
// Where the format allows, decoders also check the size against the file's length first, so a
// header that lies costs nothing.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mPixelLimit {

constexpr std::int64_t kMaxSide = INT32_MAX;
constexpr std::uint64_t kHeadroom = std::uint64_t{40} << 20;
constexpr std::uint64_t kUnlimited = UINT64_MAX;

// The memory a load may use, in bytes.
struct cMemory {
    std::uint64_t Available = kUnlimited;    // MemAvailable: free and reclaimable memory
    std::uint64_t AddressSpace = kUnlimited; // what RLIMIT_AS leaves beside what is mapped
};

// The figures read from the system now.
cMemory SystemMemory();
// Figures that stand for the system's until reset with nullopt (tests).
void SetMemory(std::optional<cMemory> Figures);
// The figures in force: those set, or else the system's.
cMemory Memory();

// What opening a Width x Height picture costs: cells, Work and headroom (saturating).
std::uint64_t Needs(std::int64_t Width, std::int64_t Height, std::uint64_t Work = 0);

enum class Verdict {
    Fits,
    BadSize,  // a side not positive, or beyond kMaxSide or the pixel cap
    NoMemory, // Needs() is more than the memory can give
};
Verdict Check(std::int64_t Width, std::int64_t Height, std::uint64_t Work, const cMemory& Memory);
// Check against Memory().
Verdict Check(std::int64_t Width, std::int64_t Height, std::uint64_t Work = 0);
// Check(...) == Fits.
bool Allows(std::int64_t Width, std::int64_t Height, std::uint64_t Work = 0);

// The most pixels any picture may have now: the cap, or what the memory holds as cells.
std::int64_t MaxPixels();
// A cap on pixels below what the memory allows (fuzz targets, tests); 0 or less lifts it.
void SetMaxPixels(std::int64_t n);

// "Not enough memory to open NAME: it needs N MB" (N rounded up).
std::string NotEnoughMemory(const std::string& Name, std::uint64_t Bytes);

// a * b without overflow; false when it would exceed SIZE_MAX.
inline bool Mul(std::size_t a, std::size_t b, std::size_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}
// a * b + c without overflow.
inline bool MulAdd(std::size_t a, std::size_t b, std::size_t c, std::size_t& out) {
    return Mul(a, b, out) && !__builtin_add_overflow(out, c, &out);
}

} // namespace mPixelLimit
