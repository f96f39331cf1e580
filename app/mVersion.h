// mVersion: the program's version and licence notice, as the About box and both programs'
// --version show them.
#pragma once

namespace mVersion {

inline constexpr int kMajor = 1;
inline constexpr int kMinor = 0;
inline constexpr const char* kText = "1.0";
inline constexpr const char* kLicenceNotice =
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

} // namespace mVersion
