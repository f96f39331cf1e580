// mSaveNames: the names the File menu's Save and Save as write to.
//
//   BmpName("photo.jpg")  == "photo.bmp"     the last three characters become "bmp"
//   BmpName("photo.jpeg") == "photo.jbmp"
//   EnsureExtension("photo", "*.jpg") == "photo.jpg"; EnsureExtension("a.JPG", "*.jpg") == "a.JPG"
#pragma once

#include <string>

namespace mSaveNames {

// The document name after a paste.
inline constexpr const char* kUntitled = "[Untitled]";

bool IsUntitled(const std::string& sFilename);

std::string BmpName(const std::string& sFilename);

// Appends the last four characters of FileExt ("*.bmp" .. "*.tif") unless the name already
// ends in them, ignoring case.
std::string EnsureExtension(const std::string& sFilename, const std::string& sFileExt);

} // namespace mSaveNames
