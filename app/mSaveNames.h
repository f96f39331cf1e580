// mSaveNames: the names the File menu's Save and Save as write to.
//
//   BmpName("photo.jpg")  == "photo.bmp"     the last three characters become "bmp"
//   BmpName("photo.jpeg") == "photo.jbmp"
//   EnsureExtension("photo", "*.jpg") == "photo.jpg"; EnsureExtension("a.JPG", "*.jpg") == "a.JPG"
//   EnsureExtension("my.photo", "*.webp") == "my.photo.webp"
#pragma once

#include <string>

namespace mSaveNames {

// The document name after a paste.
inline constexpr const char* kUntitled = "[Untitled]";

bool IsUntitled(const std::string& sFilename);

std::string BmpName(const std::string& sFilename);

// Appends FileExt's extension (the Save as type's pattern without its star: ".jpg", ".webp")
// unless the name already ends in it, ignoring case.
std::string EnsureExtension(const std::string& sFilename, const std::string& sFileExt);

} // namespace mSaveNames
