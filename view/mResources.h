// mResources: the pictures the program carries, compiled in from resources/ (view.qrc).
//
// Bitmaps keep their resource names, sizes, image counts and order: "BITMAP_TBQUICK" is 21
// images of 16 x 16 side by side, "BITMAP_TBUNDOREDO" 2, magenta (255, 0, 255) marking
// transparent pixels. The cursors are 32 x 32 with their hot spots:
//
//   "CURSOR_HANDOVER"   open hand    (4, 1)
//   "CURSOR_HANDCATCH"  closed hand  (4, 1)
//   "CURSOR_PICKCOLOR"  eyedropper   (9, 23)
#pragma once

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>

namespace mResources {

inline constexpr const char* kTbQuick = "BITMAP_TBQUICK";
inline constexpr const char* kTbUndoRedo = "BITMAP_TBUNDOREDO";
inline constexpr const char* kHandOver = "CURSOR_HANDOVER";
inline constexpr const char* kHandCatch = "CURSOR_HANDCATCH";
inline constexpr const char* kPickColor = "CURSOR_PICKCOLOR";
// The strips' transparent colour.
inline const QColor kMaskColor{255, 0, 255};

// A bitmap by its resource name; a null image for an unknown name.
QImage Bitmap(const char* Name);
// A cursor by its resource name; the arrow for an unknown name.
QCursor Cursor(const char* Name);
// The hot spot of a cursor resource, (0, 0) for an unknown name.
QPoint HotSpot(const char* Name);

} // namespace mResources
