// mJpegRestream: a small JPEG file made of some MCU rows and columns of a scanned one-scan
// JPEG, for libjpeg to decode that part alone.
//
//   std::vector<std::uint8_t> part;
//   if (mJpegRestream::Make(scan, row0, row1, col0, col1, part, error)) ... decode part ...
//
// The part keeps the file's quantisation tables, AC tables and coefficients: each block's AC
// codes are copied bit for bit, its DC value coded again (against a DC table that has every
// size of difference) from a predictor of 0 at the start of each MCU row, which is a restart
// interval of its own. So libjpeg decodes the part's blocks to exactly the samples of the same
// blocks in the whole file, and the pixels to the same pixels wherever upsampling finds the
// same neighbours: everywhere but the part's outer MCU rows and columns, unless those are the
// picture's own edges. A lone component is written with sampling 1 x 1, which its pixels don't
// depend on.
//
//         col0        col1
//   row0  +-----------+
//         |  MCUs     |      width:  to col1's end, or the picture's right edge at the last
//   row1  +-----------+      height: to row1's end, or the picture's bottom at the last
//
// No Qt; the rows are coded on the pool.
#pragma once

#include "io/cJpegScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mJpegRestream {

// The JPEG file of MCU rows [Row0, Row1) and MCU columns [Col0, Col1) of Scan (which must lie
// within its picture). False, with a reason, when the scan's data fails before the part's end.
bool Make(const cJpegScan& Scan, int Row0, int Row1, int Col0, int Col1,
          std::vector<std::uint8_t>& File, std::string& Error);

} // namespace mJpegRestream
