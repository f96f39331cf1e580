// cColourMemo: the new colour of a point filter, remembered for recent colours.
//
// A point filter's result depends on the colour alone, and pictures repeat colours a lot
// within a band of rows (a 24-megapixel photo has a few hundred thousand different ones), so
// a result that costs a colour conversion and three roundings is mostly looked up instead: a
// direct-mapped table keyed by the colour's 24 bits. A copy starts empty; point filters copy
// their colour function per band, so each band has its own table, allocated on first use.
// The table grows with the picture, from 1,024 slots up to 65,536 (512 KiB, a core's cache
// for a band of a large photo); small pictures don't pay for a large one. Where colours hardly
// repeat (noise) look-ups cost more than they save: a band whose table, once filled by a first
// 4,096 look-ups, misses three times in four over the next 4,096 computes every colour from
// then on (a photo's misses fall from about half to a tenth; noise misses them all).
#pragma once

#include <cstdint>
#include <vector>

class cColourMemo {
  public:
    explicit cColourMemo(std::int64_t pixels = 0) {
        while (m_bits < 16 && (std::int64_t{1} << m_bits) * 64 < pixels) ++m_bits;
    }
    cColourMemo(const cColourMemo& other) : m_bits(other.m_bits) {}
    cColourMemo& operator=(const cColourMemo&) = delete;

    // fn(cell) & 0xFFFFFF for the colour of cell (its reserved byte plays no part).
    template <class Fn> std::uint32_t Colour(std::uint32_t cell, const Fn& fn) {
        if (m_bypass) return fn(cell) & 0xFFFFFFu;
        if (m_slots.empty()) m_slots.assign(std::size_t{1} << m_bits, 0);
        const std::uint32_t key = (cell & 0xFFFFFFu) | kUsed;
        std::uint64_t& slot = m_slots[(key * 2654435761u) >> (32 - m_bits)];
        if (std::uint32_t(slot >> 32) != key) {
            slot = (std::uint64_t{key} << 32) | (fn(cell) & 0xFFFFFFu);
            ++m_misses;
        }
        if (++m_lookups == kWindow) {
            m_bypass = m_warm && 4 * m_misses > 3 * kWindow;
            m_warm = true;
            m_lookups = m_misses = 0;
        }
        return std::uint32_t(slot);
    }

  private:
    static constexpr std::uint32_t kUsed = 0x80000000u;
    static constexpr int kWindow = 4096;
    int m_bits = 10;
    int m_lookups = 0, m_misses = 0;
    bool m_warm = false, m_bypass = false;
    std::vector<std::uint64_t> m_slots;
};
