/*
 * Keeps a list of paths newest first in a vector the caller owns; Add and Cleaned share the
 * Listable rule and the limit of kCount.
 */
#include "app/mRecentFiles.h"

#include "app/mINI.h"

#include <algorithm>

namespace mRecentFiles {

bool Listable(const std::string& Path) {
    // The leading "/" also rules out a space in front.
    return !Path.empty() && Path.front() == '/' && Path.size() <= mINI::kMaxValue &&
           Path.find_first_of("\r\n") == std::string::npos && Path.back() != ' ' &&
           Path.back() != '\t' && Path.back() != '"';
}

void Add(std::vector<std::string>& List, const std::string& Path) {
    if (!Listable(Path)) return;
    // The old entry goes first, so a path stands once. A ninth path then pushes out the oldest.
    Remove(List, Path);
    List.insert(List.begin(), Path);
    if (List.size() > std::size_t(kCount)) List.resize(std::size_t(kCount));
}

void Remove(std::vector<std::string>& List, const std::string& Path) {
    List.erase(std::remove(List.begin(), List.end(), Path), List.end());
}

std::vector<std::string> Cleaned(const std::vector<std::string>& Stored) {
    std::vector<std::string> list;
    for (const std::string& p : Stored)
        if (Listable(p) && std::find(list.begin(), list.end(), p) == list.end() &&
            list.size() < std::size_t(kCount))
            list.push_back(p);
    return list;
}

} // namespace mRecentFiles
