// cRect: a rectangle as the window code lays it out, right and bottom exclusive.
//
//   (left, top) +-------+
//               |       |  width = right - left, height = bottom - top
//               +-------+ (right, bottom)   <- first pixel outside
//
// Empty when it has no area. QRect counts its right and bottom inclusively; Q() converts.
#pragma once

#include <QRect>

#include <algorithm>

struct cRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    cRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    cRect Shrunk(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    // The common part, or an empty rectangle at 0 when they do not meet.
    cRect Intersected(const cRect& o) const {
        const cRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                      std::min(bottom, o.bottom)};
        return r.IsEmpty() ? cRect{} : r;
    }
    QRect Q() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const cRect&) const = default;
};
