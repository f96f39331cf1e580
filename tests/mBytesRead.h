// mBytesRead: the bytes this process has read so far, all its threads, by the kernel's count
// (rchar of /proc/self/io), for tests that a file is read once; -1 when the kernel gives none.
#pragma once

#include <fstream>
#include <string>

namespace mBytesRead {

inline long long SoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

} // namespace mBytesRead
