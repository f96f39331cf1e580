// cColourMemo: a yes/no answer per colour, remembered for recent colours.
//
// Pictures repeat colours a lot within a band of rows (a 24-megapixel photo has a few hundred
// thousand different ones), so a test that costs a colour conversion per pixel is mostly
// looked up instead: a direct-mapped table keyed by the colour's 24 bits. A copy starts
// empty; point filters copy their colour function per band, so each band has its own table,
// allocated on its first look-up.
#pragma once

#include <cstdint>
#include <vector>

class cColourMemo {
  public:
    cColourMemo() = default;
    cColourMemo(const cColourMemo&) {}
    cColourMemo& operator=(const cColourMemo&) = delete;

    // test(cell) for the colour of cell (its reserved byte plays no part).
    template <class Test> bool Answer(std::uint32_t cell, const Test& test) {
        if (m_slots.empty()) m_slots.assign(kSlots, 0);
        const std::uint32_t key = (cell & 0xFFFFFFu) | kUsed;
        std::uint32_t& slot = m_slots[(key * 2654435761u) >> (32 - kBits)];
        if ((slot & ~kYes) != key) slot = key | (test(cell) ? kYes : 0);
        return (slot & kYes) != 0;
    }

  private:
    static constexpr int kBits = 16; // 256 KiB: fits beside the rows in a core's cache
    static constexpr std::size_t kSlots = std::size_t{1} << kBits;
    static constexpr std::uint32_t kUsed = 0x80000000u, kYes = 0x40000000u;
    std::vector<std::uint32_t> m_slots;
};
