/*
 * Moves files into a trash folder by rename, and back again. MoveToTrash tries the home trash when
 * it shares the file's device, and otherwise passes the top folder of the file's volume to
 * MoveToVolumeTrash; both leave the move itself to Place. Trash folders are held as open
 * descriptors, so the folder that was checked is the one the file goes into. NoTrash means no
 * usable trash folder or a rename across volumes, Failed that the file itself could not be
 * handled.
 */
#include "app/mTrash.h"

#include "io/mText.h"
#include "io/mUserFolders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mTrash {
namespace {

// A descriptor closed when it goes out of scope.
struct cFd {
    int Fd = -1;
    explicit cFd(int fd = -1) : Fd(fd) {}
    ~cFd() {
        if (Fd >= 0) close(Fd);
    }
    cFd(const cFd&) = delete;
    cFd& operator=(const cFd&) = delete;
    // The source is left with -1, so its destructor closes nothing and the descriptor has one
    // owner.
    cFd(cFd&& o) noexcept : Fd(std::exchange(o.Fd, -1)) {}
    cFd& operator=(cFd&& o) noexcept {
        // The descriptor held before goes to o and is closed when o is destroyed.
        std::swap(Fd, o.Fd);
        return *this;
    }
    explicit operator bool() const { return Fd >= 0; }
};

// Reads errno, so call it straight after the failing call, before another one can change it.
std::string SystemReason() {
    return std::strerror(errno);
}

// A folder of ours at Name under At, made (0700) when missing and Create: opened without
// following a link, refused when it belongs to someone else or others may write into it.
cFd OwnFolder(int At, const std::string& Name, bool Create, std::string& Error) {
    // EEXIST is no failure: a folder already there goes through the same checks below as a new
    // one.
    if (Create && mkdirat(At, Name.c_str(), 0700) != 0 && errno != EEXIST) {
        Error = Name + ": " + SystemReason();
        return cFd();
    }
    cFd fd(openat(At, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || fstat(fd.Fd, &st) != 0) {
        Error = Name + ": " + SystemReason();
        return cFd();
    }
    // Checked on the open descriptor, not on the name, so the folder can't be swapped between
    // check and use. Mode 0755 passes, 0775 is refused.
    if (st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        Error = Name + " is not this user's own folder";
        return cFd();
    }
    return fd;
}

// Every missing folder of Path made, 0700 (the data folder the home trash lies in).
bool MakeFolders(const std::string& Path) {
    // For "/home/ann/.local" this makes "/home", "/home/ann" and then the whole path. Starting at
    // 1 skips the leading slash, and the pass at Path.size() makes the last folder, which no slash
    // ends.
    for (std::size_t at = 1; at <= Path.size(); ++at) {
        if (at < Path.size() && Path[at] != '/') continue;
        const std::string part = Path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "IMG 1.jpg", "IMG 1.2.jpg", "IMG 1.3.jpg", ...
std::string Numbered(const std::string& Base, int n) {
    if (n == 1) return Base;
    // The number goes before the last extension: "a.tar.gz" with 2 gives "a.tar.2.gz". A name
    // without a dot, or whose only dot leads it, gets the number at the end: ".profile.2".
    const std::size_t dot = Base.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return Base + "." + std::to_string(n);
    return Base.substr(0, dot) + "." + std::to_string(n) + Base.substr(dot);
}

// rename that never replaces what stands at the new name.
int RenameNoReplace(int FromAt, const char* From, int ToAt, const char* To) {
    if (renameat2(FromAt, From, ToAt, To, RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors say that the call or its flag is not supported; any other, EEXIST
    // included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    struct stat st {}; // a file system without the flag: check, then rename
    if (fstatat(ToAt, To, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Set by hand so that callers recognise a taken name by EEXIST on either route.
        errno = EEXIST;
        return -1;
    }
    return renameat(FromAt, From, ToAt, To);
}

// What Locate finds out: the folder with its links resolved, the plain name in it, and the device
// that decides which trash is used.
struct cFile {
    std::string Absolute, Folder, Name;
    dev_t Device = 0;
};

bool Locate(const std::string& Path, cFile& File, std::string& Error) {
    struct stat st {};
    if (lstat(Path.c_str(), &st) != 0) {
        Error = Path + ": " + SystemReason();
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        Error = Path + " is a folder";
        return false;
    }
    const std::size_t slash = Path.find_last_of('/');
    // The slash stays on, so "/a.jpg" gives the folder "/" and not an empty string.
    const std::string folder = slash == std::string::npos ? "." : Path.substr(0, slash + 1);
    File.Name = slash == std::string::npos ? Path : Path.substr(slash + 1);
    char real[PATH_MAX];
    // Only the folder is resolved. Resolving the whole path would follow a link and trash the file
    // it names. A path ending in "/" has no name and is refused.
    if (File.Name.empty() || !realpath(folder.c_str(), real)) {
        Error = Path + ": " + (File.Name.empty() ? std::string("no file name") : SystemReason());
        return false;
    }
    File.Folder = real;
    File.Absolute = (File.Folder == "/" ? "" : File.Folder) + "/" + File.Name;
    File.Device = st.st_dev;
    return true;
}

// The file moved into the trash folder at TrashFd under a free name, its .trashinfo first.
// CrossDevice: the rename found the file on another volume than the trash (a bind mount).
Result Place(const cFile& File, int TrashFd, const std::string& Trash, const std::string& InfoPath,
             cTrashed& Out, std::string& Error, bool* CrossDevice = nullptr) {
    const cFd files = OwnFolder(TrashFd, "files", true, Error);
    // info is tried only once files is open, so Error keeps the first reason.
    const cFd info = files ? OwnFolder(TrashFd, "info", true, Error) : cFd();
    if (!info) return Result::NoTrash;
    // The Path key: bytes outside the unreserved set as %XX.
    const std::string text = "[Trash Info]\nPath=" + mText::PercentEncoded(InfoPath, "-_.~/") +
                             "\nDeletionDate=" + DeletionDate() + "\n";
    for (int n = 1; n < 10000; ++n) {
        const std::string name = Numbered(File.Name, n), infoName = name + ".trashinfo";
        // Creating the .trashinfo exclusively claims the name: of two programs trashing the same
        // name, one gets EEXIST and goes on to the next number.
        cFd fd(openat(info.Fd, infoName.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd && errno == EEXIST) continue;
        if (!fd) {
            Error = Trash + "/info/" + infoName + ": " + SystemReason();
            return Result::Failed;
        }
        struct stat st {};
        // files/ may hold a name that has no .trashinfo, so a successful claim alone doesn't prove
        // the name free.
        const bool taken = fstatat(files.Fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        // A short write counts as failure, so the file moves only after its record is complete.
        const bool written =
            !taken && write(fd.Fd, text.data(), text.size()) == ssize_t(text.size());
        if (written &&
            RenameNoReplace(AT_FDCWD, File.Absolute.c_str(), files.Fd, name.c_str()) == 0) {
            Out = {File.Absolute, Trash, name};
            return Result::Done;
        }
        // Saved before unlinkat, which may change errno.
        const int reason = errno;
        // The file did not arrive under this name, so its record must not stay behind.
        unlinkat(info.Fd, infoName.c_str(), 0);
        if (taken || (reason == EEXIST && written)) continue;
        Error = File.Absolute + ": " + std::strerror(reason);
        // Tells the caller that this NoTrash came from the rename and not from an unusable files/
        // or info/.
        if (CrossDevice) *CrossDevice = reason == EXDEV;
        return reason == EXDEV ? Result::NoTrash : Result::Failed;
    }
    Error = Trash + " has no free name for " + File.Name;
    return Result::Failed;
}

// The top folder of the volume holding Folder: the last folder up whose device is Device.
std::string TopFolder(const std::string& Folder, dev_t Device) {
    // For "/media/usb/pics" with "/media" on another device, the climb stops at "/media/usb".
    std::string top = Folder;
    while (top != "/") {
        const std::size_t slash = top.find_last_of('/');
        const std::string up = slash == 0 ? "/" : top.substr(0, slash);
        struct stat st {};
        if (stat(up.c_str(), &st) != 0 || st.st_dev != Device) break;
        top = up;
    }
    return top;
}

// The nearest folder of Path that exists, for its device.
bool DeviceOf(std::string Path, dev_t& Device) {
    // The home trash may not exist yet; the nearest existing parent shows the volume it would be
    // made on.
    for (;;) {
        struct stat st {};
        if (stat(Path.c_str(), &st) == 0) {
            Device = st.st_dev;
            return true;
        }
        const std::size_t slash = Path.find_last_of('/');
        if (slash == std::string::npos || Path == "/") return false;
        Path = slash == 0 ? "/" : Path.substr(0, slash);
    }
}

} // namespace

std::string HomeTrash() {
    return mUserFolders::UserFolder("XDG_DATA_HOME", "/.local/share") + "/Trash";
}

Result MoveToVolumeTrash(const std::string& Path, const std::string& Topdir, cTrashed& Out,
                         std::string& Error) {
    cFile file;
    if (!Locate(Path, file, Error)) return Result::Failed;
    const cFd top(open(Topdir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top) {
        Error = Topdir + ": " + SystemReason();
        return Result::NoTrash;
    }
    const std::string uid = std::to_string(getuid());
    const std::string base = Topdir == "/" ? "" : Topdir;
    // Topdir must be a leading part of the file's absolute path. With "/media/usb", the file
    // "/media/usb/pics/a.jpg" becomes "pics/a.jpg"; for "/" the base is empty and just the leading
    // slash goes.
    const std::string relative = file.Absolute.substr(base.size() + 1);
    // The administrator's shared .Trash: a real folder with the sticky bit, our own in it.
    struct stat st {};
    if (fstatat(top.Fd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX)) {
        const cFd shared(openat(top.Fd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A failure here is not reported, because the user's own .Trash-uid folder is tried next.
        std::string ignored;
        const cFd mine = shared ? OwnFolder(shared.Fd, uid, true, ignored) : cFd();
        if (mine) {
            const Result r = Place(file, mine.Fd, base + "/.Trash/" + uid, relative, Out, Error);
            if (r != Result::NoTrash) return r;
        }
    }
    const cFd own = OwnFolder(top.Fd, ".Trash-" + uid, true, Error);
    if (!own) {
        // OwnFolder knows just the name under Topdir, so the message gets the folder in front.
        Error = Topdir + "/" + Error;
        return Result::NoTrash;
    }
    return Place(file, own.Fd, base + "/.Trash-" + uid, relative, Out, Error);
}

Result MoveToTrash(const std::string& Path, cTrashed& Out, std::string& Error) {
    cFile file;
    if (!Locate(Path, file, Error)) return Result::Failed;
    const std::string home = HomeTrash();
    dev_t homeDevice = 0;
    if (DeviceOf(home, homeDevice) && homeDevice == file.Device) {
        // Makes the parents only; OwnFolder makes the trash folder itself and checks its owner and
        // mode.
        if (!MakeFolders(home.substr(0, home.find_last_of('/')))) {
            Error = home + ": " + SystemReason();
            return Result::NoTrash;
        }
        const cFd trash = OwnFolder(AT_FDCWD, home, true, Error);
        if (!trash) return Result::NoTrash;
        bool crossDevice = false;
        const Result r = Place(file, trash.Fd, home, file.Absolute, Out, Error, &crossDevice);
        if (!crossDevice) return r; // else a bind mount: the trash of the volume it is on
    }
    return MoveToVolumeTrash(Path, TopFolder(file.Folder, file.Device), Out, Error);
}

bool Restore(const cTrashed& Item, std::string& Error) {
    // Create is false throughout: restoring must not make an empty trash where none is left.
    const cFd trash = OwnFolder(AT_FDCWD, Item.Trash, false, Error);
    const cFd files = trash ? OwnFolder(trash.Fd, "files", false, Error) : cFd();
    const cFd info = files ? OwnFolder(trash.Fd, "info", false, Error) : cFd();
    if (!info) return false;
    if (RenameNoReplace(files.Fd, Item.Name.c_str(), AT_FDCWD, Item.Original.c_str()) != 0) {
        Error = Item.Original + ": " +
                (errno == EEXIST   ? std::string("another file stands there now")
                 : errno == ENOENT ? std::string("the file or its folder is gone")
                                   : SystemReason());
        return false;
    }
    // Removed only after the file is back, so a failed restore keeps both halves and can be tried
    // again.
    unlinkat(info.Fd, (Item.Name + ".trashinfo").c_str(), 0);
    return true;
}

bool Delete(const std::string& Path, std::string& Error) {
    // unlink removes a link itself, not the file it names.
    if (unlink(Path.c_str()) == 0) return true;
    Error = Path + ": " + SystemReason();
    return false;
}

} // namespace mTrash
