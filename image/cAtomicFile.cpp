#include "image/cAtomicFile.h"

#include "image/mTempFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;
// Writes at least this large skip the buffer (a writer's chunks of rows).
constexpr std::size_t kDirectWrite = std::size_t{64} << 10;

std::string Reason(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// The process umask, read without changing it (umask(2) would race with other threads).
unsigned ProcessUmask() {
    static const unsigned mask = [] {
        if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            unsigned value = 022;
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "Umask: %o", &value) == 1) break;
            std::fclose(f);
            return value;
        }
        return 022u;
    }();
    return mask;
}

// The file a save to `name` replaces: a symbolic link is followed to the file it names.
std::string ResolveTarget(const std::string& name) {
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(name.c_str(), nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return name;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is safe on the disk once the folder is: its own failure is no failure of the save,
// which has already replaced the file (some file systems can't sync a folder at all).
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Gives the written file its mode and, when asked, syncs it to the disk; the error, or empty.
std::string Finish(int fd, unsigned mode, bool sync) {
    if (fchmod(fd, mode) != 0) return Reason("chmod failed", errno);
    if (sync && fsync(fd) != 0) return Reason("write failed", errno);
    return {};
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool cAtomicFile::Open(const std::string& sTarget, std::string& Error) {
    Discard();
    m_error.clear();
    if (sTarget.empty() || sTarget.back() == '/') {
        Error = "no file name";
        return false;
    }
    m_target = ResolveTarget(sTarget);
    struct stat st;
    if (stat(m_target.c_str(), &st) == 0) {
        // A save replaces a file; a pipe, a device or a socket there is left alone.
        if (!S_ISREG(st.st_mode)) {
            Error = m_target + (S_ISDIR(st.st_mode) ? " is a folder" : " is not a regular file");
            return false;
        }
        m_mode = st.st_mode & 07777;
    } else {
        m_mode = 0644 & ~ProcessUmask();
    }
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(m_target);
    mTempFiles::RemoveStale(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = mTempFiles::NameFor(folder, BaseOf(m_target), counter.fetch_add(1));
        m_fd = mTempFiles::Create(m_temp, m_slot);
        if (m_fd >= 0) break;
        if (errno != EEXIST) {
            Error = Reason(("cannot create a file in " + folder).c_str(), errno);
            m_temp.clear();
            return false;
        }
    }
    if (m_fd < 0) {
        Error = "cannot create a temporary file in " + folder;
        m_temp.clear();
        return false;
    }
    m_buffer.reset(new unsigned char[kBufferSize]);
    m_used = 0;
    return true;
}

bool cAtomicFile::OpenPrivate(const std::string& sTarget, std::string& Error) {
    Discard();
    m_error.clear();
    if (sTarget.empty() || sTarget.back() == '/') {
        Error = "no file name";
        return false;
    }
    unlink(sTarget.c_str());
    m_fd = open(sTarget.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        Error = Reason(("cannot create " + sTarget).c_str(), errno);
        return false;
    }
    m_target = m_temp = sTarget;
    m_mode = 0600;
    m_inPlace = true;
    m_buffer.reset(new unsigned char[kBufferSize]);
    m_used = 0;
    return true;
}

bool cAtomicFile::WriteAll(const unsigned char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t done =
            ::write(m_fd, data, n > (std::size_t{1} << 30) ? std::size_t{1} << 30 : n);
        if (done < 0) {
            if (errno == EINTR) continue;
            m_error = Reason("write failed", errno);
            return false;
        }
        if (done == 0) {
            m_error = "write failed";
            return false;
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool cAtomicFile::Write(const void* data, std::size_t n) {
    if (m_fd < 0 || !m_error.empty()) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    // A large piece goes out as it is: copying it would cost time and the buffer's pages.
    if (n >= kDirectWrite) return Flush() && WriteAll(p, n);
    if (m_used + n <= kBufferSize) {
        std::memcpy(m_buffer.get() + m_used, p, n);
        m_used += n;
        return true;
    }
    if (!Flush()) return false;
    std::memcpy(m_buffer.get(), p, n);
    m_used = n;
    return true;
}

bool cAtomicFile::Flush() {
    if (m_fd < 0 || !m_error.empty()) return false;
    const std::size_t n = m_used;
    m_used = 0;
    return WriteAll(m_buffer.get(), n);
}

bool cAtomicFile::ReadBack(std::vector<std::uint8_t>& Bytes) {
    struct stat st;
    if (!Flush()) return false;
    if (fstat(m_fd, &st) != 0) {
        m_error = Reason("write failed", errno);
        return false;
    }
    const int fd = open(m_temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_error = Reason(("cannot read back " + m_temp).c_str(), errno);
        return false;
    }
    Bytes.resize(static_cast<std::size_t>(st.st_size));
    for (std::size_t at = 0; at < Bytes.size();) {
        const ssize_t got = pread(fd, Bytes.data() + at, Bytes.size() - at, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            m_error = got < 0 ? Reason(("cannot read back " + m_temp).c_str(), errno)
                              : "cannot read back " + m_temp;
            break;
        }
        at += static_cast<std::size_t>(got);
    }
    close(fd);
    return m_error.empty();
}

bool cAtomicFile::Replace(const std::vector<std::uint8_t>& Bytes) {
    if (!Flush()) return false;
    if (ftruncate(m_fd, 0) != 0 || lseek(m_fd, 0, SEEK_SET) != 0) {
        m_error = Reason("write failed", errno);
        return false;
    }
    return WriteAll(Bytes.data(), Bytes.size());
}

void cAtomicFile::SetFailed(const std::string& reason) {
    if (m_error.empty()) m_error = reason.empty() ? "write failed" : reason;
}

bool cAtomicFile::Commit(std::string& Error) {
    if (m_fd < 0) {
        Error = m_error.empty() ? "file not open" : m_error;
        return false;
    }
    Flush();
    // A file replaced must not be lost to a power cut: the new one is on the disk before the
    // rename, and the rename itself after it. A new name needs neither.
    struct stat st;
    const bool replacing = !m_inPlace && stat(m_target.c_str(), &st) == 0;
    if (m_error.empty()) m_error = Finish(m_fd, m_mode, replacing);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0 && m_error.empty()) m_error = Reason("write failed", errno);
    if (m_error.empty() && !m_inPlace && rename(m_temp.c_str(), m_target.c_str()) != 0)
        m_error = Reason(("cannot replace " + m_target).c_str(), errno);
    if (!m_error.empty()) {
        Error = m_error;
        Discard();
        return false;
    }
    if (replacing) SyncFolder(FolderOf(m_target));
    mTempFiles::Forget(m_slot);
    m_slot = -1;
    m_temp.clear();
    m_buffer.reset();
    m_inPlace = false;
    return true;
}

void cAtomicFile::Discard() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) unlink(m_temp.c_str());
    mTempFiles::Forget(m_slot);
    m_slot = -1;
    m_temp.clear();
    m_buffer.reset();
    m_used = 0;
    m_inPlace = false;
}
