// mTestDocument: a document of random true-colour pixels for the tests of the command code.
#pragma once

#include "app/cDocument.h"
#include "tests/mTestFiles.h"

#include <cstdint>

namespace mTestDocument {

// W x H random pixels, repeatable by Seed, at depth Bpp with no palette: the cells are true
// colour whatever the depth says, which is what a step reads to treat it as a palette document.
inline void MakeDocument(cDocument& Doc, int W, int H, int Bpp = 24, std::uint32_t Seed = 1) {
    mTestFiles::RandomTrueColour(Doc.DIB, W, H, Seed);
    Doc.DIBbpp = Bpp;
    Doc.DIBPal.Clear();
}

} // namespace mTestDocument
