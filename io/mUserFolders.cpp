/*
 * Picks a base folder from the environment; without an absolute HOME the result is UnderHome
 * alone, such as "/.cache".
 */
#include "io/mUserFolders.h"

#include <cstdlib>

namespace mUserFolders {

std::string UserFolder(const char* Variable, const char* UnderHome) {
    const char* named = std::getenv(Variable);
    if (named && named[0] == '/') return named;
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] == '/' ? home : "") + UnderHome;
}

} // namespace mUserFolders
