/*
 * Picks the temporary folder from the environment, afresh at each call, and joins file names to
 * it.
 */
#include "app/mTempPath.h"

#include <cstdlib>

std::string mTempPath::TempPath() {
    for (const char* name : {"tmp", "temp", "TMPDIR"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "/tmp";
}

std::string mTempPath::Join(const std::string& Folder, const std::string& Name) {
    // An empty Folder also gets the slash, giving a path at the root.
    if (!Folder.empty() && Folder.back() == '/') return Folder + Name;
    return Folder + "/" + Name;
}
