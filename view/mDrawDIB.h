// mDrawDIB: drawing a cDIB with a QPainter, and the picture as it leaves the program.
//
// The pixel buffer is wrapped, not copied: a Format_RGB32 QImage over the bottom-up rows,
// drawn through a vertical flip, so a paint touches only the pixels it shows. Stretching
// samples the nearest pixel as cDIB::Stretch does (whole-pixel blocks when zooming in, point
// sampling when shrinking), gathering only the part the painter draws, so no memory follows
// the zoom. Source rectangles are in device coordinates (rows from the top); the part of a
// source rectangle outside the image is not drawn.
//
// Pictures that leave the program (clipboard, grabs) are copies made opaque: the buffer's
// fourth byte is 0, which ARGB targets would take as transparent.
#pragma once

#include "color/cIccTransform.h"
#include "image/cDIB.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

class QPainter;
class QRect;

namespace mDrawDIB {

// The buffer as a QImage, memory row 0 first (the picture upside down); no copy.
QImage Wrap(const cDIB& DIB);
// Draws the source rectangle (device coordinates) of DIB scaled onto the destination
// rectangle of the painter; through Colours (when not null) the samples drawn are converted,
// which for a picture drawn smaller costs less than converting the picture.
void Stretch(const cDIB& DIB, QPainter& Painter, const QRect& Dst, const QRect& Src,
             const cIccTransform* Colours = nullptr);
// The whole picture, one pixel per pixel, with its top-left at TopLeft; nothing without one.
void Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft);
// The same through a colour transform (null or identity: as stored), converted as it is
// drawn: for small pictures (thumbnails, previews).
void Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft, const cIccTransform* Colours);
// From here Painter draws in device pixels (at a device pixel ratio above 1 too): a point q
// lands on the device at q plus the device point of the logical point Origin, rounded to a
// whole device pixel, so pictures stay exact at fractional ratios.
void InDevicePixels(QPainter& Painter, QPointF Origin = {});
// Where no picture is shown: the colour of the desktop's application workspace.
QColor WorkspaceColor();
// An opaque copy, rows from the top, through Colours when not null; a null image when DIB has
// none.
QImage ToQImage(const cDIB& DIB, const cIccTransform* Colours = nullptr);
// DIB becomes a copy of Image (made opaque, any alpha dropped); false and DIB unchanged
// when Image is null or the memory can't be had.
bool FromQImage(cDIB& DIB, const QImage& Image);
// Puts an opaque copy of the image on the clipboard, its stored values carrying the picture's
// ICC profile (Icc, none for sRGB) where the target takes one; nothing without an image.
void CopyToClipboard(const cDIB& DIB, const std::vector<std::uint8_t>& Icc = {});

} // namespace mDrawDIB
