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
    return Kind::Unknown;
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
    return Kind::Unknown;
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
