// The first writes into fresh memory: pieces on every core, none sharing a huge page.
#include "image/mFreshMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kHuge = mFreshMemory::kHugePage;

// Collects the pieces InPages hands out, sorts them by address and walks them end to end, so a
// gap, an overlap, an empty piece or a crossed boundary shows at the piece where it happens.
TEST(mFreshMemory, PiecesCoverTheBufferOnceEachWithinOneHugePage) {
    // Six pages are enough: rounding the start up loses at most kHuge - 1 bytes, and the furthest
    // use is kHuge - 3 + 4 * kHuge.
    std::vector<std::uint8_t> memory(6 * kHuge);
    // A start on a huge page boundary, and starts that are not.
    const auto aligned =
        (reinterpret_cast<std::uintptr_t>(memory.data()) + kHuge - 1) / kHuge * kHuge;
    std::uint8_t* base =
        memory.data() + (aligned - reinterpret_cast<std::uintptr_t>(memory.data()));
    for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, kHuge - 3})
        for (const std::size_t size :
             {std::size_t{0}, std::size_t{1}, kHuge - offset, kHuge, 3 * kHuge + 77, 4 * kHuge}) {
            SCOPED_TRACE(std::to_string(offset) + " + " + std::to_string(size));
            std::uint8_t* p = base + offset;
            // The callback may run on several threads at once, so the shared vector needs the
            // lock, and the pieces arrive in no set order until sorted.
            std::mutex m;
            std::vector<std::pair<std::uintptr_t, std::size_t>> pieces;
            mFreshMemory::InPages(p, size, [&](std::uint8_t* from, std::size_t n) {
                std::lock_guard<std::mutex> lock(m);
                pieces.emplace_back(reinterpret_cast<std::uintptr_t>(from), n);
            });
            std::sort(pieces.begin(), pieces.end());
            std::uintptr_t next = reinterpret_cast<std::uintptr_t>(p);
            for (const auto& [from, n] : pieces) {
                EXPECT_EQ(from, next);
                EXPECT_GT(n, 0u);
                // The first and last byte must have the same page number; n - 1 keeps a piece that
                // ends right at a boundary valid.
                EXPECT_EQ(from / kHuge, (from + n - 1) / kHuge);
                next = from + n;
            }
            // For size 0 no piece moves next, so this holds only if it is still p.
            EXPECT_EQ(next, reinterpret_cast<std::uintptr_t>(p) + size);
        }
}

// Five bytes at each end stay 0xAB; indices 4 and size - 5 are the direct neighbours of the
// cleared range, where an overrun by one would show.
TEST(mFreshMemory, ClearZerosEveryByteAndNothingElse) {
    std::vector<std::uint8_t> memory(3 * kHuge, 0xAB);
    mFreshMemory::Clear(memory.data() + 5, memory.size() - 10);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), std::ptrdiff_t(memory.size() - 10));
    EXPECT_EQ(memory[4], 0xAB);
    EXPECT_EQ(memory[memory.size() - 5], 0xAB);
}

} // namespace

// The one allocator: the alignment asked for below a huge page, 2 MiB alignment from there on,
// every byte asked for usable, and an impossible size refused rather than wrapped.
TEST(mFreshMemory, AllocateAlignsByTheSizeAsked) {
    const struct {
        std::size_t n, align, expected;
    } cases[] = {
        {0, 0, alignof(std::max_align_t)},
        {1, 64, 64},
        {100, 64, 64},
        {4097, 4096, 4096},
        {kHuge - 1, 64, 64},
        {kHuge, 0, kHuge},
        {kHuge, 64, kHuge},
        {3 * kHuge + 5, 64, kHuge},
    };
    for (const auto& c : cases) {
        void* p = mFreshMemory::Allocate(c.n, c.align);
        ASSERT_NE(p, nullptr) << c.n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.expected, 0u) << c.n << " " << c.align;
        if (c.n) {
            std::memset(p, 0xA5, c.n);
            EXPECT_EQ(static_cast<unsigned char*>(p)[c.n - 1], 0xA5);
        }
        // Allocate's memory must be such that plain free can release it, whatever the alignment.
        std::free(p);
    }
    // Rounded up to a whole huge page, this size would wrap to 0.
    EXPECT_EQ(mFreshMemory::Allocate(std::numeric_limits<std::size_t>::max() - 10), nullptr);
}
