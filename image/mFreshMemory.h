// mFreshMemory: large fresh buffers, allocated on huge pages and first written on every core a
// huge page at a time.
//
// A fresh buffer costs a page fault per 4 KiB, which for a 24-megapixel picture takes longer
// than decoding it; offered to the kernel as 2 MiB pages (transparent huge pages, "madvise"
// mode) a 96 MB buffer takes 48 faults instead of 24,000. Allocate is the one allocator that
// does so: for the pixels of cDIB, for cBigBuffer, and for pixmoor-cli's operator new.
//
// The kernel clears a page when it is first touched, and for a large buffer that is most of
// the time of filling it, so the faults are taken on every core at once. But no two threads
// may touch the same 2 MiB huge page first: each would clear a huge page of its own and all but
// one be thrown away, which costs more than faulting on one core. So the buffer is cut at the
// huge page boundaries of its addresses, each piece written by one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace mFreshMemory {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Memory for n bytes, released with std::free; nullptr when it can't be had. Below kHugePage
// it is aligned to Align (0: as malloc aligns; else a power of two, the size rounded up to
// it); from kHugePage on it is 2 MiB aligned, rounded up to whole huge pages and advised as
// huge pages.
void* Allocate(std::size_t n, std::size_t Align = 0);

// Calls write(From, n) for pieces that together cover [p, p + Size) exactly once, each piece
// within one 2 MiB page of the address space, on the pool.
void InPages(std::uint8_t* p, std::size_t Size,
             const std::function<void(std::uint8_t* From, std::size_t n)>& write);

// Zeros [p, p + Size).
void Clear(std::uint8_t* p, std::size_t Size);

// Faults in every page of [p, p + Size) by writing a zero into it, for memory whose contents
// are undefined until its owner writes them all.
void Touch(std::uint8_t* p, std::size_t Size);

// Gives the system back the free pages malloc keeps: after a load, the decoders' work
// buffers, freed on the pool's threads, stay in those threads' arenas otherwise.
void ReturnFreePages();

} // namespace mFreshMemory
