// DitherToGreyPalette: brightness quantised to 2, 16 or 256 greys, Floyd-Steinberg optional.
#include "color/mFloydSteinberg.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"

#include <array>
#include <cstdlib>

bool cDIBDither::DitherToGreyPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse) {
    const int count = Pal.Count();
    const int bpp = mDitherRow::DepthFor(count);
    if (!DIB.hDIB() || bpp == 0) return false;

    // The products of 0.114 B + 0.587 G + 0.299 R, each exactly as computed in place; the
    // sum keeps its order, so only the multiplications move out of the loop.
    std::array<double, 256> wb, wg, wr;
    for (int v = 0; v < 256; ++v) {
        wb[v] = 0.114 * v;
        wg[v] = 0.587 * v;
        wr[v] = 0.299 * v;
    }
    // Index and output level per grey (grey / 17 never lies half-way, so no tie to break).
    std::array<std::uint8_t, 256> index, level;
    for (int v = 0; v < 256; ++v) {
        const int i = count == 256 ? v : count == 16 ? mDitherRow::RoundSmall(v / 17.0) : v >= 128;
        index[v] = static_cast<std::uint8_t>(i);
        level[v] = static_cast<std::uint8_t>(count == 256 ? v : count == 16 ? i * 17 : i * 255);
    }

    std::uint8_t* ids = InitializePalID(DIB.Width(), DIB.Height(), bpp);
    const std::int64_t stride = PalIDStride();
    auto quantise = [&](int r, int g, int b, std::uint32_t cell) {
        const int grey = mDitherRow::RoundSmall(wb[b] + wg[g] + wr[r]);
        const int out = level[grey];
        const int e = grey - out;
        return mFloydSteinberg::Quantised{
            index[grey],        (cell & 0xFF000000u) | (std::uint32_t(out) * 0x010101u), e, e, e,
            3 * std::abs(e) > 3};
    };
    auto rowDone = [this](int y) { RaiseProgress(y); };
    if (Diffuse)
        mFloydSteinberg::Diffuse(DIB, ids, stride, bpp, quantise, rowDone);
    else
        mFloydSteinberg::Plain(DIB, ids, stride, bpp, quantise, rowDone);
    RaiseProgressEnd();
    return true;
}
