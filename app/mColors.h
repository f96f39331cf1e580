// mColors: the Colors menu's commands, shared by the menus and pixmoor-cli's Colors= step.
//
//   item 0 "Black and White"   1 "16 greys"    2 "256 greys"
//   item 4 "2 colors"          5 "16 colors"   6 "256 colors"   8 "True color"
//
// The check mark follows the document: its depth, and at palette depths whether the palette
// is grey. A checked item does nothing. A grey document stays grey ("16 colors" and
// "256 colors" then give greys), and "2 colors" is "Black and White". The optimal palettes
// are built from the picture drawn into at most 150 x 150 pixels.
#pragma once

#include "app/cDocument.h"
#include "image/cProgressListener.h"

namespace mColors {

enum Item {
    kBlackAndWhite = 0,
    kGreys16 = 1,
    kGreys256 = 2,
    kColors2 = 4,
    kColors16 = 5,
    kColors256 = 6,
    kTrueColor = 8
};

// The item that carries the check for doc's depth, or -1 (no picture, or no such depth).
int CheckedItem(const cDocument& doc);

// What Run did: nothing at all (no picture, no such item, or the item is checked); kept the
// pixels as they are because the rules say so ("16 colors" while "16 greys" is checked), where
// the menu still sets the check again; or changed the document.
enum eRun { kNothing = 0, kKept, kChanged };
// Runs item `index` on doc, the reduction's events going to listener.
eRun Run(cDocument& doc, int index, cProgressListener* listener);

} // namespace mColors
