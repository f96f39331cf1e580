// mPhotoInfo: the info panel's rows, what the metadata library reads of a photo file.
//
//   Make          Pixcam                  Flash          Fired
//   Model         PX-1                    GPS            48.858370 N, 2.294481 E
//   Lens          24-70mm F2.8            Pixels         6000 x 4000
//   Date taken    2026-12-24 18:30:05     File size      8,123,456 bytes
//   Exposure      1/250 s                 Colour profile sRGB IEC61966-2.1
//   F-number      F2.8
//   ISO           400
//   Focal length  35.0 mm
//
// Every row is always there, in this order; what the file does not say is empty. Values are
// as the library prints them, but for the date (ISO order), the GPS position (degrees, as
// decimals) and the colour profile (its own description).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mPhotoInfo {

struct cRow {
    const char* Label;
    std::string Value;
};

// The rows of the file at Path; all empty but the file size for a file with no metadata,
// all empty for one that can't be read.
std::vector<cRow> Read(const std::string& Path);

// The description an ICC profile gives itself (its 'desc' tag, v2 text or v4 multi-language,
// the first language); "" when there is none or the profile is damaged.
std::string ProfileName(const std::uint8_t* Icc, std::size_t Size);

} // namespace mPhotoInfo
