/*
 * Lets "-" stand for standard input and output. Input is gathered in memory up to a cap, with each
 * failure given as a reason. Output takes three calls in order: Create makes a private folder, the
 * caller saves to Path(), and CopyToStandardOutput sends the finished file on; the destructor then
 * removes both.
 */
#include "mStreams.h"

#include "io/mPixelLimit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace mStreams {
namespace {

// As for files: no picture within the pixel limit takes more than this.
std::size_t MaxInput() {
    // Eight bytes a pixel plus 64 MiB: a limit of 100 million pixels would give 800,000,000 +
    // 67,108,864 bytes.
    return std::size_t(mPixelLimit::MaxPixels() * 8 + (std::int64_t{64} << 20));
}

std::string TempFolder() {
    // An empty TMPDIR counts as unset; used as it is, it would put the folder in the root
    // directory.
    if (const char* v = std::getenv("TMPDIR"); v && *v) return v;
    return "/tmp";
}

} // namespace

bool ReadStandardInput(std::vector<std::uint8_t>& Bytes, std::string& Error) {
    Bytes.clear();
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            Error = std::string("cannot read standard input (") + std::strerror(errno) + ")";
            return false;
        }
        // Tested before the bytes are added, so Bytes never grows past the cap; exactly the cap is
        // still accepted.
        if (Bytes.size() + std::size_t(got) > MaxInput()) {
            Bytes = {};
            Error = "standard input is larger than any picture could be";
            return false;
        }
        // Memory may run out below the cap (an address-space limit): a refusal, not an abort.
        try {
            Bytes.insert(Bytes.end(), chunk, chunk + got);
        } catch (const std::bad_alloc&) {
            Bytes = {};
            Error = "not enough memory to read standard input";
            return false;
        }
    }
    if (Bytes.empty()) {
        Error = "nothing came on standard input";
        return false;
    }
    return true;
}

cPrivateFile::~cPrivateFile() {
    // The file goes first, because rmdir removes only an empty folder. Results are ignored, as the
    // file may never have been written.
    if (!m_file.empty()) unlink(m_file.c_str());
    if (!m_folder.empty()) rmdir(m_folder.c_str());
}

// Call it once for each object: a second call would overwrite the names and leave the first folder
// behind. mkdtemp replaces the X's in place, and the members are set only after it succeeds, so a
// failure leaves nothing to remove.
bool cPrivateFile::Create(const std::string& Extension, std::string& Error) {
    std::string pattern = TempFolder() + "/pixmoor-cli.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        Error = std::string("cannot make a temporary folder (") + std::strerror(errno) + ")";
        return false;
    }
    m_folder = pattern;
    m_file = m_folder + "/out." + Extension;
    return true;
}

bool cPrivateFile::CopyToStandardOutput(std::string& Error) const {
    const int fd = open(m_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        Error = std::string("cannot read the result (") + std::strerror(errno) + ")";
        return false;
    }
    std::uint8_t chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A pipe may take less than it is offered: if 4,096 of 65,536 bytes go out, the next write
        // offers the other 61,440.
        for (ssize_t put = 0; ok && put < got;) {
            const ssize_t n = write(STDOUT_FILENO, chunk + put, std::size_t(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                ok = false;
            else
                put += n;
        }
        if (!ok) break;
    }
    // The reason is taken before close, which may change errno.
    if (!ok) Error = std::string("cannot write (") + std::strerror(errno) + ")";
    close(fd);
    return ok;
}

} // namespace mStreams
