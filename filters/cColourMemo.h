// cColourMemo: the new colour of a point filter, remembered for recent colours.
//
// A point filter's result depends on the colour alone, and pictures repeat colours a lot
// within a band of rows (a 24-megapixel photo has a few hundred thousand different ones), so
// a result that costs a colour conversion and three roundings is mostly looked up instead: a
// direct-mapped table keyed by the colour's 24 bits. A copy starts empty; point filters copy
// their colour function per band, so each band has its own table, allocated on first use.
#pragma once

#include <cstdint>
#include <vector>

class cColourMemo {
  public:
    cColourMemo() = default;
    cColourMemo(const cColourMemo&) {}
    cColourMemo& operator=(const cColourMemo&) = delete;

    // fn(cell) & 0xFFFFFF for the colour of cell (its reserved byte plays no part).
    template <class Fn> std::uint32_t Colour(std::uint32_t cell, const Fn& fn) {
        if (m_slots.empty()) m_slots.assign(kSlots, 0);
        const std::uint32_t key = (cell & 0xFFFFFFu) | kUsed;
        std::uint64_t& slot = m_slots[(key * 2654435761u) >> (32 - kBits)];
        if (std::uint32_t(slot >> 32) != key)
            slot = (std::uint64_t{key} << 32) | (fn(cell) & 0xFFFFFFu);
        return std::uint32_t(slot);
    }

  private:
    static constexpr int kBits = 15; // 256 KiB: fits beside the rows in a core's cache
    static constexpr std::size_t kSlots = std::size_t{1} << kBits;
    static constexpr std::uint32_t kUsed = 0x80000000u;
    std::vector<std::uint64_t> m_slots;
};
