// mRecentFiles: the File menu's list of the last files opened, newest first, at most eight
// (kept in the settings as Recent1 ... Recent8).
//
// A name the settings file can't hold as it stands (longer than a value may be, a line break
// in it, spaces at either end, which values lose) is not listed: it would come back as
// another name.
#pragma once

#include <string>
#include <vector>

namespace mRecentFiles {

constexpr int kCount = 8;

// Whether Path can be listed (an absolute name the settings keep as it is).
bool Listable(const std::string& Path);
// Path to the top of the list (moved there if it was listed), the list cut to kCount.
void Add(std::vector<std::string>& List, const std::string& Path);
// Path out of the list (a file that is gone).
void Remove(std::vector<std::string>& List, const std::string& Path);
// The list read back from the settings: unlistable names and repeats dropped, at most kCount.
std::vector<std::string> Cleaned(const std::vector<std::string>& Stored);

} // namespace mRecentFiles
