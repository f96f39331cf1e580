/*
 * Builds a fixed table of label and value rows describing one picture file: camera data, position,
 * size on disk, pixel size and colour profile name. Read starts from a table of blank values and
 * fills in what it can, so a value that is missing or unreadable leaves its row blank. The camera
 * rows are text printed by exiv2, while the position, byte count and profile name are formatted by
 * helpers here. ProfileName parses the ICC bytes itself and can be called without a file.
 */
#include "io/mPhotoInfo.h"

#include "io/mMetadata.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstdio>

#include <sys/stat.h>

namespace mPhotoInfo {
namespace {

// Indexes into the vector Empty returns, so the order here must match the order of the labels
// there; a row added to one needs its twin in the other.
enum Row {
    kMake,
    kModel,
    kLens,
    kDate,
    kExposure,
    kFNumber,
    kIso,
    kFocal,
    kFlash,
    kGps,
    kPixels,
    kFileSize,
    kProfile
};

std::vector<cRow> Empty() {
    return {{"Make", {}},          {"Model", {}},    {"Lens", {}},   {"Date taken", {}},
            {"Exposure", {}},      {"F-number", {}}, {"ISO", {}},    {"Focal length", {}},
            {"Flash", {}},         {"GPS", {}},      {"Pixels", {}}, {"File size", {}},
            {"Colour profile", {}}};
}

std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Trailing NULs go as well as spaces, since counted strings may include their terminator. Text
// made only of spaces becomes empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// What the library prints for the first tag of a family it finds ("" for none).
using cFinder = Exiv2::ExifData::const_iterator (*)(const Exiv2::ExifData&);
std::string Printed(const Exiv2::ExifData& exif, cFinder find) {
    const auto it = find(exif);
    // The whole EXIF set is passed along because some of the library's printers consult other tags
    // to word a value.
    return it == exif.end() ? std::string() : Trimmed(it->print(&exif));
}

// "2026:12:24 18:30:05" as "2026-12-24 18:30:05".
std::string IsoDate(std::string d) {
    // The length test comes first so that d[4] and d[7] exist. The colons of the time stay, and
    // text of another shape passes unchanged.
    if (d.size() >= 10 && d[4] == ':' && d[7] == ':') d[4] = d[7] = '-';
    return d;
}

// Degrees, minutes and seconds as one signed number; false when the value isn't three
// rationals with a denominator.
bool Degrees(const Exiv2::Exifdatum& d, double& Degrees) {
    if (d.count() != 3) return false;
    Degrees = 0;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational r = d.toRational(i);
        if (r.second == 0) return false;
        // Each part is divided by 60 to the power of its index: 48, 51, 30 gives 48 + 51/60 +
        // 30/3600 = 48.858333.
        Degrees += double(r.first) / double(r.second) / std::pow(60.0, double(i));
    }
    return true;
}

std::string Gps(const Exiv2::ExifData& exif) {
    const auto lat = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"));
    const auto lon = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"));
    const auto latRef = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitudeRef"));
    const auto lonRef = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitudeRef"));
    double a = 0, b = 0;
    if (lat == exif.end() || lon == exif.end() || !Degrees(*lat, a) || !Degrees(*lon, b)) return {};
    // Only the first letter of the reference counts, and a missing reference reads as north, or
    // east below.
    const std::string ns =
        latRef != exif.end() && latRef->toString().rfind('S', 0) == 0 ? "S" : "N";
    const std::string ew =
        lonRef != exif.end() && lonRef->toString().rfind('W', 0) == 0 ? "W" : "E";
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %s, %.6f %s", a, ns.c_str(), b, ew.c_str());
    return text;
}

std::string Bytes(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three, except at the start:
        // 1234567 gets one before the 2 and one before the 5, giving 1,234,567.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out + " bytes";
}

} // namespace

