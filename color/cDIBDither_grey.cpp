// DitherToGreyPalette: brightness quantised to 2, 16 or 256 greys, Floyd-Steinberg optional.
#include "color/mFloydSteinberg.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/mMath.h"

#include <array>
#include <cstdlib>
#include <vector>

bool cDIBDither::DitherToGreyPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse) {
    const int count = Pal.Count();
    const int bpp = mDitherRow::DepthFor(count);
    if (!DIB.hDIB() || bpp == 0) return false;

    // The products of 0.114 B + 0.587 G + 0.299 R, each exactly as computed in place, for
    // every unclamped component (see kCarrySlack); the sum keeps its order, so only the
    // clamping and the multiplications move out of the loop.
    constexpr int kSlack = mFloydSteinberg::kCarrySlack;
    std::array<double, 256 + 2 * kSlack> wb, wg, wr;
    for (int v = -kSlack; v < 256 + kSlack; ++v) {
        const int c = mMath::Clamp255(v);
        wb[v + kSlack] = 0.114 * c;
        wg[v + kSlack] = 0.587 * c;
        wr[v + kSlack] = 0.299 * c;
    }
    // Index, output cell and the shares of the error passed on (only when 3 |e| > 3) per
    // grey; grey / 17
    // never lies half-way, so there is no tie to break.
    struct Level {
        mFloydSteinberg::Shares shares;
        int index;
        std::uint32_t cell;
    };
    std::vector<Level> levels(256);
    for (int v = 0; v < 256; ++v) {
        const int i = count == 256 ? v : count == 16 ? mDitherRow::RoundSmall(v / 17.0) : v >= 128;
        const int out = count == 256 ? v : count == 16 ? i * 17 : i * 255;
        const int e = 3 * std::abs(v - out) > 3 ? v - out : 0;
        levels[v] = {mFloydSteinberg::SharesOf(mFloydSteinberg::MakeLanes(e, e, e)), i,
                     std::uint32_t(out) * 0x010101u};
    }

    std::uint8_t* ids = InitializePalID(DIB.Width(), DIB.Height(), bpp);
    const std::int64_t stride = PalIDStride();
    auto quantise = [&](mFloydSteinberg::Lanes v, std::uint32_t cell) {
        using mFloydSteinberg::Lane;
        const Level& l = levels[mDitherRow::RoundSmall(
            wb[Lane(v, 0) + kSlack] + wg[Lane(v, 1) + kSlack] + wr[Lane(v, 2) + kSlack])];
        return mFloydSteinberg::Quantised{l.index, (cell & 0xFF000000u) | l.cell, l.shares};
    };
    auto rowDone = [this](int y) { RaiseProgress(y); };
    if (Diffuse)
        mFloydSteinberg::Diffuse(DIB, ids, stride, bpp, quantise, rowDone);
    else
        mFloydSteinberg::Plain(DIB, ids, stride, bpp, quantise, rowDone);
    RaiseProgressEnd();
    return true;
}
