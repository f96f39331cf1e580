// mImageFile: opening a picture file as the Open command does.
//
// The loader is chosen by the file's signature: BMP, GIF and JPEG go to the palette-keeping
// picture loader (palette pictures keep their colour table and indices), PNG and TIFF to the
// codec bridge. Only when the content says nothing does the name decide.
#pragma once

#include "image/cPicture.h"

#include <string>

namespace mImageFile {

// False, with a reason, when no picture could be had; Picture is then left empty.
bool LoadImageFile(const std::string& sFilename, cPicture& Picture, std::string& Error);

} // namespace mImageFile
