// DitherToGreyPalette: brightness quantised to 2, 16 or 256 greys, Floyd-Steinberg optional.
#include "color/mFloydSteinberg.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"

#include <cstdlib>
#include <vector>

bool cDIBDither::DitherToGreyPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse) {
    const int count = Pal.Count();
    const int bpp = mDitherRow::DepthFor(count);
    if (!DIB.hDIB() || bpp == 0) return false;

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
    // The weighted sum formed in the vector register: the lanes' way out through a general
    // register and tables sat on the diffusion's carry chain.
    auto quantise = [&](mFloydSteinberg::Lanes v, std::uint32_t cell) {
        using namespace mFloydSteinberg;
        const Lanes c = ClampLanes(v);
        const Level& l = levels[mDitherRow::GreyOfSum(Dot3(c, 114, 587, 299), Lane(c, 0),
                                                      Lane(c, 1), Lane(c, 2))];
        return mFloydSteinberg::Quantised{l.index, (cell & 0xFF000000u) | l.cell, l.shares};
    };
    mFloydSteinberg::Walk(Diffuse, DIB, ids, stride, bpp, quantise,
                          [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}
