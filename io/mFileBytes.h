// mFileBytes: a picture file read whole into memory, and its format told by its first bytes
// (what the formats are called, and by which names, is mFormats's table).
#pragma once

#include "io/cBigBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mFileBytes {

enum class Kind { Unknown, BMP, GIF, JPEG, PNG, TIFF, WEBP, AVIF, HEIF, JXL };

// The format whose signature the data starts with; Unknown when none matches. AVIF and HEIF
// share one container, told apart by the brands of its first box.
Kind Sniff(const std::uint8_t* data, std::size_t size);
// Reads the whole file. False, with a reason, for a missing, unreadable or empty file, or one
// larger than any picture within the pixel limit could be.
bool Read(const std::string& sFilename, cBigBuffer& Bytes, std::string& Error);

} // namespace mFileBytes
