// Documents for the codec tests: random pictures and palette documents of awkward sizes,
// saved and loaded the way the program does it.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "tests/mTestFiles.h"

#include <cstdint>
#include <string>
#include <vector>

struct cTestDocument {
    cDIB DIB;
    cDIBPal Pal;
    cDIBDither Dither;
    int bpp = 0;
};

namespace mTestImages {

// The awkward sizes every round trip covers.
const std::vector<std::pair<int, int>>& Sizes();

// Random pixels at 24 bits; seed makes it repeatable.
void MakeTrueColour(cTestDocument& doc, int w, int h, std::uint32_t seed);
// Random palette and indices at bpp 1, 4 or 8, the image showing them.
void MakePalette(cTestDocument& doc, int w, int h, int bpp, std::uint32_t seed);

using mTestFiles::cTempDir;
using mTestFiles::ReadAll;
using mTestFiles::WriteAll;

} // namespace mTestImages

namespace mTestImages {
// Smooth colour ramps (what lossy codecs are made for).
void MakeSmooth(cTestDocument& doc, int w, int h);
} // namespace mTestImages
