// mJpegTransform: turns and flips of a JPEG file done on its DCT coefficients, so nothing of
// the picture is lost (libjpeg-turbo's lossless transform).
//
// A turn is one of the eight ways to lay a picture down on its grid, named as the lossless
// transform names them (Rot90 is a quarter turn clockwise):
//
//   None   A B    FlipH  B A    FlipV  C D    Rot180  D C
//          C D           D C           A B            B A
//
//   Transpose  A C    Transverse  D B    Rot90  C A    Rot270  B D
//              B D                C A           D B            A C
//
// The coefficients move in whole MCUs (8 or 16 pixels a side). A turn that would have to
// move a partial MCU of the right or bottom edge to the left or top is not perfect: Apply
// refuses it (the -perfect rule) unless asked to trim those edge blocks away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mJpegTransform {

enum class Turn { None, FlipH, FlipV, Transpose, Transverse, Rot90, Rot180, Rot270 };

// First, then Second.
Turn Then(Turn First, Turn Second);
// What cDIB::Orientation(Rotate90, FlipH, FlipV) does: a quarter counter-clockwise, then the
// mirrors left-right and top-bottom.
Turn FromOrientation(bool Rotate90, bool FlipH, bool FlipV);
// The turn that stands a picture stored with this EXIF orientation upright (None for 0, 1
// and values outside 1..8).
Turn Upright(int ExifOrientation);

struct cHeader {
    int Width = 0, Height = 0;
    int McuWidth = 0, McuHeight = 0; // 0 when the sampling is not one the library names
};
// False with a reason when the bytes are not a JPEG the library can read.
bool ReadHeader(const std::uint8_t* Data, std::size_t Size, cHeader& Header, std::string& Error);
// Whether the turn moves no partial MCU (always false for an unknown sampling).
bool IsPerfect(const cHeader& Header, Turn T);
// The sides after the turn (and the trim, when it is not perfect).
void TurnedSize(const cHeader& Header, Turn T, bool Trim, int& Width, int& Height);

enum class Result { Done, NotPerfect, Failed };
// The turned file into Out; the markers (EXIF, ICC profile, comments, ...) are copied as they
// are. Without Trim, a turn that is not perfect gives NotPerfect and nothing.
Result Apply(const std::uint8_t* Data, std::size_t Size, Turn T, bool Trim,
             std::vector<std::uint8_t>& Out, std::string& Error);

} // namespace mJpegTransform
