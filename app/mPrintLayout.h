// mPrintLayout: where the Print command puts the picture on the page.
//
// All sizes are printer device pixels. One-to-one printing (a printer dot per image pixel)
// is chosen when "Fit to page" is off and the picture fits at its own size; otherwise the
// picture is fitted to the page, enlarged or shrunk, keeping its aspect ratio:
//
//   +---------- PW ----------+      640 x 480 on 4800 x 6600, centred:
//   |                        |        one-to-one at (2080, 3060)
//   |     (x, y) +-----+     PH     the same fitted: 4800 x 3600 at (0, 1500)
//   |            |     | h   |
//   |            +-----+     |      "Center image" off: the top-left corner, (0, 0)
//   |               w        |
//   +------------------------+
#pragma once

#include "image/cDIB.h"

namespace mPrintLayout {

struct Placement {
    int x = 0, y = 0, Width = 0, Height = 0;
    bool OneToOne = false;
};

// The placement of Image on a printable page of PageWidth x PageHeight device pixels.
Placement Place(const cDIB& Image, int PageWidth, int PageHeight, bool Center, bool FitToPage);

} // namespace mPrintLayout
