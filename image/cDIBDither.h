// cDIBDither: the palette index of every pixel of a palette document, and (in color/) the
// colour reductions that make them.
//
// The index buffer PalID is exactly the pixel area of a bottom-up BMP at 1, 4 or 8 bits:
// rows of ((Width * bpp + 31) / 32) * 4 bytes, row 0 the bottom row; 8 bits one index per
// byte, 4 bits the even x in the high nibble, 1 bit pixel x in bit 7 - (x % 8). Padding is 0.
#pragma once

#include "image/cProgressListener.h"

#include <cstdint>
#include <vector>

class cDIB;
class cDIBPal;

class cDIBDither : public cProgressSource {
  public:
    // A new zero-filled buffer for nWidth x nHeight at nbpp bits; returns its first byte.
    std::uint8_t* InitializePalID(int nWidth, int nHeight, int nbpp);
    std::vector<std::uint8_t> PalID() const { return m_ids; }
    std::uint8_t* PalIDPtr() { return m_ids.data(); }
    const std::uint8_t* PalIDPtr() const { return m_ids.data(); }

    int PalIDWidth() const { return m_width; }
    int PalIDHeight() const { return m_height; }
    int PalIDBpp() const { return m_bpp; }
    std::int64_t PalIDStride() const { return Stride(m_width, m_bpp); }
    static std::int64_t Stride(int nWidth, int nbpp) {
        return ((std::int64_t{nWidth} * nbpp + 31) / 32) * 4;
    }

    // Index of pixel x in memory row y, and storing one, by the packing above.
    int IndexAt(int x, int y) const;
    void SetIndex(int x, int y, int index);

  private:
    std::vector<std::uint8_t> m_ids;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
};
