// cJpegSource: the JPEG file a document's pixels are a lossless turn of, while they are one.
//
// Open notes the file, the turn that stood it upright and a fingerprint of the pixels; each
// turn and flip of the document adds to Turn and takes a new fingerprint. Any other change
// leaves pixels that no longer match the fingerprint, so Save knows, without every command
// having to say so, whether the file's coefficients turned by Turn are still the picture
// (app/mLosslessJpeg).
#pragma once

#include "io/mJpegTransform.h"

#include <cstdint>
#include <string>

struct cJpegSource {
    std::string Path; // empty: the pixels are not a JPEG file's
    std::int64_t Size = 0, ModifiedNs = 0, Inode = 0;
    mJpegTransform::Turn Turn = mJpegTransform::Turn::None;
    std::uint64_t Fingerprint = 0;

    bool Known() const { return !Path.empty(); }
};
