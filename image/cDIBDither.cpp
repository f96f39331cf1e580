/*
 * Keeps one palette index per pixel in packed rows and reads or writes them singly.
 * InitializePalID must come first, because the size and depth it stores decide where the other two
 * look; x and y must lie inside that size.
 */
#include "image/cDIBDither.h"

#include "image/mFreshMemory.h"

std::uint8_t* cDIBDither::InitializePalID(int nWidth, int nHeight, int nbpp) {
    m_width = nWidth > 0 ? nWidth : 0;
    m_height = nHeight > 0 ? nHeight : 0;
    m_bpp = nbpp;
    const std::size_t stride = static_cast<std::size_t>(Stride(m_width, m_bpp));
    // Emptied first so that a growing buffer copies no old indices; pointers handed out earlier
    // may no longer hold.
    m_ids.clear();
    m_ids.resize(stride * std::size_t(m_height));
    // For a large picture the first touch of the fresh pages is most of the time taken.
    mFreshMemory::Clear(m_ids.data(), m_ids.size());
    return m_ids.data();
}

int cDIBDither::IndexAt(int x, int y) const {
    const std::uint8_t* row = m_ids.data() + y * PalIDStride();
    switch (m_bpp) {
    case 8:
        return row[x];
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default:
        return 0;
    }
}

void cDIBDither::SetIndex(int x, int y, int index) {
    std::uint8_t* row = m_ids.data() + y * PalIDStride();
    switch (m_bpp) {
    case 8:
        row[x] = static_cast<std::uint8_t>(index);
        break;
    case 4: {
        std::uint8_t& b = row[x >> 1];
        // Replaces one nibble and keeps its neighbour's: x = 5 is the low half of byte 2.
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F))
                    : static_cast<std::uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    case 1: {
        // For x = 10 the mask is 0x20, applied to byte 1.
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = (index & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
        break;
    }
    default:
        break;
    }
}
