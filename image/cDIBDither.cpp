#include "image/cDIBDither.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cstring>

std::uint8_t* cDIBDither::InitializePalID(int nWidth, int nHeight, int nbpp) {
    m_width = nWidth > 0 ? nWidth : 0;
    m_height = nHeight > 0 ? nHeight : 0;
    m_bpp = nbpp;
    const std::size_t stride = static_cast<std::size_t>(Stride(m_width, m_bpp));
    m_ids.clear();
    m_ids.resize(stride * std::size_t(m_height));
    // Cleared in bands on every core: for a large picture the first touch of the fresh pages
    // is most of the time taken.
    std::uint8_t* ids = m_ids.data();
    mParallel::ForRows(
        m_height,
        [&](int y0, int y1) { std::memset(ids + y0 * stride, 0, std::size_t(y1 - y0) * stride); },
        {}, std::max(1, int((std::size_t{64} << 10) / std::max<std::size_t>(1, stride))));
    return ids;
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
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F))
                    : static_cast<std::uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
        break;
    }
    case 1: {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = (index & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask);
        break;
    }
    default:
        break;
    }
}
