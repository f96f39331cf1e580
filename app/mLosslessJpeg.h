// mLosslessJpeg: saving a JPEG document that was only turned and flipped by turning the
// file's DCT coefficients instead of encoding the pixels again (io/mJpegTransform).
//
//   open photo.jpg (EXIF 6)   Source = photo.jpg, Turn Rot90 (stood upright at open)
//   Orientation R90           Turn Rot90 then Rot270 = None
//   Save as turned.jpg        Check: Lossless -> the coefficients of photo.jpg, turned by None,
//                             EXIF orientation 1, the metadata kept
//
// The fingerprint says whether the pixels are still those the turns gave (any other command
// changes them); the file's size, time and inode whether the file is still the one opened.
#pragma once

#include "app/cDocument.h"

#include <cstdint>
#include <string>

namespace mLosslessJpeg {

// The open of a file: Turn is what stood it upright. Not a JPEG (or no file): not noted.
void NoteOpened(cDocument& Doc, bool IsJpeg, mJpegTransform::Turn Turn);
// Whether the pixels are still what the source and its turn give (before a turn).
bool Pristine(const cDocument& Doc);
// After cDIB::Orientation on a document that was Pristine before it; otherwise forgets.
void NoteTurned(cDocument& Doc, bool WasPristine, bool Rotate90, bool FlipH, bool FlipV);

enum class Fit {
    No,        // save by encoding the pixels
    Lossless,  // the turn is perfect
    NeedsTrim, // lossless only without the partial blocks of an edge (the caller asks)
};
Fit Check(const cDocument& Doc);

// Writes the source turned into Target (trimming the partial edge blocks when Trim), with
// the document's metadata (its orientation, 1 once upright, and the turned sizes); false
// with a reason, Target then as it was.
bool Save(const cDocument& Doc, const std::string& Target, bool Trim, std::string& Error);
// After a lossless save into Target: the document's pixels are now Target's turned by nothing.
void Saved(cDocument& Doc, const std::string& Target);

// pixmoor-cli's way when every step is a turn or a flip: the file Source turned by T (after
// the turn that stands it upright unless KeepOrientation) straight into Target, without
// decoding it. NotPerfect and Failed write nothing (the caller then encodes the pixels).
mJpegTransform::Result SaveTurnedFile(const std::string& Source, mJpegTransform::Turn T,
                                      bool KeepOrientation, const std::string& Target,
                                      std::string& Error);

} // namespace mLosslessJpeg
