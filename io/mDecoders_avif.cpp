// The AVIF reader (libavif): 8, 10 and 12 bits, rounded to 8 by libavif's conversion; the
// clean aperture, rotation and mirroring the file asks for applied; an image sequence gives
// its first frame.
#include "image/mParallel.h"
#include "io/cBigBuffer.h"
#include "io/mCells.h"
#include "io/mCodecLibs.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <memory>

namespace {

// The EXIF orientation of a quarter-turn count (counter-clockwise) followed by a mirror.
int Orientation(const avifImage& image) {
    // Indexed by the number of quarter turns. One turn alone gives 8; one turn followed by a
    // top-to-bottom mirror gives 5, the transposed picture.
    static const int kTurned[4] = {1, 8, 3, 6}, kThenLeftRight[4] = {2, 7, 4, 5},
                     kThenTopBottom[4] = {4, 5, 2, 7};
    const int turns = (image.transformFlags & AVIF_TRANSFORM_IROT) ? image.irot.angle & 3 : 0;
    if (!(image.transformFlags & AVIF_TRANSFORM_IMIR)) return kTurned[turns];
    return image.imir.mode == 0 ? kThenTopBottom[turns] : kThenLeftRight[turns];
}

// The part of the coded picture that is shown: the clean aperture when the file gives a
// usable one, otherwise all of it.
avifCropRect ShownRect(const mCodecLibs::cAVIF& avif, const avifImage& image) {
    // Starts as the full picture and is replaced only when the conversion succeeds, so an unusable
    // aperture does not fail the file.
    avifCropRect rect{0, 0, image.width, image.height};
    if (image.transformFlags & AVIF_TRANSFORM_CLAP) {
        avifCropRect clap;
        avifDiagnostics diag;
        if (avif.avifCropRectConvertCleanApertureBox(&clap, &image.clap, image.width, image.height,
                                                     image.yuvFormat, &diag))
            rect = clap;
    }
    return rect;
}

} // namespace

bool mDecoders::AVIF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    const mCodecLibs::cAVIF* avif = mCodecLibs::AVIF(Error);
    if (!avif) return false;
    std::unique_ptr<avifDecoder, decltype(avif->avifDecoderDestroy)> decoder(
        avif->avifDecoderCreate(), avif->avifDecoderDestroy);
    if (!decoder) {
        Error = "out of memory";
        return false;
    }
    decoder->maxThreads = mParallel::ThreadCount();
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    decoder->imageSizeLimit = static_cast<std::uint32_t>(std::clamp<std::int64_t>(
        mPixelLimit::MaxPixels(), std::int64_t{1} << 16, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
    const auto damaged = [&](avifResult r) {
        Error = std::string("damaged AVIF file (") +
                (decoder->diag.error[0] ? decoder->diag.error : avif->avifResultToString(r)) + ")";
        return false;
    };
    avifResult r = avif->avifDecoderSetIOMemory(decoder.get(), data, size);
    if (r == AVIF_RESULT_OK) r = avif->avifDecoderParse(decoder.get());
    if (r != AVIF_RESULT_OK) return damaged(r);
    const avifImage& coded = *decoder->image;
    // The decoder's planes (up to 16 bits a sample, three samples a pixel), and for a turned
    // picture our BGRA copy to turn it from.
    const std::uint64_t area = std::uint64_t(coded.width) * coded.height;
    const bool turned = Orientation(*decoder->image) != 1;
    if (!Target.Admits(coded.width, coded.height, area * (turned ? 6 + 4 : 6), Error)) return false;
    if ((r = avif->avifDecoderNextImage(decoder.get())) != AVIF_RESULT_OK) return damaged(r);

    avifImage* image = decoder->image;
    const avifCropRect rect = ShownRect(*avif, *image);
    std::unique_ptr<avifImage, decltype(avif->avifImageDestroy)> view(avif->avifImageCreateEmpty(),
                                                                      avif->avifImageDestroy);
    if (!view || avif->avifImageSetViewRect(view.get(), image, &rect) != AVIF_RESULT_OK) {
        Error = "damaged AVIF file (clean aperture)";
        return false;
    }
    const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    const int orientation = Orientation(*image);
    cBigBuffer pixels;
    avifRGBImage rgb;
    avif->avifRGBImageSetDefaults(&rgb, view.get());
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    rgb.depth = 8;
    rgb.rowBytes = static_cast<std::uint32_t>(w) * 4;
    // A picture as stored goes straight into the cells, top row first, and is then flipped;
    // a turned one goes through a copy.
    std::uint8_t* cells = nullptr;
    if (orientation == 1) {
        cells = Target.TrueColour(w, h, true);
        rgb.pixels = cells;
    } else if (pixels.Allocate(std::size_t(rgb.rowBytes) * h)) {
        rgb.pixels = pixels.data();
        cells = mCells::SwapsSides(orientation) ? Target.TrueColour(h, w) : Target.TrueColour(w, h);
    }
    if (!cells) {
        Error = "out of memory";
        return false;
    }
    if ((r = avif->avifImageYUVToRGB(view.get(), &rgb)) != AVIF_RESULT_OK) return damaged(r);
    const bool alpha = view->alphaPlane != nullptr;
    const bool seeThrough = orientation == 1 ? mCells::FromBGRA(cells, w, h, alpha)
                                             : mCells::PlaceBGRA(pixels.data(), rgb.rowBytes, w, h,
                                                                 orientation, alpha, cells);
    if (orientation == 1) mCells::FlipRows(cells, w, h);
    if (seeThrough) Target.NoteTransparency();
    if (decoder->imageCount > 1) Target.NoteLaterImages();
    mMetadata::cMetadata meta;
    mMetadata::FromBlocks(
        image->exif.data, image->exif.size,
        std::string(image->xmp.data, image->xmp.data + image->xmp.size),
        std::vector<std::uint8_t>(image->icc.data, image->icc.data + image->icc.size), meta);
    meta.Orientation = 0; // the turn that counts is the container's, done above
    Target.SetMetadata(std::move(meta));
    return true;
}
