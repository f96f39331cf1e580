#include "io/mImageFile.h"

#include "io/mDecoders.h"

namespace {

// The format by the content; by the name only when the content says nothing.
mFileBytes::Kind KindOf(const std::string& sFilename, const cBigBuffer& bytes) {
    const mFileBytes::Kind kind = mFileBytes::Sniff(bytes.data(), bytes.size());
    return kind != mFileBytes::Kind::Unknown ? kind : mFileBytes::FromName(sFilename);
}

} // namespace

bool mImageFile::LoadImageFile(const std::string& sFilename, cPicture& Picture,
                               std::string& Error) {
    Picture = cPicture();
    cBigBuffer bytes;
    if (!mFileBytes::Read(sFilename, bytes, Error)) return false;
    cDecodeTarget target(Picture);
    return mDecoders::Decode(KindOf(sFilename, bytes), bytes.data(), bytes.size(), target, Error) !=
           0;
}

int mImageFile::LoadImageFile(const std::string& sFilename, cDIB& DIB, cDIBPal& Pal,
                              cDIBDither& Dither, std::string& Error) {
    cBigBuffer bytes;
    if (!mFileBytes::Read(sFilename, bytes, Error)) {
        DIB.Destroy();
        return 0;
    }
    cDecodeTarget target(DIB, Pal, Dither);
    return mDecoders::Decode(KindOf(sFilename, bytes), bytes.data(), bytes.size(), target, Error);
}
