#include "app/mDocumentFile.h"

#include "app/mLosslessJpeg.h"
#include "image/cDIBSave.h"
#include "io/mGDIpEx.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace mDocumentFile {
namespace {

bool Take(cDocument& Doc, cDIB& dib, cDIBPal& pal, cDIBDither& dither, int depth,
          mImageFile::cLoadInfo& info, const std::string& sFilename, const cOpenOptions& Options,
          cOpenReport* Report) {
    if (depth == 0) return false;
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
    const std::size_t dot = sFilename.find_last_of("./");
    if (dot == std::string::npos || sFilename[dot] != '.') return FileType::None;
    std::string ext = sFilename.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "bmp") return FileType::BMP;
    if (ext == "gif") return FileType::GIF;
    if (ext == "jpg" || ext == "jpeg") return FileType::JPEG;
    if (ext == "png") return FileType::PNG;
    if (ext == "tif" || ext == "tiff") return FileType::TIFF;
    if (ext == "webp") return FileType::WEBP;
    if (ext == "avif") return FileType::AVIF;
    return FileType::None;
}

const char* ExtensionOf(FileType Type) {
    switch (Type) {
    case FileType::BMP:
        return "bmp";
    case FileType::GIF:
        return "gif";
    case FileType::JPEG:
        return "jpg";
    case FileType::PNG:
        return "png";
    case FileType::TIFF:
        return "tif";
    case FileType::WEBP:
        return "webp";
    case FileType::AVIF:
        return "avif";
    case FileType::None:
        break;
    }
    return "";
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
    const int depth = mImageFile::LoadImageFile(sFilename, dib, pal, dither, Error, &info);
    return Take(Doc, dib, pal, dither, depth, info, sFilename, Options, Report);
}

bool OpenData(cDocument& Doc, const std::uint8_t* Data, std::size_t Size,
              const std::string& sFilename, std::string& Error, const cOpenOptions& Options,
              cOpenReport* Report) {
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    mImageFile::cLoadInfo info;
    const int depth =
        mImageFile::LoadImageData(Data, Size, sFilename, dib, pal, dither, Error, &info);
    return Take(Doc, dib, pal, dither, depth, info, sFilename, Options, Report);
}

bool Save(const cDocument& Doc, const std::string& sFilename, int JPEGQuality, std::string& Error) {
    return Save(Doc, sFilename, SaveTypeFor(sFilename), JPEGQuality, Error);
}

bool Save(const cDocument& Doc, const std::string& sFilename, FileType Type, int JPEGQuality,
          std::string& Error) {
    // The Save as table: GIF, PNG and TIFF pass quality 90, and TIFF 24 bits, compression 6.
    constexpr int kOtherQuality = 90, kTIFFColorDepth = 24, kTIFFCompression = 6;
    int format = 0, quality = kOtherQuality;
    switch (Type) {
    case FileType::None:
        Error = std::string("no file type to write (use ") + kSaveExtensions + ")";
        return false;
    case FileType::BMP: {
        cDIBSave writer;
        return writer.Save_BMP(sFilename, Doc.DIB, Doc.DIBPal, Doc.DIBDither, Doc.DIBbpp, Error);
    }
    case FileType::GIF:
        format = mGDIpEx::kGIF;
        break;
    case FileType::JPEG:
        // Only turned and flipped since it was opened: the file's own coefficients, turned.
        if (mLosslessJpeg::Check(Doc) == mLosslessJpeg::Fit::Lossless)
            return mLosslessJpeg::Save(Doc, sFilename, false, Error);
        format = mGDIpEx::kJPEG;
        quality = JPEGQuality;
        break;
    case FileType::PNG:
        format = mGDIpEx::kPNG;
        break;
    case FileType::TIFF:
        format = mGDIpEx::kTIFF;
        break;
    case FileType::WEBP:
        format = mGDIpEx::kWEBP;
        quality = JPEGQuality;
        break;
    case FileType::AVIF:
        format = mGDIpEx::kAVIF;
        quality = JPEGQuality;
        break;
    }
    return mGDIpEx::SaveDIBGDIp(Doc.DIB, sFilename, format, quality, kTIFFColorDepth,
                                kTIFFCompression, &Doc.DIBPal, &Doc.DIBDither, Doc.DIBbpp, Error,
                                &Doc.Metadata);
}

} // namespace mDocumentFile
