// DitherToColorPalette: nearest colours through a 16 x 16 x 16 table, Floyd-Steinberg optional.
#include "color/mFloydSteinberg.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"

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
    // (17 qr, 17 qg, 17 qb) and its index in the spare lane, so one load gives both.
    // The lookup made afresh from the entries: every builder ends with the same one, and a
    // table filled in place (InitializePalette, as a picture load does) has none, or an old
    // one of the table before.
    cDIBPal lookup;
    std::copy_n(Pal.PalettePtr(), Pal.Count() * 4, lookup.InitializePalette(Pal.Count()));
    lookup.RebuildLookup();
    alignas(64) std::array<std::int16_t, 4 * 4096> table;
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b) {
                const int i = lookup.GetNearestPaletteIndex(17 * r, 17 * g, 17 * b);
                std::int16_t* entry = &table[4 * std::size_t(r * 256 + g * 16 + b)];
                entry[0] = Pal.rgbB(i);
                entry[1] = Pal.rgbG(i);
                entry[2] = Pal.rgbR(i);
                entry[3] = std::int16_t(i);
            }

    std::uint8_t* ids = InitializePalID(DIB.Width(), DIB.Height(), bpp);
    const std::int64_t stride = PalIDStride();
    // The level of each component and the table index formed in the vector register: a
    // round trip through general registers sits on the diffusion's carry chain.
    auto quantise = [&](mFloydSteinberg::Lanes v, std::uint32_t) {
        using namespace mFloydSteinberg;
        const Lanes c = ClampLanes(v);
        const Lanes entry = LoadLanes(&table[4 * std::size_t(Dot3(Levels17(c), 1, 16, 256))]);
        const int i = Lane(entry, 3);
        // The spare lane of the error is the index's: the test and the shares leave it out.
        const Lanes e = SubLanes(c, entry);
        return Quantised{i, cells[std::size_t(i)], SharesKept(e, AbsSum3Above(e, 3))};
    };
    mFloydSteinberg::Walk(Diffuse, DIB, ids, stride, bpp, quantise,
                          [this](int y) { RaiseProgress(y); });
    RaiseProgressEnd();
    return true;
}
