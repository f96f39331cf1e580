// mSaveNames: the names the File menu's Save and Save as write to.
//
//   BmpName("photo.jpg")  == "photo.bmp"     the last three characters become "bmp"
//   BmpName("photo.jpeg") == "photo.jbmp"
#pragma once

#include <string>

namespace mSaveNames {

// The document name after a paste.
inline constexpr const char* kUntitled = "[Untitled]";

bool IsUntitled(const std::string& sFilename);

std::string BmpName(const std::string& sFilename);

} // namespace mSaveNames
