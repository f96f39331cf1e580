// cDIBFilter: every pixel filter of the program, each a method that changes a cDIB in place.
//
// Shared frame: without an image a method returns false at once and raises no event.
// Otherwise it visits memory rows from 0 upward, raises Progress after each row (the value is
// the row as a rule; each family's file gives its exact sequence) and ProgressEnd once at the
// end. Filters read and write blue, green and red only; the reserved byte never changes.
// Filters whose output depends on neighbours read the picture as it was without a copy of
// it: the window filters rewrite it in place through mRowWindow (copies of the few original
// rows still to be read), Diffuse as its family file says.
//
// Work may run in row bands on several threads; pixels and events are always those of the
// sequential order. A method returns false, touching nothing and raising nothing, for a
// parameter that would make its formula meaningless (a zero divisor, a step that never ends).
//
// Families: cDIBFilter_point.cpp, cDIBFilter_neighbourhood.cpp, cDIBFilter_rank.cpp,
// cDIBFilter_spatial.cpp and cDIBFilter_random.cpp (Noise, Diffuse).
#pragma once

#include "image/cDIB.h"
#include "image/cProgressListener.h"

#include <cstdint>

class cDIBFilter : public cProgressSource {
  public:
    // Point filters.
    bool Negative(cDIB& DIB);
    bool Greys(cDIB& DIB);
    // Hue is clamped to -1..5, Saturation and Luminosity to 0..1 (NaN to the lower end).
    bool Colorize(cDIB& DIB, float Hue, float Saturation, float Luminosity);
    bool Saturation(cDIB& DIB, int Level);
    bool Contrast(cDIB& DIB, int Level);
    bool ShiftRGB(cDIB& DIB, int RInc, int GInc, int BInc);
    bool ReplaceHS(cDIB& DIB, std::uint32_t ColorFrom, std::uint32_t ColorTo, int Tolerance,
                   int HTolerance, int STolerance);
    bool ReplaceL(cDIB& DIB, std::uint32_t ColorFrom, std::uint32_t ColorTo, int Tolerance,
                  int LTolerance);
    bool Shift(cDIB& DIB, std::uint32_t ColorFrom, int Inc, int Tolerance);

    // Neighbourhood filters.
    bool Blur(cDIB& DIB, int Level);
    bool Soften(cDIB& DIB, int Level);
    bool Sharpen(cDIB& DIB, int Level);
    bool Emboss(cDIB& DIB, int Level, bool ConnectMargins);
    bool Engrave(cDIB& DIB, int Level, bool ConnectMargins);
    bool Relieve(cDIB& DIB, int Level);
    bool Contour(cDIB& DIB);
    bool Outline(cDIB& DIB, int Level, int Shift);

    // Rank and noise-removal filters.
    bool RankFilterMinimum(cDIB& DIB);
    bool RankFilterMaximum(cDIB& DIB);
    bool Despeckle(cDIB& DIB);
    bool DespeckleMore(cDIB& DIB);
    bool SaltAndPepperRemoval(cDIB& DIB, int Threshold);

    // Spatial and texture filters.
    bool Noise(cDIB& DIB, int Level, int xyStep);
    bool Diffuse(cDIB& DIB, int xRange, int yRange, int DiffuseStep);
    bool Pixelize(cDIB& DIB, int PixelSize);
    bool Scanlines(cDIB& DIB, int BlackLevel, int WhiteLevel);
    bool Texturize(cDIB& DIB, const cDIB& TextureDIB);
};
