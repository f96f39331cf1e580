/*
 * Converts a document to black and white, 16 or 256 greys, 16 or 256 colors or true color, and
 * tells which of these it is now. Run asks CheckedItem for the present state, stops where nothing
 * needs doing, and otherwise sets the depth, then the palette, then reworks the pixels, mostly
 * through the helpers above it.
 */
#include "app/mColors.h"

namespace mColors {
namespace {

// The progress listener of the document's reductions for the length of one command.
class cListenerScope {
  public:
    // The old listener is read in the initializer list, before the body replaces it, so the
    // destructor can put it back on whichever return Run takes.
    cListenerScope(cDIBDither& dither, cProgressListener* listener)
        : m_dither(dither), m_saved(dither.ProgressListener()) {
        dither.SetProgressListener(listener);
    }
    ~cListenerScope() { m_dither.SetProgressListener(m_saved); }

  private:
    cDIBDither& m_dither;
    cProgressListener* m_saved;
};

void BlackAndWhite(cDocument& doc) {
    doc.DIBbpp = 1;
    doc.DIBPal.CreateBlackAndWhite();
    doc.DIBDither.DitherToBlackAndWhite(doc.DIB, 16);
}

void Greys16(cDocument& doc) {
    doc.DIBbpp = 4;
    // The palette has to exist before the dithering, which takes it as its target.
    doc.DIBPal.CreateGreys_016();
    doc.DIBDither.DitherToGreyPalette(doc.DIB, doc.DIBPal, true);
}

void Greys256(cDocument& doc) {
    doc.DIBbpp = 8;
    doc.DIBPal.CreateGreys_256();
    doc.DIBDither.DitherToGreyPalette(doc.DIB, doc.DIBPal, false);
}

// The optimal palette comes from the picture drawn into at most 150 x 150 (never enlarged,
// never an empty side), then the whole picture is dithered to it.
void Optimal(cDocument& doc, int bpp, int size, float rWeight, float gWeight, float bWeight) {
    doc.DIBbpp = bpp;
    int x, y, w, h;
    doc.DIB.GetBestFitInfo(150, 150, x, y, w, h, false);
    cDIB sample;
    sample.Create(w, h, 0);
    sample.LoadDIBBlt(doc.DIB);
    // The palette is built before doc.DIB is dithered; the other way round it would come from
    // colors already reduced.
    doc.DIBPal.CreateOptimal(sample, size, 8, rWeight, gWeight, bWeight);
    doc.DIBDither.DitherToColorPalette(doc.DIB, doc.DIBPal, true);
}

} // namespace

int CheckedItem(const cDocument& doc) {
    if (!doc.HasImage()) return -1;
    const bool grey = doc.DIBPal.IsGreyScale();
    switch (doc.DIBbpp) {
    case 1:
        return grey ? kBlackAndWhite : kColors2;
    case 4:
        return grey ? kGreys16 : kColors16;
    case 8:
        return grey ? kGreys256 : kColors256;
    case 24:
        return kTrueColor;
    default:
        return -1;
    }
}

eRun Run(cDocument& doc, int index, cProgressListener* listener) {
    if (!doc.HasImage()) return kNothing;
    const int checked = CheckedItem(doc);
    if (index == checked) return kNothing;
    cListenerScope scope(doc.DIBDither, listener);
    switch (index) {
    case kBlackAndWhite:
        BlackAndWhite(doc);
        return kChanged;
    case kColors2:
        if (checked == kBlackAndWhite) return kKept;
        BlackAndWhite(doc);
        return kChanged;
    case kGreys16:
        Greys16(doc);
        return kChanged;
    case kGreys256:
        Greys256(doc);
        return kChanged;
    case kColors16:
        // Only 16 greys are kept as they are. From 256 greys the palette test below leads to
        // Greys16, while a palette with colors gets an optimal one of 16.
        if (checked == kGreys16) return kKept;
        if (doc.DIBPal.IsGreyScale())
            Greys16(doc);
        else
            Optimal(doc, 4, 16, 0.36f, 0.436f, 0.341f);
        return kChanged;
    case kColors256:
        if (checked == kGreys256) return kKept;
        if (doc.DIBPal.IsGreyScale())
            Greys256(doc);
        else
            Optimal(doc, 8, 256, 1, 1, 1);
        return kChanged;
    case kTrueColor:
        doc.DIBbpp = 24;
        doc.DIBPal.Clear();
        doc.DIBDither.DitherToTrueColor(doc.DIB);
        return kChanged;
    default:
        return kNothing;
    }
}

} // namespace mColors
