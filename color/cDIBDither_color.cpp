// DitherToColorPalette: nearest colours through a 16 x 16 x 16 table, Floyd-Steinberg optional.
#include "color/mFloydSteinberg.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"

#include <array>
#include <cstdlib>

bool cDIBDither::DitherToColorPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse) {
    const int bpp = mDitherRow::DepthFor(Pal.Count());
    if (!DIB.hDIB() || bpp == 0) return false;

    // Entries as cells and as components; the table only ever names entries below Count.
    std::array<std::uint32_t, 256> cells{};
    std::array<int, 256> palR{}, palG{}, palB{};
    const std::uint8_t* e = Pal.PalettePtr();
    for (int i = 0; i < Pal.Count(); ++i) {
        cells[i] = e[i * 4] | (e[i * 4 + 1] << 8) | (e[i * 4 + 2] << 16) |
                   (std::uint32_t{e[i * 4 + 3]} << 24);
        palR[i] = e[i * 4 + 2];
        palG[i] = e[i * 4 + 1];
        palB[i] = e[i * 4];
    }
    // table[16 * 16 * qr + 16 * qg + qb] = entry nearest to (17 qr, 17 qg, 17 qb).
    std::array<std::uint8_t, 4096> table;
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b)
                table[r * 256 + g * 16 + b] =
                    static_cast<std::uint8_t>(Pal.GetNearestPaletteIndex(17 * r, 17 * g, 17 * b));
    // Level (v + 8) / 17, already placed at its position in the table index.
    std::array<int, 256> levelR, levelG, levelB;
    for (int v = 0; v < 256; ++v) {
        const int q = (v + 8) / 17;
        levelR[v] = q * 256;
        levelG[v] = q * 16;
        levelB[v] = q;
    }

    std::uint8_t* ids = InitializePalID(DIB.Width(), DIB.Height(), bpp);
    const std::int64_t stride = PalIDStride();
    auto quantise = [&](int r, int g, int b, std::uint32_t) {
        const int i = table[levelR[r] + levelG[g] + levelB[b]];
        const int er = r - palR[i], eg = g - palG[i], eb = b - palB[i];
        return mFloydSteinberg::Quantised{
            i, cells[i], er, eg, eb, std::abs(er) + std::abs(eg) + std::abs(eb) > 3};
    };
    auto rowDone = [this](int y) { RaiseProgress(y); };
    if (Diffuse)
        mFloydSteinberg::Diffuse(DIB, ids, stride, bpp, quantise, rowDone);
    else
        mFloydSteinberg::Plain(DIB, ids, stride, bpp, quantise, rowDone);
    RaiseProgressEnd();
    return true;
}
