// mHSL: conversions between RGB bytes and the HSL triple the colour filters work with.
//
// H counts sextants of the colour circle: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue,
// 5 magenta. RGBToHSL gives -1 <= H < 5 (hues between magenta and red come out negative);
// HSLToRGB takes -1 to 5, where -1 and 5 are both magenta. S and L lie in 0 to 1; when S is 0,
// H is 0. Every named value is a float rounded when stored; the expressions that feed it are
// evaluated in double, so results come out the same to the bit on every build.
#pragma once

#include <cstdint>

namespace mHSL {

void RGBToHSL(std::uint8_t R, std::uint8_t G, std::uint8_t B, float& H, float& S, float& L);

// Outside the ranges above a channel would leave 0..255; it is clamped there.
void HSLToRGB(float H, float S, float L, std::uint8_t& R, std::uint8_t& G, std::uint8_t& B);

float MaxOf3(float a, float b, float c);
float MinOf3(float a, float b, float c);

// A hue on the 0..240 scale to -40..200 (above 200 it wraps to negative); divided by 40 it
// is a Colorize hue.
int HueFrom240(int v);

} // namespace mHSL
