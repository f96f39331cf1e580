#include "app/mRecovery.h"

#include "app/mTempPath.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

bool mRecovery::ParseSnapshotName(const std::string& Name, long& ProcessId, int& Number) {
    // b, at least one digit of process id (no leading zero), three digits, .dat
    if (Name.size() < 9 || Name[0] != 'b' || Name.compare(Name.size() - 4, 4, ".dat") != 0)
        return false;
    const std::string digits = Name.substr(1, Name.size() - 5);
    if (digits.size() < 4 || digits.size() > 3 + 18 || digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    ProcessId = std::stol(digits.substr(0, digits.size() - 3));
    Number = std::stoi(digits.substr(digits.size() - 3));
    return ProcessId > 0;
}

bool mRecovery::IsRunning(long ProcessId) {
    if (ProcessId <= 0 || static_cast<pid_t>(ProcessId) != ProcessId) return false;
    return kill(static_cast<pid_t>(ProcessId), 0) == 0 || errno == EPERM;
}

mRecovery::cLeftOver mRecovery::FindLeftOvers(const std::string& Folder) {
    cLeftOver found;
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return found;
    const long self = static_cast<long>(getpid());
    timespec newest{};
    while (const dirent* entry = readdir(dir)) {
        long pid = 0;
        int number = 0;
        if (!ParseSnapshotName(entry->d_name, pid, number) || pid == self) continue;
        const std::string path = mTempPath::Join(Folder, entry->d_name);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        if (IsRunning(pid)) continue;
        found.Files.push_back(path);
        const timespec& t = st.st_mtim;
        if (found.Newest.empty() || t.tv_sec > newest.tv_sec ||
            (t.tv_sec == newest.tv_sec && t.tv_nsec > newest.tv_nsec)) {
            newest = t;
            found.Newest = path;
        }
    }
    closedir(dir);
    return found;
}

void mRecovery::Delete(const cLeftOver& LeftOver) {
    for (const std::string& f : LeftOver.Files) unlink(f.c_str());
}
