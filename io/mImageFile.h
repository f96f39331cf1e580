// mImageFile: opening a picture file as the Open command does.
//
// The loader is chosen by the file's signature: BMP, GIF and JPEG go to the palette-keeping
// picture loader (palette pictures keep their colour table and indices); PNG, TIFF, WebP,
// AVIF, HEIF and JPEG XL to the codec bridge's readers, as true colour. Only when the content
// says nothing does the name decide.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/cPicture.h"
#include "io/cAnimation.h"
#include "io/cDecodeProgress.h"
#include "io/mFileBytes.h"
#include "io/mMetadata.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mImageFile {

// What a load found beside the picture.
struct cLoadInfo {
    mFileBytes::Kind Kind = mFileBytes::Kind::Unknown; // by the content
    std::uint64_t FileSize = 0;
    bool HadTransparency = false;  // composed onto black
    bool HadLaterImages = false;   // an animation: only the first image is kept
    mMetadata::cMetadata Metadata; // EXIF, XMP, ICC, resolution, orientation as stored
    // An animation's frames, ready to play from the bytes the load read, when asked for and
    // the file is one the player reads (HadLaterImages says whether it is an animation).
    std::unique_ptr<cAnimation> Animation;
    // After a load refused for want of memory (the only field set then): the bytes it needs.
    std::uint64_t NeededMemory = 0;
};

// False, with a reason, when no picture could be had; Picture is then left empty.
bool LoadImageFile(const std::string& sFilename, cPicture& Picture, std::string& Error);

// The same load straight into a document's parts: what LoadImageFile followed by
// DIB.CreateFromStdPicture(Picture, Pal, Dither) gives, but a true-colour file is decoded
// into DIB's own memory with no picture in between (the fast road for large files). The
// depth (1, 4, 8 or 24), or 0 with a reason (and Info->NeededMemory set when it is the
// memory), DIB then holding no image; pass fresh objects
// and take them over on success to keep the old document on a failure. With KeepFrames an
// animation comes back in Info->Animation, its frames read from the same bytes: a GIF, WebP,
// AVIF or JPEG XL animation is then read whole, once. Shown, when given, follows the
// true-colour cells as they are written (cDecodeProgress).
int LoadImageFile(const std::string& sFilename, cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither,
                  std::string& Error, cLoadInfo* Info = nullptr, bool KeepFrames = false,
                  cDecodeProgress* Shown = nullptr);

// The same from a file's bytes already in memory (standard input); the name, when there is
// one, decides only when the content says nothing.
int LoadImageData(const std::uint8_t* Data, std::size_t Size, const std::string& sFilename,
                  cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither, std::string& Error,
                  cLoadInfo* Info = nullptr);

} // namespace mImageFile
