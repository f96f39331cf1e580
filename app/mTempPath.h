// mTempPath: the folder of the undo snapshots.
//
// The first of the environment variables "tmp", "temp" and TMPDIR that is set and not empty,
// else /tmp. Used as it stands; a "/" joins it and a file name.
#pragma once

#include <string>

namespace mTempPath {

std::string TempPath();
// Folder + "/" + name (no second slash when the folder already ends in one).
std::string Join(const std::string& Folder, const std::string& Name);

} // namespace mTempPath
