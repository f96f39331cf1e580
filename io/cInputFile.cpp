#include "io/cInputFile.h"

#include "image/mParallel.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No format here stores a picture in more than 8 bytes a pixel, plus its headers and tables.
std::int64_t MaxFileBytes() {
    return mPixelLimit::MaxPixels() * 8 + (std::int64_t{64} << 20);
}

} // namespace

cInputFile::~cInputFile() {
    if (m_fd >= 0) close(m_fd);
}

bool cInputFile::Open(const std::string& sFilename, std::string& Error) {
    // Without blocking: opening a pipe would wait for a writer before fstat could refuse it.
    const int fd = open(sFilename.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (m_fd >= 0) close(m_fd);
    m_fd = fd;
    m_size = static_cast<std::size_t>(st.st_size);
    return true;
}

bool cInputFile::ReadAt(std::size_t At, std::uint8_t* Into, std::size_t n) const {
    while (n > 0) {
        // pread takes its own offset and moves no shared file position, so threads don't disturb
        // each other; it may return fewer bytes than asked, hence the loop.
        const ssize_t got = pread(m_fd, Into, n, static_cast<off_t>(At));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        At += static_cast<std::size_t>(got);
        Into += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool cInputFile::ReadAll(cBigBuffer& Bytes, std::string& Error, const std::uint8_t* Head,
                         std::size_t HeadSize) const {
    if (!Bytes.Allocate(m_size, false)) {
        Error = "out of memory";
        return false;
    }
    const std::size_t known = Head ? std::min(HeadSize, m_size) : 0;
    if (known) std::memcpy(Bytes.data(), Head, known);
    // The rest in 4 MiB pieces on every core: the copies and the page faults of the new buffer
    // then run side by side.
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    const std::size_t rest = m_size - known;
    std::atomic<bool> failed{false};
    mParallel::ForRows(static_cast<int>((rest + kPiece - 1) / kPiece), [&](int p0, int p1) {
        const std::size_t at = known + std::size_t(p0) * kPiece;
        const std::size_t end = std::min(m_size, known + std::size_t(p1) * kPiece);
        if (!failed && !ReadAt(at, Bytes.data() + at, end - at)) failed = true;
    });
    if (failed) {
        Bytes.Free();
        Error = "read failed";
        return false;
    }
    return true;
}
