#include "io/mImageFile.h"

#include "io/mDecoders.h"
#include "io/mFormats.h"

namespace {

// The format by the content; by the name only when the content says nothing.
mFileBytes::Kind KindOf(const std::string& sFilename, const std::uint8_t* data, std::size_t size) {
    const mFileBytes::Kind kind = mFileBytes::Sniff(data, size);
    if (kind != mFileBytes::Kind::Unknown) return kind;
    const mFormats::cFormat* named = mFormats::FromName(sFilename);
    return named ? named->Type : mFileBytes::Kind::Unknown;
}

// What a load found beside the picture, but for metadata the file's bytes hold; after a
// failure only the memory it would have needed.
mImageFile::cLoadInfo Describe(mFileBytes::Kind kind, std::size_t size, const cDecodeTarget& target,
                               bool Loaded) {
    mImageFile::cLoadInfo info;
    if (!Loaded) {
        info.NeededMemory = target.NeededMemory();
        return info;
    }
    info.Kind = kind;
    info.FileSize = size;
    info.HadTransparency = target.HadTransparency();
    info.HadLaterImages = target.HadLaterImages();
    if (target.Metadata()) info.Metadata = *target.Metadata();
    return info;
}

// The formats whose readers take the file as they go, with no copy of it in memory.
bool ReadsAsItGoes(mFileBytes::Kind kind) {
    return kind == mFileBytes::Kind::BMP || kind == mFileBytes::Kind::PNG ||
           kind == mFileBytes::Kind::JPEG || kind == mFileBytes::Kind::TIFF ||
           kind == mFileBytes::Kind::WEBP || kind == mFileBytes::Kind::JXL ||
           kind == mFileBytes::Kind::HEIF;
}

// Whether the first bytes say the file is an animation of a format otherwise read as it goes.
bool AnimatedByHead(mFileBytes::Kind kind, const std::uint8_t* head, std::size_t size) {
    if (kind == mFileBytes::Kind::WEBP) return mDecoders::WEBPAnimated(head, size);
    if (kind == mFileBytes::Kind::JXL) return mDecoders::JXLAnimated(head, size);
    return false;
}

// The frames of the animation a load found, playing from the bytes it read; none when the
// player can't read them.
std::unique_ptr<cAnimation> FramesOf(cBigBuffer Bytes) {
    auto animation = std::make_unique<cAnimation>();
    std::string error;
    if (!animation->OpenBytes(std::move(Bytes), error)) return nullptr;
    return animation;
}

bool DecodeFromFile(mFileBytes::Kind kind, const cInputFile& file, cDecodeTarget& target,
                    std::string& Error) {
    switch (kind) {
    case mFileBytes::Kind::BMP:
        return mDecoders::BMPFile(file, target, Error);
    case mFileBytes::Kind::PNG:
        return mDecoders::PNGFrom(cByteSource(file), target, Error);
    case mFileBytes::Kind::JPEG:
        return mDecoders::JPEGFrom(cByteSource(file), target, Error);
    case mFileBytes::Kind::JXL:
        return mDecoders::JXLFrom(cByteSource(file), target, Error);
    case mFileBytes::Kind::HEIF:
        return mDecoders::HEIFFrom(cByteSource(file), target, Error);
    default: {
        // The metadata library reads what it needs of the open file: a TIFF's metadata may lie
        // anywhere, and the WebP reader gives none. First, for a viewer of the rows as they
        // come, which draws them through the picture's profile.
        mMetadata::cMetadata meta;
        mMetadata::ReadFile(file.OpenPath(), meta);
        target.SetMetadata(std::move(meta));
        return kind == mFileBytes::Kind::TIFF
                   ? mDecoders::TIFFFrom(cByteSource(file), target, Error)
                   : mDecoders::WEBPFrom(cByteSource(file), target, Error);
    }
    }
}

} // namespace

bool mImageFile::LoadImageFile(const std::string& sFilename, cPicture& Picture,
                               std::string& Error) {
    Picture = cPicture();
    cBigBuffer bytes;
    if (!mFileBytes::Read(sFilename, bytes, Error)) return false;
    cDecodeTarget target(Picture);
    return mDecoders::Decode(KindOf(sFilename, bytes.data(), bytes.size()), bytes.data(),
                             bytes.size(), target, Error) != 0;
}

