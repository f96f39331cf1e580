// mDevicePixels: the screen's own pixels at a device pixel ratio above 1 (a HiDPI screen, or
// QT_SCALE_FACTOR), where Qt's widget coordinates are logical and each is Ratio device pixels.
//
// The canvas lays the picture out and draws it in device pixels, so 1:1 is one picture pixel
// per device pixel; its widgets still sit at logical places, which at a fractional ratio
// cover a device rectangle only roughly:
//
//     device  0   1   2   3   4   5   6      ratio 1.5: the device columns [2, 5) are covered
//     logical 0     1     2     3     4      by the logical columns [1, 4)
//
// Pixel art (toolbar icons, cursors) is drawn at a whole multiple of its pixels, the one
// nearest the ratio, so it stays crisp.
#pragma once

namespace mDevicePixels {

// The device coordinate of a logical one (or a length): nearest, halves to even.
int ToDevice(double Logical, double Ratio);
// The logical span [First, End) that covers the device span [DeviceFirst, DeviceEnd).
void Covering(int DeviceFirst, int DeviceEnd, double Ratio, int& First, int& End);
// The whole multiple pixel art is drawn at: the nearest to Ratio, halves up, at least 1.
int ArtScale(double Ratio);

} // namespace mDevicePixels
