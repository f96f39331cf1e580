/*
 * Copies or moves one regular file into another folder. CopyTo and MoveTo both build the target
 * with Destination and let Prepare turn down bad arguments or an occupied name; then CopyTo goes
 * to Copy, while MoveTo tries a rename first and falls back to Copy plus removal of the source.
 * Reasons for failure come from errno, so they must be read before another call changes it.
 */
#include "app/mCopyMove.h"

#include "image/cAtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mCopyMove {
namespace {

std::string Reason() {
    return std::strerror(errno);
}

// The bytes of From (at its start) to To's end; false with errno set.
bool CopyBytes(int From, int To) {
    for (;;) {
        // Null offsets make the call use and advance both descriptors' own positions, so the read
        // and write loop below goes on where this one stopped. Each call asks for at most 1 GiB,
        // and 0 marks the end of the file.
        const ssize_t n = copy_file_range(From, nullptr, To, nullptr, std::size_t(1) << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break; // a file system that can't: read and write
    }
    static constexpr std::size_t kChunk = std::size_t(1) << 20;
    std::string buffer(kChunk, '\0');
    for (;;) {
        const ssize_t n = read(From, buffer.data(), kChunk);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // write may take less than asked: if it takes 600000 of 1048576 bytes, the next round
        // offers the remaining 448576.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(To, buffer.data() + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

// What both commands check first: the file, the folder, and what stands at the new name.
Result Prepare(const std::string& Path, const std::string& Target, const std::string& Folder,
               bool Replace, struct stat& Source, std::string& Error) {
    struct stat folder {
    }, there{};
    if (stat(Path.c_str(), &Source) != 0 || stat(Folder.c_str(), &folder) != 0) {
        Error = (stat(Path.c_str(), &Source) != 0 ? Path : Folder) + ": " + Reason();
        return Result::Failed;
    }
    if (!S_ISREG(Source.st_mode) || !S_ISDIR(folder.st_mode)) {
        Error = S_ISREG(Source.st_mode) ? Folder + " is not a folder" : Path + " is not a file";
        return Result::Failed;
    }
    if (stat(Target.c_str(), &there) == 0) {
        // Device and inode are compared, not names, so a hard or symbolic link to the source also
        // counts as the file itself.
        if (there.st_dev == Source.st_dev && there.st_ino == Source.st_ino) {
            Error = Target + " is the file itself";
            return Result::Failed;
        }
        // An early answer only: a file that appears after this check still meets O_EXCL in Copy or
        // RENAME_NOREPLACE in MoveTo.
        if (!Replace) return Result::Exists;
    }
    return Result::Done;
}

// A copy of Path at Target: created exclusively when nothing should be replaced (removed
// again if the copy fails), else written beside and renamed over.
Result Copy(const std::string& Path, const std::string& Target, bool Replace, std::string& Error) {
    const int from = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        Error = Path + ": " + Reason();
        return Result::Failed;
    }
    Result result = Result::Done;
    if (Replace) {
        cAtomicFile file;
        if (!file.Open(Target, Error)) {
            result = Result::Failed;
        } else {
            // CopyBytes writes to the descriptor directly, hence the flush before it. A failure is
            // only marked here; Commit runs either way and its result decides.
            if (!file.Flush() || !CopyBytes(from, file.Fd()))
                file.SetFailed(std::string("copy failed: ") + Reason());
            if (!file.Commit(Error)) result = Result::Failed;
        }
    } else {
        const int to =
            open(Target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (to < 0) {
            result = errno == EEXIST ? Result::Exists : Result::Failed;
            Error = Target + ": " + Reason();
        } else {
            const bool ok = CopyBytes(from, to);
            // Kept now because close may overwrite errno. close stands first in the condition so
            // that it also runs after a failed copy.
            const std::string why = Reason();
            if (close(to) != 0 || !ok) {
                unlink(Target.c_str());
                Error = Target + ": " + (ok ? Reason() : why);
                result = Result::Failed;
            }
        }
    }
    close(from);
    return result;
}

} // namespace

// "/a/b.png" into "/c" or "/c/" gives "/c/b.png".
std::string Destination(const std::string& Path, const std::string& Folder) {
    const std::size_t slash = Path.find_last_of('/');
    const std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
    if (Folder.empty() || Folder.back() == '/') return Folder + name;
    return Folder + "/" + name;
}

Result CopyTo(const std::string& Path, const std::string& Folder, bool Replace,
              std::string& Error) {
    const std::string target = Destination(Path, Folder);
    struct stat source {};
    const Result r = Prepare(Path, target, Folder, Replace, source, Error);
    return r == Result::Done ? Copy(Path, target, Replace, Error) : r;
}

Result MoveTo(const std::string& Path, const std::string& Folder, bool Replace,
              std::string& Error) {
    const std::string target = Destination(Path, Folder);
    struct stat source {};
    const Result r = Prepare(Path, target, Folder, Replace, source, Error);
    if (r != Result::Done) return r;
    const int renamed =
        Replace ? rename(Path.c_str(), target.c_str())
                : renameat2(AT_FDCWD, Path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (renamed == 0) return Result::Done;
    if (errno == EEXIST) return Result::Exists;
    // EXDEV means another volume, and EINVAL can mean a file system without RENAME_NOREPLACE; both
    // go on to the copy.
    if (errno != EXDEV && errno != EINVAL) {
        Error = target + ": " + Reason();
        return Result::Failed;
    }
    const Result copied = Copy(Path, target, Replace, Error);
    if (copied != Result::Done) return copied;
    // Reached only after a complete copy. If the removal fails, the result is Failed although the
    // target holds the whole file.
    if (unlink(Path.c_str()) != 0) {
        Error = Path + ": copied, but the original stays (" + Reason() + ")";
        return Result::Failed;
    }
    return Result::Done;
}

} // namespace mCopyMove
