// mEdge: the one-pixel 3D edges of the flat controls, drawn inside a rectangle.
//
//   raised: highlight along the top and left, shadow along the bottom and right
//   sunken: shadow along the top and left, highlight along the bottom and right
#pragma once

#include "view/cRect.h"

#include <QPainter>
#include <QPalette>

namespace mEdge {

inline void TwoTone(QPainter& p, const cRect& r, const QBrush& topLeft, const QBrush& bottomRight) {
    if (r.IsEmpty()) return;
    p.fillRect(r.left, r.top, r.Width(), 1, topLeft);
    p.fillRect(r.left, r.top, 1, r.Height(), topLeft);
    p.fillRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
    p.fillRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
}

// A one-pixel border inside r, in one brush.
inline void Border(QPainter& p, const cRect& r, const QBrush& brush) {
    TwoTone(p, r, brush, brush);
}

inline void Raised(QPainter& p, const cRect& r, const QPalette& pal) {
    TwoTone(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
}

inline void Sunken(QPainter& p, const cRect& r, const QPalette& pal) {
    TwoTone(p, r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

} // namespace mEdge
