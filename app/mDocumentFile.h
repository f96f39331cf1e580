// mDocumentFile: the File menu's Open and Save as on a document, without the dialogs.
//
// Open reads a file as the Open command does (mImageFile::LoadImageFile, then the picture into
// the working image, the palette and indices with it) and the document takes the depth the
// load gives. A photo whose metadata says it was stored turned (EXIF orientation 2..8) is
// stood upright, unless the options keep it as stored; the document keeps the file's
// metadata (EXIF, XMP, ICC profile, resolution) for Save.
//
// Save writes by the name's extension (or the type given), as Save as writes the type chosen,
// with the writer the format table names (io/mFormats):
//
//   BMP               cDIBSave at the document depth (a palette document stays 1, 4 or 8 bits)
//   GIF               the codec bridge (a palette document keeps its palette)
//   JPEG              at the given JPEG quality (a photo only turned since it was opened: its
//                     own coefficients turned, mLosslessJpeg)
//   PNG               a palette document as a palette PNG
//   TIFF              compressed losslessly (a palette document as a palette TIFF)
//   WebP              lossy at the JPEG quality, lossless at 100
//   AVIF              lossy at the JPEG quality
//
// Every type but BMP and GIF gets the document's metadata, with the orientation upright and
// the pixel sizes those written. Both report failures with a reason and never leave a
// half-changed document or file.
#pragma once

#include "app/cDocument.h"
#include "io/mImageFile.h"

#include <cstdint>
#include <string>

namespace mDocumentFile {

constexpr int kDefaultJPEGQuality = 90;

// A format Save writes (mFormats::Writable), or Unknown for none.
using FileType = mFileBytes::Kind;

// The type Save writes for this name, by any of a written format's extensions ignoring case;
// Unknown when there is none.
FileType SaveTypeFor(const std::string& sFilename);
// The extensions Save writes, for messages: ".bmp, .gif, .jpg, ... or .avif".
std::string SaveExtensions();

struct cOpenOptions {
    bool KeepOrientation = false; // open as stored, ignoring the EXIF orientation
    // An animation's frames into Doc.Animation, from the bytes the load read (the window's
    // player), so the file is read once.
    bool KeepFrames = false;
    // A viewer of the rows as they are decoded (io/cDecodeProgress), on another thread.
    cDecodeProgress* Shown = nullptr;
};

// What Open found, for those who report it (pixmoor-cli's --info and its notices).
struct cOpenReport {
    mFileBytes::Kind Kind = mFileBytes::Kind::Unknown;
    std::uint64_t FileSize = 0;
    int Orientation = 0; // the file's EXIF orientation, 0 when it gives none
    bool TransparencyFlattened = false;
    bool LaterImagesDropped = false;
    // Set on a failure for want of memory: what the picture needs (mPixelLimit::NotEnoughMemory).
    std::uint64_t NeededMemory = 0;
};

// False, the document as it was, when the file gives no picture; Error then holds the reason.
bool Open(cDocument& Doc, const std::string& sFilename, std::string& Error,
          const cOpenOptions& Options = {}, cOpenReport* Report = nullptr);
// The same from a file's bytes in memory (standard input); sFilename may be empty.
bool OpenData(cDocument& Doc, const std::uint8_t* Data, std::size_t Size,
              const std::string& sFilename, std::string& Error, const cOpenOptions& Options = {},
              cOpenReport* Report = nullptr);

// False, with a reason, when nothing was written; an existing file is then left as it was.
bool Save(const cDocument& Doc, const std::string& sFilename, int JPEGQuality, std::string& Error);
// The same with the type given (the name's extension is then not consulted).
bool Save(const cDocument& Doc, const std::string& sFilename, FileType Type, int JPEGQuality,
          std::string& Error);

} // namespace mDocumentFile
