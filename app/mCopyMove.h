// mCopyMove: File > "Copy to..." and "Move to...": the file's own bytes into another folder,
// under its own name.
//
// An existing file of that name is left alone (Exists) unless Replace; a replaced file is
// written beside and renamed over (cAtomicFile), so it is either the old file or the whole
// new one. A move within a volume is a rename; across volumes a copy, then the original is
// removed once the copy is complete. The file never lands on itself.
#pragma once

#include <string>

namespace mCopyMove {

// Where the file goes in Folder.
std::string Destination(const std::string& Path, const std::string& Folder);

enum class Result { Done, Exists, Failed };

Result CopyTo(const std::string& Path, const std::string& Folder, bool Replace, std::string& Error);
Result MoveTo(const std::string& Path, const std::string& Folder, bool Replace, std::string& Error);

} // namespace mCopyMove
