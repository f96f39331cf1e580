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
                              cDIBDither& Dither, std::string& Error, cLoadInfo* Info) {
    cBigBuffer bytes;
    if (!mFileBytes::Read(sFilename, bytes, Error)) {
        DIB.Destroy();
        return 0;
    }
    return LoadImageData(bytes.data(), bytes.size(), sFilename, DIB, Pal, Dither, Error, Info);
}

int mImageFile::LoadImageData(const std::uint8_t* Data, std::size_t Size,
                              const std::string& sFilename, cDIB& DIB, cDIBPal& Pal,
                              cDIBDither& Dither, std::string& Error, cLoadInfo* Info) {
    const mFileBytes::Kind sniffed = mFileBytes::Sniff(Data, Size);
    const mFileBytes::Kind kind =
        sniffed != mFileBytes::Kind::Unknown ? sniffed : mFileBytes::FromName(sFilename);
    cDecodeTarget target(DIB, Pal, Dither);
    const int depth = mDecoders::Decode(kind, Data, Size, target, Error);
    if (depth && Info) {
        *Info = cLoadInfo();
        Info->Kind = kind;
        Info->FileSize = Size;
        Info->HadTransparency = target.HadTransparency();
        Info->HadLaterImages = target.HadLaterImages();
        // BMP and GIF carry nothing the metadata library would find; the decoders of the
        // formats it doesn't read give their own.
        if (target.Metadata())
            Info->Metadata = *target.Metadata();
        else if (kind != mFileBytes::Kind::BMP && kind != mFileBytes::Kind::GIF)
            mMetadata::Read(Data, Size, Info->Metadata);
    }
    return depth;
}
