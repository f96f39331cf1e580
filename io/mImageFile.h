// mImageFile: opening a picture file as the Open command does.
//
// The loader is chosen by the file's signature: BMP, GIF and JPEG go to the palette-keeping
// picture loader (palette pictures keep their colour table and indices), PNG and TIFF to the
// codec bridge. Only when the content says nothing does the name decide.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/cPicture.h"

#include <string>

namespace mImageFile {

// False, with a reason, when no picture could be had; Picture is then left empty.
bool LoadImageFile(const std::string& sFilename, cPicture& Picture, std::string& Error);

// The same load straight into a document's parts: what LoadImageFile followed by
// DIB.CreateFromStdPicture(Picture, Pal, Dither) gives, but a true-colour file is decoded
// into DIB's own memory with no picture in between (the fast road for large files). The
// depth (1, 4, 8 or 24), or 0 with a reason, DIB then holding no image; pass fresh objects
// and take them over on success to keep the old document on a failure.
int LoadImageFile(const std::string& sFilename, cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither,
                  std::string& Error);

} // namespace mImageFile
