// The first writes into fresh memory: pieces on every core, none sharing a huge page.
#include "image/mFreshMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// 2 MiB, the usual huge page size on x86-64.
constexpr std::size_t kHuge = std::size_t{2} << 20;

TEST(mFreshMemory, PiecesCoverTheBufferOnceEachWithinOneHugePage) {
    // Aligning the start loses less than one page, so over five remain; the largest case, kHuge -
    // 3 + 4 * kHuge, ends just inside them.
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
            std::mutex m;
            std::vector<std::pair<std::uintptr_t, std::size_t>> pieces;
            mFreshMemory::InPages(p, size, [&](std::uint8_t* from, std::size_t n) {
                // The callback may run on several threads at once and in any order, hence the lock
                // here and the sort below.
                std::lock_guard<std::mutex> lock(m);
                pieces.emplace_back(reinterpret_cast<std::uintptr_t>(from), n);
            });
            std::sort(pieces.begin(), pieces.end());
            std::uintptr_t next = reinterpret_cast<std::uintptr_t>(p);
            for (const auto& [from, n] : pieces) {
                // In address order each piece must start where the last one ended, which rules out
                // both gaps and overlaps. For size 0 there must be no pieces at all.
                EXPECT_EQ(from, next);
                EXPECT_GT(n, 0u);
                // The last byte is from + n - 1; from + n may already be the next page's first
                // byte.
                EXPECT_EQ(from / kHuge, (from + n - 1) / kHuge);
                next = from + n;
            }
            EXPECT_EQ(next, reinterpret_cast<std::uintptr_t>(p) + size);
        }
}

TEST(mFreshMemory, ClearZerosEveryByteAndNothingElse) {
    std::vector<std::uint8_t> memory(3 * kHuge, 0xAB);
    // Leaves five guard bytes at each end, so the range starts and ends off any page boundary.
    mFreshMemory::Clear(memory.data() + 5, memory.size() - 10);
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), std::ptrdiff_t(memory.size() - 10));
    EXPECT_EQ(memory[4], 0xAB);
    EXPECT_EQ(memory[memory.size() - 5], 0xAB);
}

} // namespace
