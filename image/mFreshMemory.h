// mFreshMemory: the first writes into a large fresh buffer, on every core a huge page at a time.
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

// Calls write(From, n) for pieces that together cover [p, p + Size) exactly once, each piece
// within one 2 MiB page of the address space, on the pool.
void InPages(std::uint8_t* p, std::size_t Size,
             const std::function<void(std::uint8_t* From, std::size_t n)>& write);

// Zeros [p, p + Size).
void Clear(std::uint8_t* p, std::size_t Size);

// Faults in every page of [p, p + Size) by writing a zero into it, for memory whose contents
// are undefined until its owner writes them all.
void Touch(std::uint8_t* p, std::size_t Size);

} // namespace mFreshMemory
