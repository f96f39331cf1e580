// mPictureLoader: the picture loader of the Open command for BMP, GIF and JPEG, which keeps
// palettes: 1-, 4- and 8-bit BMP (RLE too) and every GIF come back as palette pictures with
// their colour table and indices, everything else as 32-bit pictures.
//
// BMP: core (12-byte) and info (40, 52, 56, 108, 124-byte) headers; 1, 4, 8 bits with a
// colour table (a short table padded with black), RLE8 and RLE4 (pixels that deltas and early
// ends skip are index 0) as palette pictures; 16 bits (5-5-5 or bit fields), 24 and 32 bits
// (plain or bit fields) as 32-bit pictures; rows bottom-up or top-down.
// GIF: the first image on a canvas of the logical screen (grown to hold the frame); pixels
// outside the frame take the background index. Depth 1 for a 2-entry table, 4 up to 16
// entries, else 8 (raised if the image holds larger indices).
// JPEG: baseline, progressive, greyscale, RGB, CMYK and YCCK (Adobe's inverted CMYK), as a
// 32-bit picture. CMYK becomes R = C * K / 255 (to the nearest; never a tie) and so on.
// A file is either read whole or not at all (the picture is then empty, with a reason).
#pragma once

#include "image/cPicture.h"

#include <string>

namespace mPictureLoader {

// Loads a BMP, GIF or JPEG file, chosen by its signature.
bool LoadStdPicture(const std::string& sFilename, cPicture& Picture, std::string& Error);

// A palette picture turned into the 32-bit picture of the same pixels (no-op at 32 bits).
void ToTrueColor(cPicture& Picture);

} // namespace mPictureLoader
