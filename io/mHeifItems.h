// mHeifItems: the sizes a HEIF file's derived pictures claim, read before libheif is asked.
//
// A grid or overlay item states its own output size in its payload, and libheif (1.15)
// allocates that picture without holding it to the item's 'ispe' size or to its size limit:
// a file can say 64 x 64 in 'ispe' and 60000 x 60000 in the grid. So the payloads of every
// 'grid' and 'iovl' item are found here (meta, iinf, iloc, idat; from the file, only the
// 'meta' box and the payloads' first bytes are read) and their sizes checked
// as the picture's own would be (cDecodeTarget::Admits).
#pragma once

#include "io/cByteSource.h"
#include "io/cDecodeTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mHeifItems {

// False, with the reason, when some grid or overlay item claims more than Target admits with
// WorkPerPixel bytes of the decoder's own a pixel; true when all are within it, or when the
// boxes can't be read (libheif then says what is wrong).
bool DerivedSizesAllowed(const cByteSource& Bytes, std::uint64_t WorkPerPixel,
                         cDecodeTarget& Target, std::string& Error);

} // namespace mHeifItems
