// The codec bridge's encoders, one family file each (mGDIpEx_<format>.cpp). Each writes into
// a temporary file that the caller commits or discards. (The decoders are in mDecoders.)
#pragma once

#include "image/cAtomicFile.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/mMetadata.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mGDIpEx {

bool EncodeJPEG(const cDIB& DIB, int Quality, cAtomicFile& File, std::string& Error);
// 24-bit RGB, non-interlaced; with Pal and Dither a palette PNG of depth bpp (1, 4 or 8),
// Pal's first 2^bpp entries and Dither's indices. Meta's resolution goes in a pHYs chunk.
bool EncodePNG(const cDIB& DIB, const cDIBPal* Pal, const cDIBDither* Dither, int bpp,
               const mMetadata::cMetadata* Meta, cAtomicFile& File, std::string& Error);
// Deflate-compressed: 8-bit RGB with the horizontal predictor, or with Pal and Dither a
// palette TIFF of depth bpp. Meta's resolution goes in the resolution tags.
bool EncodeTIFF(const cDIB& DIB, const cDIBPal* Pal, const cDIBDither* Dither, int bpp,
                const mMetadata::cMetadata* Meta, cAtomicFile& File, std::string& Error);
// Lossy at Quality, lossless when Quality is 100.
bool EncodeWEBP(const cDIB& DIB, int Quality, cAtomicFile& File, std::string& Error);
// Lossy, 8 bits, 4:2:0, at AVIFQuantizer(Quality) and the encoder speed kAVIFSpeed (0 slowest
// to 10 fastest).
// Meta's EXIF, XMP and ICC profile go in made upright (see mMetadata::UprightBlocks).
bool EncodeAVIF(const cDIB& DIB, int Quality, const mMetadata::cMetadata* Meta, cAtomicFile& File,
                std::string& Error);
constexpr int kAVIFSpeed = 6;
// The AV1 quantizer (0 best to 63 worst) of a JPEG quality 0..100.
int AVIFQuantizer(int Quality);
// A palette image: Pal's first 2^bpp entries and the indices of Dither.
bool EncodeGIF(const cDIBPal& Pal, const cDIBDither& Dither, int bpp, cAtomicFile& File,
               std::string& Error);

// The colours of a true-colour image for GIF: at most 256 distinct colours are kept exactly
// (the table in the order they first come, memory row 0 upward); more are reduced to the
// optimal palette of 256 entries of the whole picture, Floyd-Steinberg diffused. Dither gets
// 8-bit indices of DIB's size.
// False when the working copy of the pixels can't be had.
bool QuantizeTo8Bits(const cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither);

// Memory row y of DIB as red, green, blue bytes.
void RowToRGB(const cDIB& DIB, int y, std::uint8_t* out);

} // namespace mGDIpEx
