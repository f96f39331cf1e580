// mZoomSteps: the zoom steps of the window, and what the status bar says about them.
//
// A step is an int: n >= 1 shows the picture n times larger (whole-pixel blocks), -n (n from
// 2 to kMaxShrink) shows it at 1/n. The steps run
//
//   1/25, 1/24, ..., 1/2, 1 (1:1), 2, 3, ..., kMaxZoom
//
// Zoom in and Zoom out move one step; from fit mode they go to the nearest step above or
// below the fitted scale.
#pragma once

#include <string>

namespace mZoomSteps {

constexpr int kMaxShrink = 25;
constexpr int kMaxZoom = 25;

// View pixels per picture pixel.
double Scale(int Step);
// The step one larger or smaller, staying at the ends.
int In(int Step);
int Out(int Step);
// The smallest step larger than Scale, and the largest smaller (Scale itself excluded).
int Above(double Scale);
int Below(double Scale);
// The zoom panel's text: "100%", "300%", "50%", "33%"; a fitted scale as its percentage
// ("57%"). Whole percents, halves to even (1/8 is "12%").
std::string Text(int Step);
std::string FitText(double Scale);

} // namespace mZoomSteps
