// An animated WebP's frames through libwebp's animation decoder, which composes each frame
// onto the canvas as the file says; transparency then onto black.
#include "io/cAnimation.h"
#include "io/mCells.h"
#include "io/mPixelLimit.h"

#include <webp/demux.h>

namespace {

class cWebpFrames : public cAnimation::cFrames {
  public:
    explicit cWebpFrames(cBigBuffer bytes) : m_bytes(std::move(bytes)) {}
    ~cWebpFrames() override {
        if (m_decoder) WebPAnimDecoderDelete(m_decoder);
    }

    bool Open(std::string& Error) {
        WebPAnimDecoderOptions options;
        if (!WebPAnimDecoderOptionsInit(&options)) return Fail(Error);
        options.color_mode = MODE_BGRA;
        options.use_threads = 0;
        const WebPData data{m_bytes.data(), m_bytes.size()};
        WebPAnimInfo info;
        // The canvas's size is checked before the decoder allocates it.
        WebPDemuxer* demux = WebPDemux(&data);
        if (!demux) return Fail(Error);
        Width = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
        Height = int(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
        WebPDemuxDelete(demux);
        if (!mPixelLimit::Allows(Width, Height, 2ull * Width * Height)) {
            Error = "WebP animation too large";
            return false;
        }
        m_decoder = WebPAnimDecoderNew(&data, &options);
        if (!m_decoder || !WebPAnimDecoderGetInfo(m_decoder, &info)) return Fail(Error);
        Frames = int(info.frame_count);
        Loops = int(info.loop_count);
        return true;
    }

    bool Next(std::uint8_t* Cells, int& DelayMs, std::string& Error) override {
        if (!WebPAnimDecoderHasMoreFrames(m_decoder)) return false;
        std::uint8_t* frame = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(m_decoder, &frame, &timestamp)) {
            Error = "damaged WebP animation";
            return false;
        }
        mCells::PlaceBGRA(frame, std::size_t(Width) * 4, Width, Height, 1, true, Cells);
        DelayMs = timestamp - m_timestamp;
        m_timestamp = timestamp;
        return true;
    }

    bool Rewind(std::string&) override {
        WebPAnimDecoderReset(m_decoder);
        m_timestamp = 0;
        return true;
    }

  private:
    static bool Fail(std::string& Error) {
        Error = "damaged WebP animation";
        return false;
    }

    // The file's bytes in memory, as the load read them, not a mapping of the file: mapped
    // pages count as resident once read just as these do, and a file cut by another program
    // meanwhile would fault (SIGBUS) inside libwebp instead of failing a read.
    cBigBuffer m_bytes;
    WebPAnimDecoder* m_decoder = nullptr;
    int m_timestamp = 0; // the end of the last frame read, in ms
};

} // namespace

std::unique_ptr<cAnimation::cFrames> OpenWebpFrames(cBigBuffer Bytes, std::string& Error) {
    auto frames = std::make_unique<cWebpFrames>(std::move(Bytes));
    if (!frames->Open(Error)) return nullptr;
    return frames;
}
