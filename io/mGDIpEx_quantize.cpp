// The colour reduction for writing true-colour images as GIF: the program's own optimal
// palette of the whole picture, and Floyd-Steinberg diffusion to it.
#include "io/mGDIpEx_codecs.h"

bool mGDIpEx::QuantizeTo8Bits(const cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither) {
    Pal.CreateOptimal(DIB, 256, 8, 1, 1, 1);
    // The reduction rewrites pixels; the document's own stay as they are.
    cDIB copy;
    if (!copy.CopyFrom(DIB)) return false;
    return Dither.DitherToColorPalette(copy, Pal, true);
}
