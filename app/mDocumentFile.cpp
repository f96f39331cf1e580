#include "app/mDocumentFile.h"

#include "app/mLosslessJpeg.h"
#include "image/cDIBSave.h"
#include "io/mFormats.h"
#include "io/mGDIpEx.h"

#include <utility>

namespace mDocumentFile {
namespace {

bool Take(cDocument& Doc, cDIB& dib, cDIBPal& pal, cDIBDither& dither, int depth,
          mImageFile::cLoadInfo& info, const std::string& sFilename, const cOpenOptions& Options,
          cOpenReport* Report) {
    if (depth == 0) {
        if (Report) Report->NeededMemory = info.NeededMemory;
        return false;
    }
    const int stored = info.Metadata.Orientation;
    bool r90 = false, flipH = false, flipV = false;
    if (!Options.KeepOrientation && mMetadata::UprightTurn(stored, r90, flipH, flipV)) {
        dib.Orientation(r90, flipH, flipV);
        info.Metadata.Orientation = 1;
        // Turned indices would no longer be the picture's: a turned picture is true colour.
        if (depth <= 8) {
            depth = 24;
            pal.Clear();
        }
    }
    Doc.DIB.Swap(dib);
    Doc.DIBPal = std::move(pal);
    cProgressListener* const listener = Doc.DIBDither.ProgressListener();
    Doc.DIBDither = std::move(dither);
    Doc.DIBDither.SetProgressListener(listener);
    Doc.DIBbpp = depth;
    Doc.Filename = sFilename;
    Doc.Metadata = std::move(info.Metadata);
    Doc.FileAnimated = info.HadLaterImages;
    Doc.Animation = std::move(info.Animation);
    mLosslessJpeg::NoteOpened(Doc, info.Kind == mFileBytes::Kind::JPEG,
                              r90 || flipH || flipV ? mJpegTransform::Upright(stored)
                                                    : mJpegTransform::Turn::None);
    if (Report) {
        Report->Kind = info.Kind;
        Report->FileSize = info.FileSize;
        Report->Orientation = stored;
        Report->TransparencyFlattened = info.HadTransparency;
        Report->LaterImagesDropped = info.HadLaterImages;
    }
    return true;
}

} // namespace

FileType SaveTypeFor(const std::string& sFilename) {
    const mFormats::cFormat* f = mFormats::FromName(sFilename);
    return f && mFormats::Writable(*f) ? f->Type : FileType::Unknown;
}

std::string SaveExtensions() {
    return mFormats::List(mFormats::Writable, mFormats::SaveExtensionOf, "or", ".");
}

bool Open(cDocument& Doc, const std::string& sFilename, std::string& Error,
          const cOpenOptions& Options, cOpenReport* Report) {
    // Built aside and then taken over, so a file that can't be loaded leaves the document as
    // it was. The new palette starts empty, as the document's is cleared before a load. A
    // true-colour file is decoded straight into the new image (same result as LoadImageFile
    // and CreateFromStdPicture, without the picture in between).
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    mImageFile::cLoadInfo info;
    const int depth = mImageFile::LoadImageFile(sFilename, dib, pal, dither, Error, &info,
                                                Options.KeepFrames, Options.Shown);
    return Take(Doc, dib, pal, dither, depth, info, sFilename, Options, Report);
}

bool OpenData(cDocument& Doc, const std::uint8_t* Data, std::size_t Size,
              const std::string& sFilename, std::string& Error, const cOpenOptions& Options,
              cOpenReport* Report) {
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    mImageFile::cLoadInfo info;
    // sFilename is passed to the loader as well and then becomes the document's name, so an empty
    // one leaves the document without a name.
    const int depth =
        mImageFile::LoadImageData(Data, Size, sFilename, dib, pal, dither, Error, &info);
    return Take(Doc, dib, pal, dither, depth, info, sFilename, Options, Report);
}

bool Save(const cDocument& Doc, const std::string& sFilename, int JPEGQuality, std::string& Error) {
    // An unknown extension arrives as None, and the other Save then writes the reason into Error.
    return Save(Doc, sFilename, SaveTypeFor(sFilename), JPEGQuality, Error);
}

bool Save(const cDocument& Doc, const std::string& sFilename, FileType Type, int JPEGQuality,
          std::string& Error) {
    // The Save as table: GIF, PNG and TIFF pass quality 90, and TIFF 24 bits, compression 6.
    constexpr int kOtherQuality = 90, kTIFFColorDepth = 24, kTIFFCompression = 6;
    const mFormats::cFormat& f = mFormats::Of(Type);
    if (!mFormats::Writable(f)) {
        Error = "no file type to write (use " + SaveExtensions() + ")";
        return false;
    }
    if (f.SaveType == mFormats::kBMPWriter) {
        cDIBSave writer;
        return writer.Save_BMP(sFilename, Doc.DIB, Doc.DIBPal, Doc.DIBDither, Doc.DIBbpp, Error);
    }
    // Only turned and flipped since it was opened: the file's own coefficients, turned.
    if (Type == FileType::JPEG && mLosslessJpeg::Check(Doc) == mLosslessJpeg::Fit::Lossless)
        return mLosslessJpeg::Save(Doc, sFilename, false, Error);
    const int format = f.SaveType, quality = f.TakesQuality ? JPEGQuality : kOtherQuality;
    return mGDIpEx::SaveDIBGDIp(Doc.DIB, sFilename, format, quality, kTIFFColorDepth,
                                kTIFFCompression, &Doc.DIBPal, &Doc.DIBDither, Doc.DIBbpp, Error,
                                &Doc.Metadata);
}

} // namespace mDocumentFile
