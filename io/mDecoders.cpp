/*
 * Picks the decoder for a file kind, runs it and closes the target, turning the outcome into a
 * colour depth where 0 means failure. Decode is the whole path; ByKind and Complete are its two
 * halves, for callers that run a decoder themselves and still have to end the target.
 */
#include "io/mDecoders.h"

bool mDecoders::ByKind(mFileBytes::Kind kind, const std::uint8_t* data, std::size_t size,
                       cDecodeTarget& Target, std::string& Error) {
    switch (kind) {
    case mFileBytes::Kind::BMP:
        return BMP(data, size, Target, Error);
    case mFileBytes::Kind::GIF:
        return GIF(data, size, Target, Error);
    case mFileBytes::Kind::JPEG:
        return JPEG(data, size, Target, Error);
    case mFileBytes::Kind::PNG:
        return PNG(data, size, Target, Error);
    case mFileBytes::Kind::TIFF:
        return TIFF(data, size, Target, Error);
    case mFileBytes::Kind::WEBP:
        return WEBP(data, size, Target, Error);
    case mFileBytes::Kind::AVIF:
        return AVIF(data, size, Target, Error);
    case mFileBytes::Kind::HEIF:
        return HEIF(data, size, Target, Error);
    case mFileBytes::Kind::JXL:
        return JXL(data, size, Target, Error);
    default:
        Error = "not a picture file";
        return false;
    }
}

int mDecoders::Complete(bool Decoded, cDecodeTarget& Target, std::string& Error) {
    const int depth = Target.Finish(Decoded);
    // A reason already given by the decoder is kept; the general text covers a failure in
    // finishing the target.
    if (depth == 0 && Error.empty()) Error = "the picture could not be made into an image";
    return depth;
}

int mDecoders::Decode(mFileBytes::Kind kind, const std::uint8_t* data, std::size_t size,
                      cDecodeTarget& Target, std::string& Error) {
    // The decoder runs first, as an argument, and Complete follows even when it failed, so the
    // target is ended either way.
    return Complete(ByKind(kind, data, size, Target, Error), Target, Error);
}
