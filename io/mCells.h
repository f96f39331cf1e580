// mCells: decoded samples into the working image's cells (blue, green, red, reserved 0).
//
// Every reader composes transparency the same way, onto black: c * a / 255 to the nearest
// (never a tie). Samples deeper than 8 bits are rounded to 8: v * 255 / max to the nearest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mCells {

inline std::uint8_t Compose(int c, int a) {
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

// Blue, green, red, alpha cells of a w x h picture in place: alpha composed onto black when
// `alpha`, and the fourth byte made 0 either way. Runs on every core. True when some pixel
// was not opaque.
bool FromBGRA(std::uint8_t* cells, int w, int h, bool alpha);
// The same for n cells in a run, on the calling thread.
bool RunFromBGRA(std::uint8_t* cells, std::size_t n, bool alpha);

// The rows of w x h cells in reverse order, in place (a top-down picture into bottom-up
// cells), on every core.
void FlipRows(std::uint8_t* cells, int w, int h);

// A top-down picture of w x h blue, green, red, alpha pixels (rows `stride` bytes apart) into
// the cells of its upright picture, turned as the EXIF orientation 1..8 says (5 to 8 swap the
// sides), alpha composed when `alpha`. Runs on every core; true when some pixel was not opaque.
bool PlaceBGRA(const std::uint8_t* src, std::size_t stride, int w, int h, int orientation,
               bool alpha, std::uint8_t* cells);
// The upright size of a w x h picture stored at an EXIF orientation.
inline bool SwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// One row of w pixels of red, green, blue (and alpha when channels is 4) into cells; true
// when some pixel was not opaque.
bool RowFromRGB8(const std::uint8_t* src, int channels, int w, std::uint8_t* cells);
// The same from samples of `bits` bits (9 to 16) in 16-bit words.
bool RowFromRGB16(const std::uint16_t* src, int channels, int bits, int w, std::uint8_t* cells);

} // namespace mCells
