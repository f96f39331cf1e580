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
    // The last four characters of a three-letter pattern; all of a longer one's, so that
    // "*.webp" adds ".webp" and not "webp".
    if (mNameTail::Length(sFileExt) < 4) return sFilename;
    const std::string ext = sFileExt.substr(1);
    if (mNameTail::EqualNoCase(mNameTail::Last(sFilename, mNameTail::Length(ext)), ext))
        return sFilename;
    return sFilename + ext;
}

} // namespace mSaveNames
