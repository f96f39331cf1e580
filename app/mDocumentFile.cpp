#include "app/mDocumentFile.h"

#include "image/cDIBSave.h"
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace mDocumentFile {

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
    return FileType::None;
}

bool Open(cDocument& Doc, const std::string& sFilename, std::string& Error) {
    // Built aside and then taken over, so a file that can't be loaded leaves the document as
    // it was. The new palette starts empty, as the document's is cleared before a load. A
    // true-colour file is decoded straight into the new image (same result as LoadImageFile
    // and CreateFromStdPicture, without the picture in between).
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    const int depth = mImageFile::LoadImageFile(sFilename, dib, pal, dither, Error);
    if (depth == 0) return false;
    Doc.DIB.Swap(dib);
    Doc.DIBPal = std::move(pal);
    cProgressListener* const listener = Doc.DIBDither.ProgressListener();
    Doc.DIBDither = std::move(dither);
    Doc.DIBDither.SetProgressListener(listener);
    Doc.DIBbpp = depth;
    Doc.Filename = sFilename;
    return true;
}

bool Save(const cDocument& Doc, const std::string& sFilename, int JPEGQuality, std::string& Error) {
    // The Save as table: GIF, PNG and TIFF pass quality 90, and TIFF 24 bits, compression 6.
    constexpr int kOtherQuality = 90, kTIFFColorDepth = 24, kTIFFCompression = 6;
    int format = 0, quality = kOtherQuality;
    switch (SaveTypeFor(sFilename)) {
    case FileType::None:
        Error = "no file type to write (use .bmp, .gif, .jpg, .png or .tif)";
        return false;
    case FileType::BMP: {
        cDIBSave writer;
        return writer.Save_BMP(sFilename, Doc.DIB, Doc.DIBPal, Doc.DIBDither, Doc.DIBbpp, Error);
    }
    case FileType::GIF:
        format = mGDIpEx::kGIF;
        break;
    case FileType::JPEG:
        format = mGDIpEx::kJPEG;
        quality = JPEGQuality;
        break;
    case FileType::PNG:
        format = mGDIpEx::kPNG;
        break;
    case FileType::TIFF:
        format = mGDIpEx::kTIFF;
        break;
    }
    return mGDIpEx::SaveDIBGDIp(Doc.DIB, sFilename, format, quality, kTIFFColorDepth,
                                kTIFFCompression, &Doc.DIBPal, &Doc.DIBDither, Doc.DIBbpp, Error);
}

} // namespace mDocumentFile
