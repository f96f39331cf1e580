// The quick sample palettes: the whole picture drawn into 4 x 4 or 16 x 16 pixels.
#include "image/cDIB.h"
#include "image/cDIBPal.h"

#include <cstring>

namespace {

void SamplePalette(cDIBPal& pal, const cDIB& dib, int side) {
    cDIB sample;
    sample.Create(side, side, 0);
    sample.LoadDIBBlt(dib);
    std::memcpy(pal.InitializePalette(side * side), sample.lpBits(),
                static_cast<std::size_t>(sample.Size()));
    pal.RebuildLookup();
}

} // namespace

void cDIBPal::CreateFastOptimal_016(const cDIB& DIB) {
    SamplePalette(*this, DIB, 4);
}

void cDIBPal::CreateFastOptimal_256(const cDIB& DIB) {
    SamplePalette(*this, DIB, 16);
}
