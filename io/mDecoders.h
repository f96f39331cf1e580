// mDecoders: one decoder per format over a file's bytes, each filling a cDecodeTarget.
//
// A decoder returns true only when it produced the whole picture; on false the reason is
// in Error and the caller ends the target with Finish(false). Sizes are checked against
// mPixelLimit before anything is allocated.
#pragma once

#include "io/cByteSource.h"
#include "io/cDecodeTarget.h"
#include "io/cInputFile.h"
#include "io/mFileBytes.h"
#include "io/mMetadata.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mDecoders {

bool BMP(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same from an open file: true-colour rows are read in pieces straight into the picture,
// with no copy of the whole file in memory; a palette file is read whole first.
bool BMPFile(const cInputFile& File, cDecodeTarget& Target, std::string& Error);
bool GIF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
bool JPEG(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same taking the bytes in pieces (from the open file: no copy of it in memory); metadata
// comes with the picture (cDecodeTarget::Metadata).
bool JPEGFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error);

// A JPEG's size and colour components as its frame header gives them, and the metadata of the
// segments before the first scan (orientation, ICC profile), nothing decoded: what a caller
// needs to lay it out. False, with a reason, for a damaged file.
struct cFrame {
    int Width = 0, Height = 0, Components = 0;
    mMetadata::cMetadata Metadata;
};
bool JPEGFrame(const cByteSource& Bytes, cFrame& Frame, std::string& Error);
bool PNG(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same taking the bytes as it needs them (from the open file: no copy of it in memory).
// Metadata comes with the picture (cDecodeTarget::Metadata).
bool PNGFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error);
// libpng alone, for every PNG; PNG uses it for what its own plain road doesn't take.
bool PNGWithLibpng(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                   std::string& Error);
bool TIFF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same taking the bytes in pieces (from the open file: no copy of it in memory).
bool TIFFFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error);
bool WEBP(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same taking the bytes in pieces (from the open file: no copy of it in memory, but for an
// animation's).
bool WEBPFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error);
// Whether the first bytes of a WebP file (the RIFF header and its VP8X chunk) say it is an
// animation; false when they say nothing.
bool WEBPAnimated(const std::uint8_t* head, std::size_t size);
bool AVIF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
bool HEIF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same reading the open file as libheif needs it (no copy of it in memory); metadata comes
// with the picture.
bool HEIFFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error);
bool JXL(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target, std::string& Error);
// The same taking the bytes in pieces as libjxl asks for them (from the open file: no copy of it
// in memory); metadata comes with the picture.
bool JXLFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error);
// Whether the first bytes of a JPEG XL file hold its header and it says animation; false when
// they say nothing (or libjxl can't be loaded).
bool JXLAnimated(const std::uint8_t* head, std::size_t size);

// The decoder of `kind`; false ("not a picture file") for Unknown.
bool ByKind(mFileBytes::Kind kind, const std::uint8_t* data, std::size_t size,
            cDecodeTarget& Target, std::string& Error);

// Ends the target after a decoder that returned Decoded (cDecodeTarget::Finish): the depth,
// or 0 with Error set.
int Complete(bool Decoded, cDecodeTarget& Target, std::string& Error);

// Runs ByKind and Complete.
int Decode(mFileBytes::Kind kind, const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
           std::string& Error);

} // namespace mDecoders
