#include "app/mSaveNames.h"

#include "io/mNameTail.h"

namespace mSaveNames {

bool IsUntitled(const std::string& sFilename) {
    return mNameTail::EqualNoCase(sFilename, kUntitled);
}

std::string BmpName(const std::string& sFilename) {
    return mNameTail::DropLast(sFilename, 3) + "bmp";
}

std::string EnsureExtension(const std::string& sFilename, const std::string& sFileExt) {
    if (mNameTail::Length(sFileExt) < 4) return sFilename;
    const std::string ext = mNameTail::Last(sFileExt, 4);
    if (mNameTail::EqualNoCase(mNameTail::Last(sFilename, 4), ext)) return sFilename;
    return sFilename + ext;
}

} // namespace mSaveNames
