/*
 * Carries pictures between files and memory by choosing the codec and handling what surrounds it.
 * Loading reads the whole file, picks the decoder by the bytes' signature and converts the result
 * to true colour. Saving checks its arguments, encodes into a cAtomicFile, adds metadata where the
 * encoder hasn't taken care of it, and commits last, so a failure on the way returns before the
 * commit. The MIME lookup draws on the format table, whose save types are this bridge's format
 * codes.
 */
#include "io/mGDIpEx.h"

#include "io/mDecoders.h"
#include "io/mFormats.h"
#include "io/mGDIpEx_codecs.h"
#include "io/mPictureLoader.h"
#include "io/mText.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view B) {
    // Equal lengths are checked first because std::equal is given no end for B and would read past
    // a shorter one.
    return a.size() == B.size() && std::equal(a.begin(), a.end(), B.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The palette document's own palette and indices when they describe DIB at bpp.
bool IsPaletteDocument(const cDIB& DIB, const cDIBPal* Pal, const cDIBDither* Dither, int bpp) {
    // Depth and size must both agree with the image; when they don't, the indices are ignored and
    // the pixels of DIB are encoded instead.
    return Pal && Dither && (bpp == 1 || bpp == 4 || bpp == 8) && Dither->PalIDBpp() == bpp &&
           Dither->PalIDWidth() == DIB.Width() && Dither->PalIDHeight() == DIB.Height();
}

bool Encode(const cDIB& DIB, int Format, int JPEGQuality, const cDIBPal* Pal,
            const cDIBDither* Dither, int bpp, const mMetadata::cMetadata* Meta, cAtomicFile& file,
            std::string& Error) {
    const bool palette = IsPaletteDocument(DIB, Pal, Dither, bpp);
    switch (Format) {
    case mGDIpEx::kGIF: {
        if (palette) return mGDIpEx::EncodeGIF(*Pal, *Dither, bpp, file, Error);
        cDIBPal pal;
        cDIBDither ids;
        // GIF needs a palette, so an image without a usable one is reduced to 8-bit indices in
        // temporaries that live until the encoder returns.
        if (!mGDIpEx::QuantizeTo8Bits(DIB, pal, ids)) {
            Error = "not enough memory to reduce the colours";
            return false;
        }
        return mGDIpEx::EncodeGIF(pal, ids, 8, file, Error);
    }
    case mGDIpEx::kJPEG:
        return mGDIpEx::EncodeJPEG(DIB, JPEGQuality, file, Error);
    case mGDIpEx::kPNG:
        // Palette and indices are passed together or both as null, as the PNG encoder writes a
        // palette picture only when it has the two.
        return mGDIpEx::EncodePNG(DIB, palette ? Pal : nullptr, palette ? Dither : nullptr, bpp,
                                  Meta, file, Error);
    case mGDIpEx::kTIFF:
        return mGDIpEx::EncodeTIFF(DIB, palette ? Pal : nullptr, palette ? Dither : nullptr, bpp,
                                   Meta, file, Error);
    case mGDIpEx::kWEBP:
        return mGDIpEx::EncodeWEBP(DIB, JPEGQuality, file, Error);
    case mGDIpEx::kAVIF:
        return mGDIpEx::EncodeAVIF(DIB, JPEGQuality, Meta, file, Error);
    default:
        Error = "unknown save format";
        return false;
    }
}

} // namespace

bool mGDIpEx::LoadPictureGDIp(const std::string& sFilename, cPicture& Picture, std::string& Error) {
    // Cleared before anything can fail, so the caller's previous picture is gone even when the
    // load returns false.
    Picture = cPicture();
    cBigBuffer bytes;
    if (!mFileBytes::Read(sFilename, bytes, Error)) return false;
    cDecodeTarget target(Picture);
    if (!mDecoders::Decode(mFileBytes::Sniff(bytes.data(), bytes.size()), bytes.data(),
                           bytes.size(), target, Error))
        return false;
    mPictureLoader::ToTrueColor(Picture);
    return true;
}

bool mGDIpEx::SaveDIBGDIp(const cDIB& DIB, const std::string& sFilename, int Format,
                          // TIFF is written losslessly compressed at the document's depth, the
                          // values Save as passes (24 and 6) standing for that.
                          int JPEGQuality, int /*TIFFColorDepth*/, int /*TIFFCompression*/,
                          const cDIBPal* Pal, const cDIBDither* Dither, int bpp, std::string& Error,
                          const mMetadata::cMetadata* Meta) {
    if (!DIB.hDIB()) {
        Error = "no image";
        return false;
    }
    // Refused before the file is opened. For GIF, PNG and TIFF the quality isn't used, so any
    // value passes.
    if ((Format == kJPEG || Format == kWEBP || Format == kAVIF) &&
        (JPEGQuality < 0 || JPEGQuality > 100)) {
        Error = "quality must be 0 to 100";
        return false;
    }
    cAtomicFile file;
    if (!file.Open(sFilename, Error)) return false;
    bool ok = Encode(DIB, Format, JPEGQuality, Pal, Dither, bpp, Meta, file, Error);
    // The metadata library adds the metadata to the file written; AVIF carries its own.
    if (ok && Meta && Format != kGIF && Format != kAVIF && !Meta->Empty()) {
        std::vector<std::uint8_t> bytes;
        // The encoded file is read back, extended in memory and put in place of the first version,
        // still before the commit. Each step runs only if the one before succeeded.
        ok = file.ReadBack(bytes) &&
             mMetadata::Write(bytes, *Meta, DIB.Width(), DIB.Height(), Error) &&
             file.Replace(bytes);
    }
    if (!ok) {
        // A write that failed says why ("No space left on device"), whatever the encoder
        // made of it.
        if (!file.Failure().empty()) Error = file.Failure();
        // Reading back or replacing can fail without setting a reason, and a false result must
        // come with one.
        if (Error.empty()) Error = "write failed";
        return false;
    }
    return file.Commit(Error);
}

int mGDIpEx::GetEncoderClsid(const std::string& MimeType) {
    // Our encoders are the formats of the table written by a format code.
    for (const mFormats::cFormat& f : mFormats::All())
        if (f.SaveType >= 0)
            for (const std::string& type : mText::Split(f.MimeTypes, ';'))
                if (SameIgnoringCase(MimeType, type)) return f.SaveType + 1;
    return -1;
}

// Needs room for 3 * Width() bytes at out. A pixel holds red in bits 16 to 23, green in 8 to 15
// and blue in 0 to 7, so 0x00112233 becomes 11 22 33 in hex; the top byte is dropped. Rows count
// in memory order, and the PNG writer passes h - 1 - y to get them top-down.
void mGDIpEx::RowToRGB(const cDIB& DIB, int y, std::uint8_t* out) {
    const std::uint32_t* src = DIB.Row(y);
    for (int x = 0, w = DIB.Width(); x < w; ++x) {
        out[3 * x] = static_cast<std::uint8_t>(src[x] >> 16);
        out[3 * x + 1] = static_cast<std::uint8_t>(src[x] >> 8);
        out[3 * x + 2] = static_cast<std::uint8_t>(src[x]);
    }
}
