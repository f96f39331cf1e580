#include "image/mTempFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mTempFiles {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The table a signal handler reads: only lock-free atomics and fixed buffers. A slot goes
// Free -> Filling -> Used under its owner, then back to Free, or to Removing under a handler.
enum : int { kFree, kFilling, kUsed, kRemoving };
struct cSlot {
    std::atomic<int> state{kFree};
    pid_t owner = 0; // a forked child must not remove its parent's files
    char path[PATH_MAX];
};
constexpr int kSlots = 64;
cSlot g_slots[kSlots];
std::atomic<int> g_creating{0}; // threads between creating a file and entering it
std::atomic<bool> g_stopping{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

int Claim(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].owner = getpid();
        g_slots[i].state.store(kUsed, std::memory_order_release);
        return i;
    }
    return -1; // a full table leaves the file to RemoveStale
}

// Async-signal-safe: atomics, nanosleep, unlink, sigaction, raise.
void OnStopSignal(int sig) {
    const int savedErrno = errno;
    g_stopping.store(true);
    // A thread creating a file enters it within microseconds; wait for it (bounded, in case
    // it is the one stuck).
    for (int i = 0; i < 2000 && g_creating.load() > 0; ++i) {
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
    const pid_t self = getpid();
    for (cSlot& s : g_slots) {
        int expected = kUsed;
        if (s.state.compare_exchange_strong(expected, kRemoving) && s.owner == self) unlink(s.path);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Pending until the handler returns (the signal is blocked in it), then the default action
    // ends the process.
    raise(sig);
    errno = savedErrno;
}

// Where a process id means something: the host, and the process-id namespace on it (a
// container sharing the folder numbers its processes on its own), as "host~namespace".
const std::string& Place() {
    static const std::string place = [] {
        char name[256] = {};
        std::string p = gethostname(name, sizeof name - 1) == 0 && name[0] ? name : "host";
        for (char& c : p)
            if (c == '/') c = '_';
        p.resize(std::min<std::size_t>(p.size(), 40));
        struct stat st;
        if (stat("/proc/self/ns/pid", &st) == 0) p.append(1, '~').append(std::to_string(st.st_ino));
        return p;
    }();
    return place;
}

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 18) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string NameFor(const std::string& folder, const std::string& base, unsigned n) {
    // The target's name cut so that a name near the length limit still leaves room.
    return folder + "/." + base.substr(0, 160) + "." + Place() + "-" + std::to_string(getpid()) +
           "-" + std::to_string(n) + ".tmp";
}

long PidOf(const std::string& name) {
    const std::string suffix = ".tmp", host = "." + Place();
    if (name.size() < 1 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    std::string rest = name.substr(0, name.size() - suffix.size());
    const std::size_t counterDash = rest.rfind('-');
    if (counterDash == std::string::npos || !AllDigits(rest.substr(counterDash + 1))) return 0;
    rest.resize(counterDash);
    const std::size_t pidDash = rest.rfind('-');
    if (pidDash == std::string::npos) return 0;
    const std::string pid = rest.substr(pidDash + 1);
    rest.resize(pidDash);
    // At least one character of the target's name before the host.
    if (!AllDigits(pid) || rest.size() < 1 + 1 + host.size() ||
        rest.compare(rest.size() - host.size(), host.size(), host) != 0)
        return 0;
    return std::stol(pid);
}

int Create(const std::string& path, int& slot) {
    slot = -1;
    sigset_t stops, saved;
    sigemptyset(&stops);
    for (int sig : kStopSignals) sigaddset(&stops, sig);
    // Not on this thread meanwhile: a handler here would wait for this very creation.
    pthread_sigmask(SIG_BLOCK, &stops, &saved);
    g_creating.fetch_add(1);
    int fd = -1, err = EINTR;
    if (!g_stopping.load()) {
        slot = Claim(path);
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        err = errno;
        if (fd < 0) {
            Forget(slot);
            slot = -1;
        }
    }
    g_creating.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    errno = err;
    return fd;
}

void Forget(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    int expected = kUsed;
    // Fails only under a handler, which ends the process.
    g_slots[slot].state.compare_exchange_strong(expected, kFree);
}

void RemoveStale(const std::string& folder) {
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    struct stat st;
    {
        static std::mutex mutex;
        static std::set<std::pair<dev_t, ino_t>> seen;
        std::lock_guard<std::mutex> lock(mutex);
        if (fstat(dfd, &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second) {
            close(dfd);
            return;
        }
    }
    const int listFd = dup(dfd);
    DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) close(listFd);
        close(dfd);
        return;
    }
    const uid_t me = geteuid();
    while (const dirent* e = readdir(dir)) {
        const long pid = PidOf(e->d_name);
        if (pid <= 0 || pid > INT_MAX || pid == getpid()) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue; // alive, or not ours to ask
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == me)
            unlinkat(dfd, e->d_name, 0);
    }
    closedir(dir);
    close(dfd);
}

void RemoveOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESTART;
    for (int sig : kStopSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

} // namespace mTempFiles
