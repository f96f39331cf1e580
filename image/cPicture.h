// The picture value that the loaders hand to cDIB::CreateFromStdPicture.
//
// Either a 32-bit picture (Bpp 32: cells blue, green, red, reserved; rows of Width * 4
// bytes) or a palette picture (Bpp 1, 4 or 8: packed indices, rows padded to 4 bytes, with a
// colour table of 2^Bpp entries blue, green, red, 0). Rows are bottom-up in both cases: row 0
// of Bits is the bottom row of the picture, as in a cDIB.
#pragma once

#include <cstdint>
#include <vector>

struct cPicture {
    int Width = 0;
    int Height = 0;
    int Bpp = 0;                          // 1, 4, 8 or 32; 0 means no picture
    std::vector<std::uint8_t> ColorTable; // 4 * 2^Bpp bytes for palette pictures
    std::vector<std::uint8_t> Bits;

    static std::int64_t StrideFor(int width, int bpp) {
        return ((static_cast<std::int64_t>(width) * bpp + 31) / 32) * 4;
    }
    std::int64_t Stride() const { return StrideFor(Width, Bpp); }
    bool IsValid() const {
        if (Width <= 0 || Height <= 0) return false;
        if (Bpp != 1 && Bpp != 4 && Bpp != 8 && Bpp != 32) return false;
        if (Bpp <= 8 && ColorTable.size() != (std::size_t{4} << Bpp)) return false;
        return Bits.size() == static_cast<std::size_t>(Stride() * Height);
    }
};
