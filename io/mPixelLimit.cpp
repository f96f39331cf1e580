/*
 * Judges whether a picture of a given size may be opened, by weighing its cost against the memory
 * the process can still get. Check takes its figures from Memory, which prefers those set by
 * SetMemory and otherwise reads the system anew on each call. MaxPixels turns the same sum round
 * to give a pixel count. The pixel cap and the set figures are the state shared between threads.
 */
#include "io/mPixelLimit.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// 0 means no cap. It guards no other data, so relaxed loads are enough.
std::atomic<std::int64_t> g_cap{0};
std::mutex g_figuresLock;
std::optional<mPixelLimit::cMemory> g_figures;

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t s;
    return __builtin_add_overflow(a, b, &s) ? mPixelLimit::kUnlimited : s;
}

// MemAvailable of /proc/meminfo in bytes; unlimited when the kernel doesn't say.
std::uint64_t MemAvailable() {
    std::FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f) return mPixelLimit::kUnlimited;
    std::uint64_t kb = 0;
    bool found = false;
    char line[256];
    while (!found && std::fgets(line, sizeof line, f))
        found = std::sscanf(line, "MemAvailable: %lu kB", &kb) == 1;
    std::fclose(f);
    return found ? kb * 1024 : mPixelLimit::kUnlimited;
}

// What RLIMIT_AS leaves beside the address space already mapped.
std::uint64_t AddressSpaceLeft() {
    // The first field of statm is the mapped size in pages; if it can't be read, the whole limit
    // counts as left. A mapping already past the limit gives 0 instead of wrapping round.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return mPixelLimit::kUnlimited;
    std::uint64_t pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const std::uint64_t mapped = pages * std::uint64_t(sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

} // namespace

mPixelLimit::cMemory mPixelLimit::SystemMemory() {
    return {MemAvailable(), AddressSpaceLeft()};
}

void mPixelLimit::SetMemory(std::optional<cMemory> Figures) {
    const std::lock_guard<std::mutex> lock(g_figuresLock);
    g_figures = Figures;
}

mPixelLimit::cMemory mPixelLimit::Memory() {
    {
        const std::lock_guard<std::mutex> lock(g_figuresLock);
        if (g_figures) return *g_figures;
    }
    return SystemMemory();
}

// For 6000 x 4000 with no Work: 96,000,000 bytes of cells and 41,943,040 of headroom make
// 137,943,040.
std::uint64_t mPixelLimit::Needs(std::int64_t Width, std::int64_t Height, std::uint64_t Work) {
    std::uint64_t cells;
    if (Width <= 0 || Height <= 0 ||
        __builtin_mul_overflow(std::uint64_t(Width), std::uint64_t(Height), &cells) ||
        __builtin_mul_overflow(cells, std::uint64_t{4}, &cells))
        return kUnlimited;
    return SaturatingAdd(SaturatingAdd(cells, Work), kHeadroom);
}

mPixelLimit::Verdict mPixelLimit::Check(std::int64_t Width, std::int64_t Height, std::uint64_t Work,
                                        const cMemory& Memory) {
    if (Width <= 0 || Height <= 0 || Width > kMaxSide || Height > kMaxSide) return Verdict::BadSize;
    const std::int64_t cap = g_cap.load(std::memory_order_relaxed);
    // Dividing avoids a product, and Height is positive by now. With a cap of 100 and Height 30
    // the quotient is 3, so Width 3 passes and 4 is refused.
    if (cap > 0 && Width > cap / Height) return Verdict::BadSize;
    const std::uint64_t can = std::min(Memory.Available, Memory.AddressSpace);
    return Needs(Width, Height, Work) <= can ? Verdict::Fits : Verdict::NoMemory;
}

mPixelLimit::Verdict mPixelLimit::Check(std::int64_t Width, std::int64_t Height,
                                        std::uint64_t Work) {
    return Check(Width, Height, Work, Memory());
}

bool mPixelLimit::Allows(std::int64_t Width, std::int64_t Height, std::uint64_t Work) {
    return Check(Width, Height, Work) == Verdict::Fits;
}

std::int64_t mPixelLimit::MaxPixels() {
    const cMemory m = Memory();
    const std::uint64_t can = std::min(m.Available, m.AddressSpace);
    const std::uint64_t cells = can > kHeadroom ? (can - kHeadroom) / 4 : 0;
    // The clamp leaves room for callers to multiply the result, as the libtiff options do by 8,
    // without overflow.
    const std::int64_t byMemory = std::int64_t(std::min<std::uint64_t>(cells, INT64_MAX / 16));
    const std::int64_t cap = g_cap.load(std::memory_order_relaxed);
    return cap > 0 ? std::min(cap, byMemory) : byMemory;
}

void mPixelLimit::SetMaxPixels(std::int64_t n) {
    g_cap.store(n > 0 ? n : 0);
}

std::string mPixelLimit::NotEnoughMemory(const std::string& Name, std::uint64_t Bytes) {
    // The remainder is tested apart because adding before the division could wrap: 137,943,040
    // bytes give 131 and a rest, so 132.
    const std::uint64_t mb = Bytes / (1 << 20) + (Bytes % (1 << 20) != 0);
    return "Not enough memory to open " + Name + ": it needs " + std::to_string(mb) + " MB";
}
