// mProperties: the figures of the Properties dialog for a document.
//
//   width, height   pixels
//   depth           the document depth, 1, 4, 8 or 24
//   palette         by depth and whether the palette is grey: "Black and White" / "2 colors",
//                   "16 greys" / "16 colors", "256 greys" / "256 colors", "None" at 24
//   colors          the distinct colours of the image
//   bmpsize         bytes of the BMP the program writes at that depth:
//                   54 + (4 * 2^b if b <= 8) + ((W * b + 31) / 32) * 4 * H
#pragma once

#include "app/cDocument.h"

#include <cstdint>
#include <string>

namespace mProperties {

struct cFigures {
    int Width = 0;
    int Height = 0;
    int Depth = 0;
    std::string Palette;
    std::string ColorsUsed;
    std::int64_t BitmapSize = 0;
};

cFigures Of(const cDocument& Doc);

// The palette text for a depth; "-" for a depth the table does not have.
std::string PaletteText(int bpp, bool bGreyPalette);

std::int64_t BitmapFileSize(int nWidth, int nHeight, int bpp);

// The "Colors used" figure as text (mProperties_colors.cpp).
std::string ColorsUsedText(const cDocument& Doc);

} // namespace mProperties
