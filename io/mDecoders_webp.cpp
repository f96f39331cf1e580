// The WebP reader (libwebp): lossy, lossless and with alpha, decoded straight into the cells
// bottom row first, the file handed to libwebp's incremental decoder in pieces, the rows each
// piece gives published; an animation gives its first frame as the player shows it (its
// decoder wants the whole file).
#include "image/mParallel.h"
#include "io/mCells.h"
#include "io/mDecoders.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Lets the unique_ptr in DecodeFirstFrame release the libwebp decoder on every return path, early
// failures included.
struct AnimDecoderFree {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

struct IDecoderFree {
    void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};

// The pieces the file is read in: small first (a header needs a few bytes; a small file is
// read in a few steps), doubling up to a size where reads cost nothing beside decoding.
constexpr std::size_t kFirstPiece = 256, kLargestPiece = std::size_t{1} << 20;

// A still picture into cells (bottom row first, as libwebp writes with flip), the rows each
// piece gives made cells at once (alpha composed when `alpha`) and published; false when the
// file is damaged. SeeThrough: some pixel was not opaque.
bool DecodeStill(const cByteSource& Bytes, std::uint8_t* cells, int w, int h, bool alpha,
                 cDecodeTarget& Target, bool& SeeThrough) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    config.options.use_threads = mParallel::ThreadCount() > 1;
    config.options.flip = 1; // bottom-up, as the cells are
    config.output.colorspace = MODE_BGRA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = cells;
    config.output.u.RGBA.stride = w * 4;
    config.output.u.RGBA.size = std::size_t(w) * 4 * h;
    std::unique_ptr<WebPIDecoder, IDecoderFree> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder) return false;
    // Rows [0, done) from the top are cells.
    int done = 0;
    const auto made = [&](int rows) {
        if (rows <= done) return;
        if (mCells::FromBGRA(cells + std::size_t(h - rows) * w * 4, w, rows - done, alpha))
            SeeThrough = true;
        done = rows;
        Target.Publish(done);
    };
    std::vector<std::uint8_t> piece;
    VP8StatusCode status = VP8_STATUS_NOT_ENOUGH_DATA;
    for (std::size_t at = 0, n = kFirstPiece; at < Bytes.Size(); at += piece.size()) {
        piece.resize(std::min(n, Bytes.Size() - at));
        if (!Bytes.ReadAt(at, piece.data(), piece.size())) return false;
        status = WebPIAppend(decoder.get(), piece.data(), piece.size());
        if (status != VP8_STATUS_SUSPENDED) break;
        // Suspended, libwebp's threads have finished the rows it says it has written.
        int rows = 0;
        if (WebPIDecGetRGB(decoder.get(), &rows, nullptr, nullptr, nullptr))
            made(std::min(rows, h));
        n = std::min(n * 2, kLargestPiece);
    }
    if (status != VP8_STATUS_OK) return false;
    made(h);
    return true;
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
    // The copy below trusts w and h for both buffers, so a canvas of another size is refused
    // before a row is read.
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        info.canvas_width != std::uint32_t(w) || info.canvas_height != std::uint32_t(h))
        return false;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) return false;
    const std::size_t row = std::size_t(w) * 4;
    // The frame belongs to the decoder and is top row first, so it is copied while the decoder
    // lives, each row to its mirrored place: with h = 3, frame row 0 goes to cell row 2.
    for (int y = 0; y < h; ++y) std::memcpy(cells + (h - 1 - y) * row, frame + y * row, row);
    frames = static_cast<int>(info.frame_count);
    return true;
}

} // namespace

bool mDecoders::WEBP(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    return WEBPFrom(cByteSource(data, size), Target, Error);
}

bool mDecoders::WEBPFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    // The features lie in the first chunks: as much of the file as they need, read in doubling
    // pieces.
    WebPBitstreamFeatures features;
    std::vector<std::uint8_t> head;
    VP8StatusCode found = VP8_STATUS_NOT_ENOUGH_DATA;
    for (std::size_t n = kFirstPiece;
         found == VP8_STATUS_NOT_ENOUGH_DATA && head.size() < Bytes.Size(); n *= 2) {
        head.resize(std::min(n, Bytes.Size()));
        if (!Bytes.ReadAt(0, head.data(), head.size())) break;
        found = WebPGetFeatures(head.data(), head.size(), &features);
    }
    if (found != VP8_STATUS_OK) {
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
    bool decoded = false, seeThrough = false;
    if (!features.has_animation) {
        Target.ShowsRows();
        decoded = DecodeStill(Bytes, cells, w, h, features.has_alpha, Target, seeThrough);
    } else if (Bytes.Data()) {
        decoded = DecodeFirstFrame(Bytes.Data(), Bytes.Size(), cells, w, h, frames);
    } else {
        cBigBuffer whole;
        if (!whole.Allocate(Bytes.Size())) {
            Error = "out of memory";
            return false;
        }
        decoded = Bytes.ReadAt(0, whole.data(), whole.size()) &&
                  DecodeFirstFrame(whole.data(), whole.size(), cells, w, h, frames);
    }
    if (!decoded) {
        Error = "damaged WebP file";
        return false;
    }
    if (features.has_animation) seeThrough = mCells::FromBGRA(cells, w, h, true);
    if (seeThrough) Target.NoteTransparency();
    if (frames > 1) Target.NoteLaterImages();
    return true;
}

bool mDecoders::WEBPAnimated(const std::uint8_t* head, std::size_t size) {
    WebPBitstreamFeatures features;
    return WebPGetFeatures(head, size, &features) == VP8_STATUS_OK && features.has_animation;
}
