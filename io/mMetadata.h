// mMetadata: what a picture file says about its picture beside the pixels (EXIF, XMP, ICC
// profile, resolution, orientation), read from one file and written into another.
//
// Format-independent: Read takes a file's bytes (any format the metadata library knows:
// JPEG, PNG, TIFF, WebP, HEIF/AVIF, JPEG XL, ...); Write puts the metadata into a file that
// a writer has just produced, before it is committed. EXIF and XMP go through exiv2; the
// resolution is also read from the JPEG JFIF header and the PNG pHYs chunk.
//
//     mMetadata::cMetadata meta;
//     mMetadata::Read(bytes, size, meta);                 // on open
//     mMetadata::UprightTurn(meta.Orientation, r, h, v);  // how to stand it upright
//     mMetadata::Write(fileBytes, meta, w, h, error);     // on save: upright, true sizes
//
// Writing sets the orientation to Meta's, which is that of the pixels written (1 once they
// were stood upright), makes the pixel sizes in EXIF and XMP those of the picture written,
// and drops the EXIF thumbnail (it shows the picture as it was).
//
// Orientation values are EXIF's:
//
//   1 as stored   2 mirrored left-right   3 turned 180   4 mirrored top-bottom
//   5 transposed  6 turn 90 clockwise to view            7 transversed
//   8 turn 90 counter-clockwise to view
#pragma once

#include "image/cDIB.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mMetadata {

enum class ResolutionUnit { None = 0, Inch = 2, Centimetre = 3 };

struct cMetadata {
    std::vector<std::uint8_t> Exif;          // a TIFF-structured EXIF block (byte order mark first)
    std::string Xmp;                         // the XMP packet
    std::vector<std::uint8_t> Icc;           // the ICC profile
    double XResolution = 0, YResolution = 0; // 0 when the file gives none
    ResolutionUnit Unit = ResolutionUnit::None;
    int Orientation = 0; // 1..8; 0 when the file gives none

    bool HasResolution() const { return XResolution > 0 && YResolution > 0; }
    bool Empty() const {
        return Exif.empty() && Xmp.empty() && Icc.empty() && !HasResolution() && Orientation == 0;
    }
};

// Sets the metadata library up, once per process (quiet; its XMP toolkit locked): every
// user of the library calls it first.
void Quieten();

// Reads what the bytes of a picture file hold; Meta is empty for a file that holds nothing
// (or that the library can't read: metadata never makes a picture fail to open).
void Read(const std::uint8_t* Data, std::size_t Size, cMetadata& Meta);

// The same from a file by its path, read by the metadata library as it needs (for formats
// whose metadata may lie anywhere in the file, TIFF).
void ReadFile(const std::string& Path, cMetadata& Meta);

// The same from blocks a codec library handed over (AVIF, HEIF and JPEG XL, which the
// metadata library doesn't read): an EXIF block (what stands before its TIFF header is
// skipped), an XMP packet and an ICC profile, each possibly empty.
void FromBlocks(const std::uint8_t* Exif, std::size_t ExifSize, const std::string& Xmp,
                const std::vector<std::uint8_t>& Icc, cMetadata& Meta);

// Writes Meta into the bytes of a picture file (JPEG, PNG, TIFF or WebP written by us), whose
// picture is Width x Height and upright: File becomes the file with it. False, with a reason
// and File as it was, when it could not be added.
bool Write(std::vector<std::uint8_t>& File, const cMetadata& Meta, int Width, int Height,
           std::string& Error);

// The EXIF block and XMP packet Write would put into a Width x Height upright picture, for
// writers that embed them themselves (AVIF); empty when there is nothing to write.
void UprightBlocks(const cMetadata& Meta, int Width, int Height, std::vector<std::uint8_t>& Exif,
                   std::string& Xmp);

// The turn and flips (as cDIB::Orientation takes them) that make a picture stored with this
// orientation upright; false for 0, 1 and values outside 1..8.
bool UprightTurn(int Orientation, bool& Rotate90, bool& FlipH, bool& FlipV);

// The pixel resolution in dots per inch (0 when there is none or it has no unit).
double DotsPerInch(double Resolution, ResolutionUnit Unit);

} // namespace mMetadata
