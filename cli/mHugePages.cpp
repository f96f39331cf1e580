// Large allocations of pixmoor-cli on huge pages.
//
// A picture passes through several buffers as large as itself (the file's bytes, the decoded
// picture, the working image, the encoder's rows), each freshly allocated. On 4 KiB pages a
// fresh 96 MB buffer takes 24,000 page faults, which cost more than decoding the file; offered
// as 2 MiB pages (the kernel's transparent huge pages, "madvise" mode) it takes 48. So every
// allocation through operator new goes to mFreshMemory::Allocate, the allocator cDIB and
// cBigBuffer use: 2 MiB or more aligned and advised, smaller ones to malloc as usual.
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

#include "image/mFreshMemory.h"

#include <cstdlib>
#include <new>

namespace {

void* AllocateOrThrow(std::size_t n) {
    if (void* p = mFreshMemory::Allocate(n)) return p;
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
    return mFreshMemory::Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return mFreshMemory::Allocate(n);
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
