// mGDIpEx: the codec bridge. Decodes PNG and TIFF (and every previewed format), encodes the
// working image as GIF, JPEG, PNG, TIFF, WebP or AVIF, resamples a cDIB, and names encoders by MIME
// type. BMP files are written by cDIBSave, not here.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/cPicture.h"
#include "io/mMetadata.h"

#include <string>

namespace mGDIpEx {

// Save format codes of SaveDIBGDIp.
enum Format { kGIF = 0, kJPEG = 1, kPNG = 2, kTIFF = 3, kWEBP = 4, kAVIF = 5 };

// Decodes any format that Open reads into a 32-bit picture (transparent areas composed onto
// transparent black). False, with a reason, for a missing, damaged or oversized file.
bool LoadPictureGDIp(const std::string& sFilename, cPicture& Picture, std::string& Error);

// Writes DIB through the encoder of Format (JPEGQuality is WebP's and AVIF's quality too); the
// old file is replaced only once the new one is complete. A palette document (bpp 1, 4 or 8,
// with Pal and Dither describing it) is written to GIF, PNG and TIFF with its own palette and
// indices. Every format but GIF gets Meta when it is given (see mMetadata::Write). False, with a
// reason, when nothing was written.
bool SaveDIBGDIp(const cDIB& DIB, const std::string& sFilename, int Format, int JPEGQuality,
                 int TIFFColorDepth, int TIFFCompression, const cDIBPal* Pal,
                 const cDIBDither* Dither, int bpp, std::string& Error,
                 const mMetadata::cMetadata* Meta = nullptr);

// Replaces DIB by itself resampled to NewWidth x NewHeight: bicubic with a prefilter when
// shrinking if Resample, else nearest pixel by centre sampling. False without an image or
// when the new image can't be made (DIB then unchanged).
bool ResizeDIB(cDIB& DIB, int NewWidth, int NewHeight, bool Resample);

// 1-based position of the encoder whose MIME type equals MimeType ignoring case, -1 if none.
int GetEncoderClsid(const std::string& MimeType);

} // namespace mGDIpEx