std::string ProfileName(const std::uint8_t* Icc, std::size_t Size) {
    // An ICC profile has a 128-byte header, then a 4-byte tag count, then 12-byte entries, so 132
    // bytes are needed to read the count.
    if (!Icc || Size < 132) return {};
    const std::uint32_t tags = Big32(Icc + 128);
    // The count comes from the file, so each entry must also fit in Size: 156 bytes hold two
    // entries at most.
    for (std::uint64_t i = 0; i < tags && 132 + (i + 1) * 12 <= Size; ++i) {
        const std::uint8_t* entry = Icc + 132 + i * 12;
        if (Big32(entry) != 0x64657363) continue; // 'desc'
        // Held in 64 bits so that at + n can't wrap around before it is compared with Size.
        const std::uint64_t at = Big32(entry + 4), n = Big32(entry + 8);
        if (at + n > Size || n < 12) return {};
        const std::uint8_t* tag = Icc + at;
        if (Big32(tag) == 0x64657363) { // textDescriptionType: a counted ASCII string
            const std::uint64_t len = Big32(tag + 8);
            if (12 + len > n) return {};
            return Trimmed(std::string(reinterpret_cast<const char*>(tag + 12), std::size_t(len)));
        }
        // The first record is used whatever its language; its length and offset end at byte 28,
        // and the offset counts from the tag's start.
        if (Big32(tag) == 0x6D6C7563 && n >= 28) { // multiLocalizedUnicode: UTF-16BE records
            const std::uint64_t len = Big32(tag + 20), off = Big32(tag + 24);
            if (off + len > n) return {};
            std::string out;
            for (std::uint64_t k = 0; k + 1 < len; k += 2) {
                const unsigned c = unsigned(tag[off + k]) << 8 | tag[off + k + 1];
                if (c == 0) break;
                if (c < 0x80) {
                    out += char(c);
                } else if (c < 0x800) {
                    // Two-byte UTF-8: U+00E9 becomes C3 A9.
                    out += char(0xC0 | c >> 6);
                    out += char(0x80 | (c & 0x3F));
                } else if (c < 0xD800 || c > 0xDFFF) {
                    out += char(0xE0 | c >> 12);
                    out += char(0x80 | (c >> 6 & 0x3F));
                    out += char(0x80 | (c & 0x3F));
                } // surrogates: dropped (no profile names itself outside the BMP)
            }
            return Trimmed(out);
        }
        return {};
    }
    return {};
}

std::vector<cRow> Read(const std::string& Path) {
    std::vector<cRow> rows = Empty();
    struct stat st {};
    if (stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return rows;
    // Set before the library is tried, so a file it can't read still shows its size.
    rows[kFileSize].Value = Bytes(std::uint64_t(st.st_size));
    mMetadata::Quieten();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Path);
        if (!image.get()) return rows;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        rows[kMake].Value = Printed(exif, Exiv2::make);
        rows[kModel].Value = Printed(exif, Exiv2::model);
        rows[kLens].Value = Printed(exif, Exiv2::lensName);
        rows[kDate].Value = IsoDate(Printed(exif, Exiv2::dateTimeOriginal));
        rows[kExposure].Value = Printed(exif, Exiv2::exposureTime);
        rows[kFNumber].Value = Printed(exif, Exiv2::fNumber);
        rows[kIso].Value = Printed(exif, Exiv2::isoSpeed);
        rows[kFocal].Value = Printed(exif, Exiv2::focalLength);
        rows[kFlash].Value = Printed(exif, Exiv2::flash);
        rows[kGps].Value = Gps(exif);
        if (image->pixelWidth() > 0 && image->pixelHeight() > 0)
            rows[kPixels].Value =
                std::to_string(image->pixelWidth()) + " x " + std::to_string(image->pixelHeight());
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* icc = image->iccProfile();
            rows[kProfile].Value = ProfileName(icc->pData_, std::size_t(icc->size_));
        }
    } catch (const std::exception&) {
        // What was read before the library gave up stays.
    }
    return rows;
}

} // namespace mPhotoInfo
