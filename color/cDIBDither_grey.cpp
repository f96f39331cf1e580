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

    constexpr int kSlack = mFloydSteinberg::kCarrySlack;
    std::array<int, 256 + 2 * kSlack> clamped;
    for (int v = -kSlack; v < 256 + kSlack; ++v) clamped[v + kSlack] = mMath::Clamp255(v);
    // Index, output cell and the shares of the error passed on (only when 3 |e| > 3) per
    // grey; grey / 17 never lies half-way, so there is no tie to break.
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
        const Level& l =
            levels[mDitherRow::GreyOf(clamped[Lane(v, 0) + kSlack], clamped[Lane(v, 1) + kSlack],
                                      clamped[Lane(v, 2) + kSlack])];
        return mFloydSteinberg::Quantised{l.index, (cell & 0xFF000000u) | l.cell, l.shares};
    };
    mFloydSteinberg::Walk(Diffuse, DIB, ids, stride, bpp, quantise,
                          [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}
