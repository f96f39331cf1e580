/*
 * Tests for the untitled name ignoring case, and makes "photo.bmp" from "photo.jpg" by replacing
 * three characters.
 */
#include "app/mSaveNames.h"

#include "io/mNameTail.h"

namespace mSaveNames {

bool IsUntitled(const std::string& sFilename) {
    return mNameTail::EqualNoCase(sFilename, kUntitled);
}

std::string BmpName(const std::string& sFilename) {
    return mNameTail::DropLast(sFilename, 3) + "bmp";
}

} // namespace mSaveNames
