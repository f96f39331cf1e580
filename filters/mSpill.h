// mSpill: Contrast's second pass over a row, with its rule for channels pushed out of range.
//
// Each cell's blue, green and red go through the table t (entries may lie outside 0..255);
// then, while any of the three lies outside 0..255, one round of the rule runs:
//   all three < 1 -> all 0;  all three > 254 -> all 255;
//   then for blue, green, red in turn: a channel c < 0 adds c / 2 (truncated) to the two
//   others and becomes 0; c > 255 adds (c - 255) / 2 to them and becomes 255.
// The reserved byte is kept. Entries of t must lie within -2^24 .. 2^24.
#pragma once

#include <cstdint>

namespace mSpill {

void MapRow(std::uint32_t* row, int w, const int* t);

// For tests: MapRow with the wide (AVX2) lanes, where the processor has them, or the portable
// ones.
void MapRowLanes(std::uint32_t* row, int w, const int* t, bool wide);

} // namespace mSpill
