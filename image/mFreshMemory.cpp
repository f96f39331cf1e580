#include "image/mFreshMemory.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>

namespace {
constexpr std::uintptr_t kHuge = mFreshMemory::kHugePage;
constexpr std::size_t kPage = 4096;
} // namespace

void* mFreshMemory::Allocate(std::size_t n, std::size_t Align) {
    if (n < kHugePage) {
        if (Align == 0) return std::malloc(n ? n : 1);
        return std::aligned_alloc(Align, std::max(Align, (n + Align - 1) / Align * Align));
    }
    const std::size_t rounded = (n + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < n) return nullptr;
    void* p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    // Advice only (a refusal changes nothing), and only for the huge pages the buffer fills:
    // its last part stays in small pages, which only a write makes resident.
    if (p) madvise(p, n / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    return p;
}

void mFreshMemory::InPages(std::uint8_t* p, std::size_t Size,
                           const std::function<void(std::uint8_t*, std::size_t)>& write) {
    if (Size == 0) return;
    // Piece i runs from the i-th huge page boundary after p (p itself for i = 0) to the next.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
    // Rounded down, so first may lie before p. A buffer from 3 MiB to 7 MiB gives first = 2 MiB
    // and the pieces 3-4, 4-6 and 6-7.
    const std::uintptr_t first = start / kHuge * kHuge;
    const std::uintptr_t end = start + Size;
    const int pieces = static_cast<int>((end - first + kHuge - 1) / kHuge);
    mParallel::ForRows(pieces, [&](int i0, int i1) {
        // A band can hold several pieces, passed to write as one range; the clamps trim the outer
        // ones to the buffer.
        const std::uintptr_t from = std::max(start, first + std::uintptr_t(i0) * kHuge);
        const std::uintptr_t to = std::min(end, first + std::uintptr_t(i1) * kHuge);
        write(p + (from - start), to - from);
    });
}

void mFreshMemory::Clear(std::uint8_t* p, std::size_t Size) {
    InPages(p, Size, [](std::uint8_t* from, std::size_t n) { std::memset(from, 0, n); });
}

void mFreshMemory::Touch(std::uint8_t* p, std::size_t Size) {
    InPages(p, Size, [](std::uint8_t* from, std::size_t n) {
        for (std::size_t at = 0; at < n; at += kPage) from[at] = 0;
    });
}

void mFreshMemory::ReturnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
