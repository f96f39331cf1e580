/*
 * Gathers the figures from the document's image, depth and palette; the file size is calculated
 * without writing a file.
 */
#include "app/mProperties.h"

namespace mProperties {

std::string PaletteText(int bpp, bool bGreyPalette) {
    switch (bpp) {
    case 1:
        return bGreyPalette ? "Black and White" : "2 colors";
    case 4:
        return bGreyPalette ? "16 greys" : "16 colors";
    case 8:
        return bGreyPalette ? "256 greys" : "256 colors";
    case 24:
        return "None";
    default:
        return "-";
    }
}

std::int64_t BitmapFileSize(int nWidth, int nHeight, int bpp) {
    // Four bytes for each palette entry: 4 << 8 is 1024 at 8 bits.
    const std::int64_t table = bpp <= 8 ? std::int64_t{4} << bpp : 0;
    // Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 240 bits, which take 32
    // bytes.
    const std::int64_t stride = (std::int64_t{nWidth} * bpp + 31) / 32 * 4;
    return 54 + table + stride * nHeight;
}

cFigures Of(const cDocument& Doc) {
    cFigures f;
    f.Width = Doc.DIB.Width();
    f.Height = Doc.DIB.Height();
    f.Depth = Doc.DIBbpp;
    f.Palette = PaletteText(Doc.DIBbpp, Doc.DIBPal.IsGreyScale());
    f.ColorsUsed = ColorsUsedText(Doc);
    f.BitmapSize = BitmapFileSize(f.Width, f.Height, f.Depth);
    return f;
}

} // namespace mProperties
