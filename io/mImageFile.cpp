#include "io/mImageFile.h"

#include "io/mFileBytes.h"
#include "io/mGDIpEx.h"
#include "io/mPictureLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The first bytes of the file, enough for every signature.
mFileBytes::Kind SniffFile(const std::string& sFilename) {
    std::uint8_t head[16] = {};
    std::size_t n = 0;
    if (std::FILE* f = std::fopen(sFilename.c_str(), "rb")) {
        n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    }
    return mFileBytes::Sniff(head, n);
}

} // namespace

bool mImageFile::LoadImageFile(const std::string& sFilename, cPicture& Picture,
                               std::string& Error) {
    Picture = cPicture();
    mFileBytes::Kind kind = SniffFile(sFilename);
    if (kind == mFileBytes::Kind::Unknown) kind = mFileBytes::FromName(sFilename);
    bool ok;
    if (kind == mFileBytes::Kind::PNG || kind == mFileBytes::Kind::TIFF)
        ok = mGDIpEx::LoadPictureGDIp(sFilename, Picture, Error);
    else
        ok = mPictureLoader::LoadStdPicture(sFilename, Picture, Error);
    if (!ok) Picture = cPicture();
    return ok;
}