int mImageFile::LoadImageFile(const std::string& sFilename, cDIB& DIB, cDIBPal& Pal,
                              cDIBDither& Dither, std::string& Error, cLoadInfo* Info,
                              bool KeepFrames, cDecodeProgress* Shown) {
    cInputFile file;
    if (!file.Open(sFilename, Error)) {
        DIB.Destroy();
        return 0;
    }
    // BMP, PNG, JPEG, TIFF, WebP, HEIF and JPEG XL go to their readers by their first bytes,
    // as Sniff would send them, and are read from the file as they go (a BMP holds no
    // metadata; the others' comes with the picture or from the metadata library).
    std::uint8_t signature[4096]; // as long as an ISO file's list of brands may run
    const std::size_t head = std::min<std::size_t>(file.Size(), sizeof signature);
    mFileBytes::Kind kind = file.ReadAt(0, signature, head) ? mFileBytes::Sniff(signature, head)
                                                            : mFileBytes::Kind::Unknown;
    // A brand past the bytes read could make it AVIF: such a file is told by all of it.
    const std::size_t brands = head >= 4 ? std::size_t(signature[0]) << 24 |
                                               std::size_t(signature[1]) << 16 |
                                               std::size_t(signature[2]) << 8 | signature[3]
                                         : 0;
    if (kind == mFileBytes::Kind::HEIF && brands > head) kind = mFileBytes::Kind::Unknown;
    // Frames to keep: Info asked for them.
    KeepFrames = KeepFrames && Info;
    if (ReadsAsItGoes(kind) && !(KeepFrames && AnimatedByHead(kind, signature, head))) {
        cDecodeTarget target(DIB, Pal, Dither, Shown);
        const int depth =
            mDecoders::Complete(DecodeFromFile(kind, file, target, Error), target, Error);
        // libtiff holds a file it reads in pieces to stricter rules than bytes in memory (the
        // sizes of uncompressed tiles): a TIFF refused that way is read whole, as before.
        const bool again = depth == 0 && kind == mFileBytes::Kind::TIFF && !target.NeededMemory();
        if (!again) {
            if (Info) *Info = Describe(kind, file.Size(), target, depth != 0);
            // An animation whose first bytes did not tell (a JPEG XL header past them) is read
            // again, whole, for its frames.
            if (depth && KeepFrames && Info->HadLaterImages) {
                cBigBuffer whole;
                std::string unread;
                if (file.ReadAll(whole, unread)) Info->Animation = FramesOf(std::move(whole));
            }
            return depth;
        }
        Error.clear();
    }
    cBigBuffer bytes;
    if (!file.ReadAll(bytes, Error, signature, head)) {
        DIB.Destroy();
        return 0;
    }
    const int depth =
        LoadImageData(bytes.data(), bytes.size(), sFilename, DIB, Pal, Dither, Error, Info);
    if (depth && KeepFrames && Info->HadLaterImages) Info->Animation = FramesOf(std::move(bytes));
    return depth;
}

int mImageFile::LoadImageData(const std::uint8_t* Data, std::size_t Size,
                              const std::string& sFilename, cDIB& DIB, cDIBPal& Pal,
                              cDIBDither& Dither, std::string& Error, cLoadInfo* Info) {
    const mFileBytes::Kind kind = KindOf(sFilename, Data, Size);
    cDecodeTarget target(DIB, Pal, Dither);
    const int depth = mDecoders::Decode(kind, Data, Size, target, Error);
    if (Info) *Info = Describe(kind, Size, target, depth != 0);
    if (depth && Info) {
        // BMP and GIF carry nothing the metadata library would find; the decoders of the
        // formats it doesn't read give their own.
        if (!target.Metadata() && kind != mFileBytes::Kind::BMP && kind != mFileBytes::Kind::GIF)
            mMetadata::Read(Data, Size, Info->Metadata);
    }
    return depth;
}
