#include "io/mFileBytes.h"

#include "io/mPixelLimit.h"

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
    if (!Bytes.Allocate(static_cast<std::size_t>(st.st_size))) {
        close(fd);
        Error = "out of memory";
        return false;
    }
    std::size_t got = 0;
    while (got < Bytes.size()) {
        const ssize_t n = read(fd, Bytes.data() + got, Bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got != Bytes.size()) {
        Bytes.Free();
        Error = "read failed";
        return false;
    }
    return true;
}
