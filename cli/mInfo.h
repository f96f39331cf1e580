// mInfo: pixmoor-cli --info, the Properties figures of each input and what its file says,
// one "key: value" a line:
//
//   file: photo.jpg
//   width: 100            (as opened: upright unless --keep-orientation)
//   height: 100
//   depth: 24
//   palette: None
//   colors: 1234
//   bmpsize: 30054
//   orientation: 6        (the file's EXIF orientation; 1 when it gives none)
//   resolution: 300x300   (dots per inch; "none" when the file gives none)
//   format: jpeg          (by the content: bmp, gif, jpeg, png, tiff, webp, avif, heif, jxl)
//
// Inputs are separated by an empty line. With --json each input is one JSON object on a line
// of its own, with the same keys and filesize (bytes);
// resolution is then [x, y] or null. An input that can't be loaded is reported on standard
// error and the others still come; the exit code is then the load failure's.
#pragma once

#include "mCommandLine.h"

namespace mInfo {

int Run(const mCommandLine::cRequest& Request);

} // namespace mInfo
