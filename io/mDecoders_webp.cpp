// The WebP reader (libwebp): lossy, lossless and with alpha, decoded straight into the cells
// bottom row first; an animation gives its first frame as the player shows it.
#include "image/mParallel.h"
#include "io/mCells.h"
#include "io/mDecoders.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

namespace {

struct AnimDecoderFree {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

bool DecodeStill(const std::uint8_t* data, std::size_t size, std::uint8_t* cells, int w, int h) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.use_threads = mParallel::ThreadCount() > 1;
    config.options.flip = 1; // bottom-up, as the cells are
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = cells;
    config.output.u.RGBA.stride = w * 4;
    config.output.u.RGBA.size = std::size_t(w) * 4 * h;
    const bool ok = WebPDecode(data, size, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    return ok;
}

// The first frame composed on the canvas; false when the file is damaged.
bool DecodeFirstFrame(const std::uint8_t* data, std::size_t size, std::uint8_t* cells, int w, int h,
                      int& frames) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_BGRA;
    options.use_threads = mParallel::ThreadCount() > 1;
    const WebPData webp{data, size};
    std::unique_ptr<WebPAnimDecoder, AnimDecoderFree> decoder(WebPAnimDecoderNew(&webp, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        info.canvas_width != std::uint32_t(w) || info.canvas_height != std::uint32_t(h))
        return false;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) return false;
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(cells + (h - 1 - y) * row, frame + y * row, row);
    frames = static_cast<int>(info.frame_count);
    return true;
}

} // namespace

bool mDecoders::WEBP(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) {
        Error = "damaged WebP file";
        return false;
    }
    // An animation is composed on a canvas of the decoder's own, and its previous frame kept.
    const std::uint64_t work =
        features.has_animation ? 8 * std::uint64_t(features.width) * features.height : 0;
    if (!Target.Admits(features.width, features.height, work, Error)) return false;
    const int w = features.width, h = features.height;
    std::uint8_t* cells = Target.TrueColour(w, h);
    if (!cells) {
        Error = "out of memory";
        return false;
    }
    int frames = 1;
    if (!(features.has_animation ? DecodeFirstFrame(data, size, cells, w, h, frames)
                                 : DecodeStill(data, size, cells, w, h))) {
        Error = "damaged WebP file";
        return false;
    }
    if (mCells::FromBGRA(cells, w, h, features.has_alpha || features.has_animation))
        Target.NoteTransparency();
    if (frames > 1) Target.NoteLaterImages();
    return true;
}
