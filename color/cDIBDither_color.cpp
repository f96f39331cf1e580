// DitherToColorPalette: nearest colours through a 16 x 16 x 16 table, Floyd-Steinberg optional.
#include "color/mFloydSteinberg.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/mMath.h"

#include <algorithm>
#include <array>
#include <cstdlib>

bool cDIBDither::DitherToColorPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse) {
    const int bpp = mDitherRow::DepthFor(Pal.Count());
    if (!DIB.hDIB() || bpp == 0) return false;

    // Entries as cells; the table only ever names entries below Count.
    std::array<std::uint32_t, 256> cells{};
    const std::uint8_t* e = Pal.PalettePtr();
    for (int i = 0; i < Pal.Count(); ++i)
        cells[i] = e[i * 4] | (e[i * 4 + 1] << 8) | (e[i * 4 + 2] << 16) |
                   (std::uint32_t{e[i * 4 + 3]} << 24);
    // Entry 16 * 16 * qr + 16 * qg + qb: the blue, green, red of the entry nearest to
    // (17 qr, 17 qg, 17 qb) in the low bytes and its index in the top byte, so one load
    // gives both.
    // The lookup made afresh from the entries: every builder ends with the same one, and a
    // table filled in place (InitializePalette, as a picture load does) has none, or an old
    // one of the table before.
    cDIBPal lookup;
    std::copy_n(Pal.PalettePtr(), Pal.Count() * 4, lookup.InitializePalette(Pal.Count()));
    lookup.RebuildLookup();
    std::array<std::uint32_t, 4096> table;
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b) {
                const int i = lookup.GetNearestPaletteIndex(17 * r, 17 * g, 17 * b);
                table[r * 256 + g * 16 + b] =
                    std::uint32_t(Pal.rgbB(i)) | std::uint32_t(Pal.rgbG(i)) << 8 |
                    std::uint32_t(Pal.rgbR(i)) << 16 | std::uint32_t(i) << 24;
            }
    // Per component value (unclamped, see kCarrySlack): the level (v + 8) / 17 of the
    // clamped value, already placed at its position in the table index.
    constexpr int kSlack = mFloydSteinberg::kCarrySlack;
    std::array<int, 256 + 2 * kSlack> levelR, levelG, levelB;
    for (int v = -kSlack; v < 256 + kSlack; ++v) {
        const int q = (mMath::Clamp255(v) + 8) / 17;
        levelR[v + kSlack] = q * 256;
        levelG[v + kSlack] = q * 16;
        levelB[v + kSlack] = q;
    }

    std::uint8_t* ids = InitializePalID(DIB.Width(), DIB.Height(), bpp);
    const std::int64_t stride = PalIDStride();
    auto quantise = [&](mFloydSteinberg::Lanes v, std::uint32_t) {
        using namespace mFloydSteinberg;
        const std::uint32_t t = table[levelR[Lane(v, 2) + kSlack] + levelG[Lane(v, 1) + kSlack] +
                                      levelB[Lane(v, 0) + kSlack]];
        const int i = int(t >> 24);
        const Lanes e = SubLanes(ClampLanes(v), LanesFromBytes(t & 0x00FFFFFF));
        // The shares are formed while the test runs and masked after: the share of 0 is 0.
        const Lanes keep = AbsSum3Above(e, 3);
        const Shares s = SharesOf(e);
        return Quantised{i,
                         cells[i],
                         {AndLanes(s.s7, keep), AndLanes(s.s5, keep), AndLanes(s.s1, keep),
                          AndLanes(s.s3, keep)}};
    };
    mFloydSteinberg::Walk(Diffuse, DIB, ids, stride, bpp, quantise,
                          [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}
