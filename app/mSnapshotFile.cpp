/*
 * Reads a plain 24-bit BMP into a cDIB with positioned reads from several row bands. The header
 * and the file's exact size are checked before Into is touched, so another kind of file gives
 * NotPlain with the picture unchanged. The bands share one descriptor, which works because pread
 * doesn't use the file position, and one flag by which a failed read stops the others.
 */
#include "app/mSnapshotFile.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each band reads this much at a time, into a buffer that stays in the core's cache.
constexpr std::int64_t kPieceBytes = 256 << 10;
constexpr int kHeaderBytes = 54;

std::uint32_t U32(const unsigned char* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Owns the descriptor and closes it on every return path; a copy would close it twice.
class cFd {
  public:
    explicit cFd(int fd) : m_fd(fd) {}
    ~cFd() {
        if (m_fd >= 0) close(m_fd);
    }
    cFd(const cFd&) = delete;
    cFd& operator=(const cFd&) = delete;
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

// pread may return fewer bytes than asked, so the loop goes on until n is used up. Reaching the
// end of the file early is a failure.
bool ReadAt(int fd, unsigned char* p, std::int64_t n, std::int64_t at) {
    while (n > 0) {
        const ssize_t got = pread(fd, p, static_cast<std::size_t>(n), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got, n -= got, at += got;
    }
    return true;
}

void WidenRow(const unsigned char* s, int w, std::uint32_t* out) {
    for (int x = 0; x < w; ++x, s += 3)
        out[x] = s[0] | (std::uint32_t{s[1]} << 8) | (std::uint32_t{s[2]} << 16);
}

} // namespace

mSnapshotFile::eRead mSnapshotFile::ReadPlain24(const std::string& sFile, cDIB& Into,
                                                std::string& Error) {
    // O_NONBLOCK keeps the open from hanging on a named pipe, which the regular-file test then
    // turns away. A link makes the open itself fail.
    const cFd fd(open(sFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        Error = sFile + ": " + std::strerror(errno);
        return eRead::Failed;
    }
    struct stat st;
    unsigned char h[kHeaderBytes];
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadAt(fd.Get(), h, kHeaderBytes, 0))
        return eRead::NotPlain;
    const std::int64_t w = static_cast<std::int32_t>(U32(h + 18));
    const std::int64_t ht = static_cast<std::int32_t>(U32(h + 22));
    // Rows are padded to a multiple of 4: a width of 5 has 15 bytes of pixels and S is 16.
    const std::int64_t S = (3 * w + 3) / 4 * 4;
    // The order matters: the pixel limit is tested before S * ht, which could otherwise overflow.
    // A negative height, used for top-down files, fails ht > 0.
    const bool plain = h[0] == 'B' && h[1] == 'M' && U32(h + 10) == kHeaderBytes &&
                       U32(h + 14) == 40 && U16(h + 26) == 1 && U16(h + 28) == 24 &&
                       U32(h + 30) == 0 && w > 0 && ht > 0 && w * ht <= cDIB::kMaxPixels &&
                       st.st_size == kHeaderBytes + S * ht;
    if (!plain) return eRead::NotPlain;
    if (!Into.hDIB() || Into.Width() != w || Into.Height() != ht) {
        if (!Into.Create(int(w), int(ht), 0)) {
            Error = "out of memory";
            return eRead::Failed;
        }
    }
    // At a width of 4000, S is 12000 and a piece is 21 rows; a row longer than kPieceBytes is
    // still read whole.
    const int pieceRows = static_cast<int>(std::clamp<std::int64_t>(kPieceBytes / S, 1, ht));
    std::atomic<bool> ok{true};
    mParallel::ForRows(
        int(ht),
        [&](int y0, int y1) {
            thread_local std::vector<unsigned char> piece;
            piece.resize(static_cast<std::size_t>(S * pieceRows));
            for (int y = y0; y < y1 && ok.load(std::memory_order_relaxed); y += pieceRows) {
                const int n = std::min(pieceRows, y1 - y);
                if (!ReadAt(fd.Get(), piece.data(), S * n, kHeaderBytes + S * y)) {
                    ok = false;
                    return;
                }
                for (int r = 0; r < n; ++r) WidenRow(piece.data() + S * r, int(w), Into.Row(y + r));
            }
        },
        {}, std::max(pieceRows, mParallel::BandRowsFor(int(w))));
    if (!ok) {
        Error = sFile + ": read failed";
        return eRead::Failed;
    }
    return eRead::Done;
}
