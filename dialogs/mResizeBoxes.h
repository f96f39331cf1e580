// mResizeBoxes: the numbers behind the resize dialog's boxes, without the boxes.
//
//   BoxValue("320")  -> 320     the leading digits of a box; empty or no digits -> 0
//   Proportional(320, 640, 480) -> 240     the other side when the aspect ratio is kept
//   QuickFactor("50%") -> 0.5f   a listed percentage; QuickFactor(typed 250) -> 2.0f
//   Scaled(801, 0.5f) -> 400     a side at a percentage, halves to even
//
// Sides are held in 64 bits, so a proportional side that no 16-bit box could hold (a 10 x 4000
// picture whose width is typed as 100 gives 40000) is written as it is; the dialog's OK then
// judges it by mGeometry::ResizeAllowed like any other size (100 x 40000 is 4,000,000 pixels,
// allowed; typed 101 it is refused).
#pragma once

#include <cstdint>
#include <string_view>

namespace mResizeBoxes {

// The largest percentage the quick box takes; a typed value above it becomes this.
constexpr int kMaxQuickPercent = 200;

// Leading decimal digits of Text; saturates at INT64_MAX / 16 so that no later product wraps.
std::int64_t BoxValue(std::string_view Text);

// Value / From x To, rounded to the nearest integer, halves to even. From > 0.
std::int64_t Proportional(std::int64_t Value, int From, int To);

// A listed item ("10%" ... "200%") without its last character, in single precision, / 100.
float QuickFactor(std::string_view Item);
// A typed percentage (already limited to kMaxQuickPercent) / 100, in single precision.
float QuickFactor(std::int64_t Percent);

// Side x Factor, rounded to the nearest integer, halves to even.
std::int64_t Scaled(int Side, float Factor);

} // namespace mResizeBoxes
