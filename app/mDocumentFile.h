// mDocumentFile: the File menu's Open and Save as on a document, without the dialogs.
//
// Open reads a file as the Open command does (mImageFile::LoadImageFile, then the picture into
// the working image, the palette and indices with it) and the document takes the depth the
// load gives. Save writes by the name's extension, as Save as writes the type chosen:
//
//   .bmp               cDIBSave at the document depth (a palette document stays 1, 4 or 8 bits)
//   .gif               the codec bridge, format 0 (a palette document keeps its palette)
//   .jpg .jpeg         format 1 at the given JPEG quality
//   .png               format 2
//   .tif .tiff         format 3, 24 bits, uncompressed
//
// Both report failures with a reason and never leave a half-changed document or file.
#pragma once

#include "app/cDocument.h"

#include <string>

namespace mDocumentFile {

constexpr int kDefaultJPEGQuality = 90;

enum class FileType { None, BMP, GIF, JPEG, PNG, TIFF };

// The type Save writes for this name, by its extension ignoring case; None when there is none.
FileType SaveTypeFor(const std::string& sFilename);

// False, the document as it was, when the file gives no picture; Error then holds the reason.
bool Open(cDocument& Doc, const std::string& sFilename, std::string& Error);

// False, with a reason, when nothing was written; an existing file is then left as it was.
bool Save(const cDocument& Doc, const std::string& sFilename, int JPEGQuality, std::string& Error);

} // namespace mDocumentFile
