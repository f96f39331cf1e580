/*
 * Finds the snapshot files of processes that are gone, and deletes them on request. FindLeftOvers
 * takes the process id from each name through ParseSnapshotName, checks the file, asks IsRunning
 * and sorts what is left. Delete removes everything in Files, the Pictures included, so a picture
 * must be recovered before that call.
 */
#include "app/mRecovery.h"

#include "app/mTempPath.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

bool mRecovery::ParseSnapshotName(const std::string& Name, long& ProcessId, int& Number) {
    // b, the process id (digits, no leading zero), three digits or "next", .dat
    if (Name.size() < 9 || Name[0] != 'b' || Name.compare(Name.size() - 4, 4, ".dat") != 0)
        return false;
    const std::string middle = Name.substr(1, Name.size() - 5);
    const bool pending = middle.size() > 4 && middle.compare(middle.size() - 4, 4, "next") == 0;
    const std::string digits = pending ? middle.substr(0, middle.size() - 4) : middle;
    // The last three digits are the snapshot number: "b1234007.dat" gives process 1234 and number
    // 7.
    const std::size_t idDigits = pending ? digits.size() : digits.size() - 3;
    // Eighteen digits at most keep stol within a 64-bit long, as it throws beyond the range.
    if (digits.size() < (pending ? 1u : 4u) || idDigits > 18 || digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    ProcessId = std::stol(digits.substr(0, idDigits));
    Number = pending ? kPending : std::stoi(digits.substr(idDigits));
    return ProcessId > 0;
}

bool mRecovery::IsRunning(long ProcessId) {
    // kill takes 0 and negative ids for process groups, and an id too large for pid_t would be cut
    // to another one.
    if (ProcessId <= 0 || static_cast<pid_t>(ProcessId) != ProcessId) return false;
    return kill(static_cast<pid_t>(ProcessId), 0) == 0 || errno == EPERM;
}

mRecovery::cLeftOver mRecovery::FindLeftOvers(const std::string& Folder) {
    cLeftOver found;
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return found;
    const long self = static_cast<long>(getpid());
    std::vector<std::pair<timespec, std::string>> pictures;
    while (const dirent* entry = readdir(dir)) {
        long pid = 0;
        int number = 0;
        if (!ParseSnapshotName(entry->d_name, pid, number) || pid == self) continue;
        const std::string path = mTempPath::Join(Folder, entry->d_name);
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link is passed over even if it leads to a
        // regular file.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        // An id since reused by another program counts as running, and its files stay out of the
        // list.
        if (IsRunning(pid)) continue;
        found.Files.push_back(path);
        // A preloaded picture's snapshot is listed for deletion but not offered for recovery.
        if (number != kPending) pictures.emplace_back(st.st_mtim, path);
    }
    closedir(dir);
    std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
        return a.first.tv_sec != b.first.tv_sec ? a.first.tv_sec > b.first.tv_sec
                                                : a.first.tv_nsec > b.first.tv_nsec;
    });
    for (auto& p : pictures) found.Pictures.push_back(std::move(p.second));
    return found;
}

void mRecovery::Delete(const cLeftOver& LeftOver) {
    for (const std::string& f : LeftOver.Files) unlink(f.c_str());
}
