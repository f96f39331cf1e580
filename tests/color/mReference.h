// Slow references for the colour reductions, written step by step from the algorithms, and
// the helpers the colour tests share: random pictures and an event recorder.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "tests/cEventRecorder.h"
#include "tests/mTestFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mReference {

// Nearest entry by a plain search over the first n entries (n = 2, 16 or 256 by Count).
int Nearest(const cDIBPal& pal, int r, int g, int b);

// The octree of CreateOptimal with its node table, lists and record exchanges.
void CreateOptimal(cDIBPal& pal, const cDIB& dib, int palSize, int nLevels, float rWeight,
                   float gWeight, float bWeight);

// The reductions, on the pixels themselves, storing indices one by one with SetIndex.
void DitherToColorPalette(cDIB& dib, const cDIBPal& pal, bool diffuse, cDIBDither& ids,
                          std::vector<int>& events);
void DitherToGreyPalette(cDIB& dib, int palCount, bool diffuse, cDIBDither& ids,
                         std::vector<int>& events);
void DitherToBlackAndWhite(cDIB& dib, int palWeight, cDIBDither& ids, std::vector<int>& events);
std::int32_t CountColors(const cDIB& dib);

} // namespace mReference

namespace mTestPictures {

enum class Kind { Noise, FewColours, Smooth, Flat };

// A deterministic picture of the given kind; the reserved byte is 0.
void Make(cDIB& dib, int w, int h, Kind kind, std::uint32_t seed);
void Copy(cDIB& dst, const cDIB& src);
using mTestFiles::SamePixels;
std::string Describe(int w, int h, Kind kind);

// The awkward sizes every optimised path is compared on.
const std::vector<std::pair<int, int>>& Sizes();
const std::vector<Kind>& Kinds();

} // namespace mTestPictures
