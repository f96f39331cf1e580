// mDrawDIB: drawing a cDIB with a QPainter, without copying its pixels.
//
// The bottom-up buffer is wrapped as a QImage (memory row 0 first) and drawn through a
// vertical flip, so memory row 0 lands at the bottom.
#pragma once

#include <QColor>
#include <QPoint>

class cDIB;
class QPainter;

namespace mDrawDIB {

// The whole picture, one pixel per pixel, with its top-left at TopLeft; nothing without one.
void Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft);

// Where no picture is shown: the colour of the desktop's application workspace.
QColor WorkspaceColor();

} // namespace mDrawDIB
