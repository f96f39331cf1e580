// mUserFolders: where the user's own data and cache live, by the XDG base-directory rule.
//
//   UserFolder("XDG_CACHE_HOME", "/.cache")  ->  $XDG_CACHE_HOME when it is absolute (a
//   relative one is ignored), else $HOME/.cache ($HOME only when it is absolute too).
#pragma once

#include <string>

namespace mUserFolders {

std::string UserFolder(const char* Variable, const char* UnderHome);

} // namespace mUserFolders
