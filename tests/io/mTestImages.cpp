/*
 * Builds repeatable documents for the codec tests: seeded noise, seeded palette pictures and
 * smooth ramps. Each maker fills the document's DIB and then sets bpp to match; the palette maker
 * also keeps Pal, Dither and DIB in step, so an index looked up in the palette gives the colour in
 * the image.
 */
#include "mTestImages.h"

#include <gtest/gtest.h>

#include <random>

namespace mTestImages {

const std::vector<std::pair<int, int>>& Sizes() {
    static const std::vector<std::pair<int, int>> sizes = {{1, 1},   {2, 5},   {3, 3},
                                                           {47, 13}, {37, 23}, {300, 7}};
    return sizes;
}

void MakeTrueColour(cTestDocument& doc, int w, int h, std::uint32_t seed) {
    mTestFiles::RandomTrueColour(doc.DIB, w, h, seed);
    doc.bpp = 24;
}

void MakePalette(cTestDocument& doc, int w, int h, int bpp, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const int n = 1 << bpp;
    std::uint8_t* e = doc.Pal.InitializePalette(n);
    // Entries are four bytes each; the fourth stays 0 and draws nothing from rng.
    for (int i = 0; i < 4 * n; ++i) e[i] = (i % 4 == 3) ? 0 : std::uint8_t(rng());
    doc.Dither.InitializePalID(w, h, bpp);
    doc.DIB.Create(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = int(rng() % n);
            doc.Dither.SetIndex(x, y, v);
            doc.DIB.Row(y)[x] = e[4 * v] | e[4 * v + 1] << 8 | e[4 * v + 2] << 16;
        }
    doc.bpp = bpp;
}

} // namespace mTestImages

void mTestImages::MakeSmooth(cTestDocument& doc, int w, int h) {
    doc.DIB.Create(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t r = 40 + 200 * x / std::max(w, 200),
                                g = 60 + 150 * y / std::max(h, 150);
            // The lower bounds keep small pictures gentle: at w = 100, red only climbs from 40 to
            // 139.
            const std::uint32_t b = 100 + 100 * (x + y) / std::max(w + h, 100);
            doc.DIB.Row(y)[x] = b | g << 8 | r << 16;
        }
    doc.bpp = 24;
}
