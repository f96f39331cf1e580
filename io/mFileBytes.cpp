#include "io/mFileBytes.h"

#include "image/mParallel.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <atomic>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* sig, std::size_t n) {
    return size >= n && std::memcmp(data, sig, n) == 0;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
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
    const std::size_t box = std::min<std::size_t>(BE32(data), size);
    static const char* const kHeif[] = {"heic", "heix", "heim", "heis", "hevc",
                                        "hevx", "mif1", "msf1", "heif"};
    bool heif = false;
    for (std::size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) {
        const std::uint8_t* brand = data + at;
        if (std::memcmp(brand, "avif", 4) == 0 || std::memcmp(brand, "avis", 4) == 0)
            return mFileBytes::Kind::AVIF;
        for (const char* b : kHeif) heif = heif || std::memcmp(brand, b, 4) == 0;
    }
    return heif ? mFileBytes::Kind::HEIF : mFileBytes::Kind::Unknown;
}

// No format here stores a picture in more than 8 bytes a pixel, plus its headers and tables.
std::int64_t MaxFileBytes() {
    return mPixelLimit::MaxPixels() * 8 + (std::int64_t{64} << 20);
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
    if (size >= 12 && StartsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Kind::WEBP;
    if (StartsWith(data, size, "\xFF\x0A", 2) ||
        StartsWith(data, size, "\0\0\0\x0CJXL \r\n\x87\n", 12))
        return Kind::JXL;
    return BrandKind(data, size);
}

mFileBytes::Kind mFileBytes::FromName(const std::string& sFilename) {
    const std::size_t dot = sFilename.rfind('.');
    if (dot == std::string::npos || sFilename.find('/', dot) != std::string::npos)
        return Kind::Unknown;
    const std::string ext = Lower(sFilename.substr(dot + 1));
    if (ext == "bmp" || ext == "dib") return Kind::BMP;
    if (ext == "gif") return Kind::GIF;
    if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return Kind::JPEG;
    if (ext == "png") return Kind::PNG;
    if (ext == "tif" || ext == "tiff") return Kind::TIFF;
    if (ext == "webp") return Kind::WEBP;
    if (ext == "avif") return Kind::AVIF;
    if (ext == "heic" || ext == "heif" || ext == "hif") return Kind::HEIF;
    if (ext == "jxl") return Kind::JXL;
    return Kind::Unknown;
}

const char* mFileBytes::Name(Kind kind) {
    switch (kind) {
    case Kind::BMP:
        return "bmp";
    case Kind::GIF:
        return "gif";
    case Kind::JPEG:
        return "jpeg";
    case Kind::PNG:
        return "png";
    case Kind::TIFF:
        return "tiff";
    case Kind::WEBP:
        return "webp";
    case Kind::AVIF:
        return "avif";
    case Kind::HEIF:
        return "heif";
    case Kind::JXL:
        return "jxl";
    case Kind::Unknown:
        break;
    }
    return "unknown";
}

bool mFileBytes::Read(const std::string& sFilename, cBigBuffer& Bytes, std::string& Error) {
    Bytes.Free();
    const int fd = open(sFilename.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Error = "not a regular file";
        return false;
    }
    if (st.st_size == 0 || st.st_size > MaxFileBytes()) {
        close(fd);
        Error = st.st_size == 0 ? "empty file" : "file too large";
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    if (!Bytes.Allocate(size, false)) {
        close(fd);
        Error = "out of memory";
        return false;
    }
    // Read in 4 MiB pieces on every core: the copies and the page faults of the new buffer
    // then run side by side.
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    std::atomic<bool> failed{false};
    mParallel::ForRows(static_cast<int>((size + kPiece - 1) / kPiece), [&](int p0, int p1) {
        const std::size_t end = std::min(size, std::size_t(p1) * kPiece);
        for (std::size_t at = std::size_t(p0) * kPiece; at < end && !failed;) {
            const ssize_t n = pread(fd, Bytes.data() + at, end - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                failed = true;
            else
                at += static_cast<std::size_t>(n);
        }
    });
    close(fd);
    if (failed) {
        Bytes.Free();
        Error = "read failed";
        return false;
    }
    return true;
}
