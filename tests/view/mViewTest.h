// Helpers shared by the window tests of view/: pictures whose every pixel tells where it is.
#pragma once

#include "image/cDIB.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace mViewTest {

// A colour that differs between neighbouring pixels, as 0x00RRGGBB in a cell.
inline std::uint32_t Cell(int x, int y) {
    return (std::uint32_t(x * 37 + 11) & 0xFF) << 16 | (std::uint32_t(y * 53 + 7) & 0xFF) << 8 |
           (std::uint32_t(x * 5 + y * 3) & 0xFF);
}

// A Width x Height picture of Cell(x, y), rows counted from the top.
inline void Fill(cDIB& dib, int Width, int Height) {
    dib.Create(Width, Height, 0);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) dib.Row(Height - 1 - y)[x] = Cell(x, y);
}

// The colour of a grabbed pixel without its alpha.
inline std::uint32_t Rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0x00FFFFFFu;
}

// What a test says of a grabbed pixel that is not the wanted colour.
inline QString Mismatch(const QImage& image, int x, int y, std::uint32_t want) {
    return QStringLiteral("pixel (%1, %2) is %3, not %4")
        .arg(x)
        .arg(y)
        .arg(Rgb(image, x, y), 6, 16)
        .arg(want, 6, 16);
}

} // namespace mViewTest
