// An AVIF image sequence's frames (libavif): each frame whole as the decoder gives it, in the
// sequence's own timing, played for ever (the libavif linked reads no repetition count).
// A clean aperture or a turn the file asks for is the still reader's: a sequence that has
// one is not played.
#include "image/mParallel.h"
#include "io/cAnimation.h"
#include "io/mCells.h"
#include "io/mCodecLibs.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <cmath>

namespace {

class cAvifFrames : public cAnimation::cFrames {
  public:
    // The decoder reads m_bytes in place, without a copy, so the buffer must stay unchanged for as
    // long as a decoder exists.
    cAvifFrames(const mCodecLibs::cAVIF& avif, cBigBuffer bytes)
        : m_avif(avif), m_bytes(std::move(bytes)) {}
    ~cAvifFrames() override {
        if (m_decoder) m_avif.avifDecoderDestroy(m_decoder);
    }

    bool Open(std::string& Error) {
        // Parsing alone fills in the image's size, its transforms and the frame count, so Open
        // leaves the sequence standing before its first frame.
        if (!Rewind(Error)) return false;
        const avifImage& image = *m_decoder->image;
        // Next converts the decoded planes without applying these transforms, so such a sequence
        // would show uncropped or unturned.
        if (image.transformFlags &
            (AVIF_TRANSFORM_CLAP | AVIF_TRANSFORM_IROT | AVIF_TRANSFORM_IMIR)) {
            Error = "AVIF sequence with a crop or turn";
            return false;
        }
        Width = int(image.width);
        Height = int(image.height);
        // The ull factor makes the product 64-bit: 60000 x 60000 x 10 is far beyond an int. The
        // check comes before m_rgb is allocated.
        if (!mPixelLimit::Allows(Width, Height, 10ull * Width * Height)) {
            Error = "AVIF sequence too large";
            return false;
        }
        Frames = m_decoder->imageCount;
        Loops = 0; // this libavif reads no repetition count: played for ever
        m_rgb.resize(std::size_t(Width) * std::size_t(Height) * 4);
        return true;
    }

    bool Rewind(std::string& Error) override {
        // Going back means a fresh decoder over the same bytes. If parsing fails, the new decoder
        // stays in m_decoder, where the next Rewind or the destructor frees it.
        if (m_decoder) m_avif.avifDecoderDestroy(m_decoder);
        m_decoder = m_avif.avifDecoderCreate();
        if (!m_decoder) {
            Error = "out of memory";
            return false;
        }
        m_decoder->maxThreads = std::min(mParallel::ThreadCount(), 4);
        // Files that break the standard only in ways libavif's strict checks refuse are still
        // played.
        m_decoder->strictFlags = AVIF_STRICT_DISABLED;
        avifResult r = m_avif.avifDecoderSetIOMemory(m_decoder, m_bytes.data(), m_bytes.size());
        if (r == AVIF_RESULT_OK) r = m_avif.avifDecoderParse(m_decoder);
        if (r != AVIF_RESULT_OK) {
            Error = std::string("damaged AVIF file (") + m_avif.avifResultToString(r) + ")";
            return false;
        }
        return true;
    }

    bool Next(std::uint8_t* Cells, int& DelayMs, std::string& Error) override {
        const avifResult r = m_avif.avifDecoderNextImage(m_decoder);
        if (r == AVIF_RESULT_NO_IMAGES_REMAINING) return false;
        avifImage* image = m_decoder->image;
        // m_rgb and Cells are sized for the dimensions found by Open, so a frame of another size
        // must not be converted into them.
        if (r != AVIF_RESULT_OK || int(image->width) != Width || int(image->height) != Height) {
            Error = "damaged AVIF sequence";
            return false;
        }
        avifRGBImage rgb;
        m_avif.avifRGBImageSetDefaults(&rgb, image);
        rgb.format = AVIF_RGB_FORMAT_BGRA;
        rgb.depth = 8;
        // Rows have no padding: 100 pixels take 400 bytes, matching the size given to m_rgb.
        rgb.rowBytes = std::uint32_t(Width) * 4;
        rgb.pixels = m_rgb.data();
        if (m_avif.avifImageYUVToRGB(image, &rgb) != AVIF_RESULT_OK) {
            Error = "damaged AVIF sequence";
            return false;
        }
        mCells::PlaceBGRA(m_rgb.data(), rgb.rowBytes, Width, Height, 1,
                          image->alphaPlane != nullptr, Cells);
        // libavif gives the duration in seconds; 1/30 s becomes 33 ms.
        DelayMs = int(std::lround(m_decoder->imageTiming.duration * 1000));
        return true;
    }

  private:
    // Held by reference, so the function table must outlive the frames.
    const mCodecLibs::cAVIF& m_avif;
    cBigBuffer m_bytes;
    avifDecoder* m_decoder = nullptr;
    std::vector<std::uint8_t> m_rgb;
};

} // namespace

std::unique_ptr<cAnimation::cFrames> OpenAvifFrames(cBigBuffer Bytes, std::string& Error) {
    const mCodecLibs::cAVIF* avif = mCodecLibs::AVIF(Error);
    if (!avif) return nullptr;
    auto frames = std::make_unique<cAvifFrames>(*avif, std::move(Bytes));
    if (!frames->Open(Error)) return nullptr;
    return frames;
}
