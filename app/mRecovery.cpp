/*
 * Finds the snapshot files of processes that have ended and puts them in the order they should be
 * offered. FindLeftOvers takes the process id and number out of each name, drops files that are
 * not this user's or whose process still runs, and uses the position files to move the shown
 * snapshots to the front. Delete removes what it found.
 */
#include "app/mRecovery.h"

#include "app/mTempPath.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

bool mRecovery::ParseSnapshotName(const std::string& Name, long& ProcessId, int& Number) {
    // b, the process id (digits, no leading zero), three digits (maybe an alternate's ".k"
    // after them), "next" or "pos", .dat
    if (Name.size() < 9 || Name[0] != 'b' || Name.compare(Name.size() - 4, 4, ".dat") != 0)
        return false;
    std::string middle = Name.substr(1, Name.size() - 5);
    // "b1234005.2.dat" loses its ".2" here and gives process 1234, number 5, just as
    // "b1234005.dat" does.
    const bool alternate = middle.size() > 2 && middle[middle.size() - 2] == '.' &&
                           middle.back() >= '1' && middle.back() <= '9';
    if (alternate) middle.resize(middle.size() - 2);
    const auto endsWith = [&](const char* tail) {
        const std::size_t n = std::char_traits<char>::length(tail);
        return middle.size() > n && middle.compare(middle.size() - n, n, tail) == 0;
    };
    const int named = alternate ? 0 : endsWith("next") ? kPending : endsWith("pos") ? kPosition : 0;
    const std::string digits =
        named ? middle.substr(0, middle.size() - (named == kPending ? 4 : 3)) : middle;
    // With fewer than three digits the subtraction wraps round, but the size test in the next line
    // refuses such names before the value is used.
    const std::size_t idDigits = named ? digits.size() : digits.size() - 3;
    // At most 18 digits fit a 64-bit long, so std::stol can't throw.
    if (digits.size() < (named ? 1u : 4u) || idDigits > 18 || digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    ProcessId = std::stol(digits.substr(0, idDigits));
    Number = named ? named : std::stoi(digits.substr(idDigits));
    return ProcessId > 0;
}

bool mRecovery::IsRunning(long ProcessId) {
    // kill takes 0 and negative ids as process groups, and an id too large for pid_t would be cut
    // to another process's.
    if (ProcessId <= 0 || static_cast<pid_t>(ProcessId) != ProcessId) return false;
    // Signal 0 sends nothing and only asks whether the process could be signalled.
    return kill(static_cast<pid_t>(ProcessId), 0) == 0 || errno == EPERM;
}

namespace {

struct Stamp {
    timespec Time;
    int Number;
};

bool Newer(const Stamp& a, const Stamp& b) {
    if (a.Time.tv_sec != b.Time.tv_sec) return a.Time.tv_sec > b.Time.tv_sec;
    if (a.Time.tv_nsec != b.Time.tv_nsec) return a.Time.tv_nsec > b.Time.tv_nsec;
    return a.Number > b.Number;
}

// The snapshot a position file names, a file of the same process; "" when it names none.
std::string ShownFile(const std::string& Folder, const std::string& Path, long ProcessId) {
    std::ifstream in(Path);
    std::string name;
    long pid = 0;
    int number = 0;
    // Only a well-formed snapshot name passes, so the line can't lead to another folder; a
    // negative number would be a pending or position file, not a numbered snapshot.
    if (!std::getline(in, name) || !mRecovery::ParseSnapshotName(name, pid, number) ||
        pid != ProcessId || number < 0)
        return {};
    return mTempPath::Join(Folder, name);
}

} // namespace

mRecovery::cLeftOver mRecovery::FindLeftOvers(const std::string& Folder) {
    cLeftOver found;
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return found;
    const long self = static_cast<long>(getpid());
    std::vector<std::pair<Stamp, std::string>> pictures, shown;
    while (const dirent* entry = readdir(dir)) {
        long pid = 0;
        int number = 0;
        if (!ParseSnapshotName(entry->d_name, pid, number) || pid == self) continue;
        const std::string path = mTempPath::Join(Folder, entry->d_name);
        struct stat st;
        // lstat doesn't follow a symbolic link, so a link under a snapshot's name is left out.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        if (IsRunning(pid)) continue;
        // Pending and position files are listed too, so that Delete clears them, though they never
        // become Pictures.
        found.Files.push_back(path);
        // Within one tick of the clock a process's later snapshot has the higher number.
        if (number >= 0) pictures.emplace_back(Stamp{st.st_mtim, number}, path);
        if (number == kPosition)
            shown.emplace_back(Stamp{st.st_mtim, 0}, ShownFile(Folder, path, pid));
    }
    closedir(dir);
    const auto newestFirst = [](const auto& a, const auto& b) { return Newer(a.first, b.first); };
    std::sort(pictures.begin(), pictures.end(), newestFirst);
    std::sort(shown.begin(), shown.end(), newestFirst);
    // The states on the screen when their processes ended come first, the newest of those
    // first; every other snapshot follows, in case those can't be read.
    for (const auto& s : shown)
        for (auto& p : pictures)
            if (!p.second.empty() && p.second == s.second)
                found.Pictures.push_back(std::exchange(p.second, {}));
    // Entries already taken were left empty by std::exchange, so no snapshot is offered twice.
    for (auto& p : pictures)
        if (!p.second.empty()) found.Pictures.push_back(std::move(p.second));
    return found;
}

// Files includes the snapshots in Pictures, so call this only when they are no longer needed.
void mRecovery::Delete(const cLeftOver& LeftOver) {
    for (const std::string& f : LeftOver.Files) unlink(f.c_str());
}
