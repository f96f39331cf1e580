// The AVIF writer (libavif with its AV1 encoder): 8 bits, 4:2:0, at a quantizer made from the
// JPEG quality, tiled so that every core has work; the metadata goes in through libavif (the
// metadata library doesn't write this container).
#include "image/mParallel.h"
#include "io/cBigBuffer.h"
#include "io/mCodecLibs.h"
#include "io/mGDIpEx_codecs.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

int mGDIpEx::AVIFQuantizer(int Quality) {
    // Maps quality 100 to 0 (best) and 0 to 63 (worst), where adding 50 rounds to the nearest:
    // quality 90 gives (630 + 50) / 100 = 6. Quality must be 0 to 100.
    return ((100 - Quality) * AVIF_QUANTIZER_WORST_QUALITY + 50) / 100;
}

bool mGDIpEx::EncodeAVIF(const cDIB& DIB, int Quality, const mMetadata::cMetadata* Meta,
                         cAtomicFile& File, std::string& Error) {
    const mCodecLibs::cAVIF* avif = mCodecLibs::AVIF(Error);
    if (!avif) return false;
    const int w = DIB.Width(), h = DIB.Height();
    // libavif is called through the function table avif, so the deleters come from there too. A
    // failed create leaves a null pointer, for which unique_ptr calls no deleter, and is caught
    // below.
    std::unique_ptr<avifImage, decltype(avif->avifImageDestroy)> image(
        avif->avifImageCreate(w, h, 8, AVIF_PIXEL_FORMAT_YUV420), avif->avifImageDestroy);
    std::unique_ptr<avifEncoder, decltype(avif->avifEncoderDestroy)> encoder(
        avif->avifEncoderCreate(), avif->avifEncoderDestroy);
    cBigBuffer topDown; // libavif takes rows top first
    const std::size_t row = std::size_t(w) * 4;
    if (!image || !encoder || !topDown.Allocate(row * h, false)) {
        Error = "out of memory";
        return false;
    }
    // Each row is written by one band only, so the bands need no locking.
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::memcpy(topDown.data() + row * y, DIB.Row(h - 1 - y), row);
        },
        {}, mParallel::BandRowsFor(w));
    avifRGBImage rgb;
    avif->avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    // The fourth byte of a cell is not taken as opacity, so the picture is written opaque.
    rgb.ignoreAlpha = AVIF_TRUE;
    rgb.pixels = topDown.data();
    rgb.rowBytes = static_cast<std::uint32_t>(row);
    if (avif->avifImageRGBToYUV(image.get(), &rgb) != AVIF_RESULT_OK) {
        Error = "out of memory";
        return false;
    }
    // The YUV planes now hold the picture; dropping the copy before encoding lowers the peak
    // memory use.
    topDown.Free();
    if (Meta) {
        std::vector<std::uint8_t> exif;
        std::string xmp;
        mMetadata::UprightBlocks(*Meta, w, h, exif, xmp);
        if (!exif.empty()) avif->avifImageSetMetadataExif(image.get(), exif.data(), exif.size());
        if (!xmp.empty())
            avif->avifImageSetMetadataXMP(
                image.get(), reinterpret_cast<const std::uint8_t*>(xmp.data()), xmp.size());
        if (!Meta->Icc.empty())
            avif->avifImageSetProfileICC(image.get(), Meta->Icc.data(), Meta->Icc.size());
        // Has to follow the Exif call, which in libavif can set these flags from the Exif
        // orientation and so turn the picture again.
        image->transformFlags = AVIF_TRANSFORM_NONE; // the pixels are upright
    }
    encoder->maxThreads = mParallel::ThreadCount();
    encoder->speed = kAVIFSpeed;
    // Equal limits pin the quantizer, leaving the encoder no range to vary it in.
    encoder->minQuantizer = encoder->maxQuantizer = AVIFQuantizer(Quality);
    encoder->autoTiling = AVIF_TRUE;
    avifRWData output = AVIF_DATA_EMPTY;
    const avifResult r = avif->avifEncoderWrite(encoder.get(), image.get(), &output);
    const bool ok = r == AVIF_RESULT_OK && File.Write(output.data, output.size);
    // Freed only after File.Write has used the data, and on failure too, since libavif allocated
    // it.
    avif->avifRWDataFree(&output);
    if (!ok) {
        Error = r == AVIF_RESULT_OK
                    ? "write failed"
                    : std::string("AVIF encoding failed (") + avif->avifResultToString(r) + ")";
        // Stored in the file as well, because SaveDIBGDIp prefers the file's failure text when
        // there is one.
        File.SetFailed(Error);
    }
    return ok;
}
