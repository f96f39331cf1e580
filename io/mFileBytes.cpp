/*
 * Loads a whole picture file into a buffer and tells a picture's format from its opening bytes,
 * whatever the file is called. Fixed signatures are tried first; data that matches none of them is
 * checked for the brands of an ISO media container.
 */
#include "io/mFileBytes.h"

#include "io/cInputFile.h"

#include <algorithm>
#include <cstring>

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* sig, std::size_t n) {
    return size >= n && std::memcmp(data, sig, n) == 0;
}

std::uint32_t BE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// An ISO media file opens with its 'ftyp' box: a major brand, a version, compatible brands.
// A brand of AV1 pictures makes it AVIF (libavif reads it whatever else it claims); one of the
// HEIF family makes it HEIF.
mFileBytes::Kind BrandKind(const std::uint8_t* data, std::size_t size) {
    if (size < 16 || std::memcmp(data + 4, "ftyp", 4) != 0) return mFileBytes::Kind::Unknown;
    // The box states its own length, which may exceed the bytes at hand, so the smaller bounds the
    // walk. A stated length below 12 leaves no brand to compare and gives Unknown.
    const std::size_t box = std::min<std::size_t>(BE32(data), size);
    static const char* const kHeif[] = {"heic", "heix", "heim", "heis", "hevc",
                                        "hevx", "mif1", "msf1", "heif"};
    bool heif = false;
    // Steps from the major brand over the version at 12: a 24-byte box is compared at 8, 16 and
    // 20.
    for (std::size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) {
        const std::uint8_t* brand = data + at;
        if (std::memcmp(brand, "avif", 4) == 0 || std::memcmp(brand, "avis", 4) == 0)
            return mFileBytes::Kind::AVIF;
        // Noted rather than returned, since an AVIF brand later in the list wins.
        for (const char* b : kHeif) heif = heif || std::memcmp(brand, b, 4) == 0;
    }
    return heif ? mFileBytes::Kind::HEIF : mFileBytes::Kind::Unknown;
}

} // namespace

mFileBytes::Kind mFileBytes::Sniff(const std::uint8_t* data, std::size_t size) {
    if (StartsWith(data, size, "BM", 2)) return Kind::BMP;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return Kind::GIF;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return Kind::JPEG;
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return Kind::PNG;
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
        StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4))
        return Kind::TIFF;
    // The RIFF test covers four bytes; the length check makes bytes 8 to 11 readable too.
    if (size >= 12 && StartsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Kind::WEBP;
    if (StartsWith(data, size, "\xFF\x0A", 2) ||
        StartsWith(data, size, "\0\0\0\x0CJXL \r\n\x87\n", 12))
        return Kind::JXL;
    return BrandKind(data, size);
}

bool mFileBytes::Read(const std::string& sFilename, cBigBuffer& Bytes, std::string& Error) {
    Bytes.Free();
    cInputFile file;
    return file.Open(sFilename, Error) && file.ReadAll(Bytes, Error);
}
