// Large allocations of pixmoor-cli on huge pages.
//
// A picture passes through several buffers as large as itself (the file's bytes, the decoded
// picture, the working image, the encoder's rows), each freshly allocated. On 4 KiB pages a
// fresh 96 MB buffer takes 24,000 page faults, which cost more than decoding the file; offered
// as 2 MiB pages (the kernel's transparent huge pages, "madvise" mode) it takes 48. So every
// allocation of 2 MiB or more through operator new is made 2 MiB aligned and advised; smaller
// ones go to malloc as usual. cDIB does the same for its own pixel memory.
//
// Sanitizer builds keep their own allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIXMOOR_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PIXMOOR_SANITIZER_ALLOCATOR 1
#endif

#if !defined(PIXMOOR_SANITIZER_ALLOCATOR)

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* Allocate(std::size_t n) {
    if (n < kHugePage) return std::malloc(n ? n : 1);
    const std::size_t rounded = (n + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (p) madvise(p, rounded, MADV_HUGEPAGE); // advice only: a refusal changes nothing
#endif
    return p;
}

void* AllocateOrThrow(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n) {
    return AllocateOrThrow(n);
}
void* operator new[](std::size_t n) {
    return AllocateOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

#endif
