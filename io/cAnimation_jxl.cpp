// A JPEG XL animation's frames (libjxl): each frame whole (libjxl composes them), turned
// upright as the still reader turns it, each shown for its duration in the animation's ticks,
// as often as its loop count says.
#include "io/cAnimation.h"
#include "io/mCells.h"
#include "io/mCodecLibs.h"
#include "io/mPixelLimit.h"

#include <cmath>

namespace {

// Open must succeed before Next is called. It walks the file once for headers alone, then starts
// again for pixels, and m_info from the first walk serves the second. Each Next runs the same
// decoder on from where the last one stopped.
class cJxlFrames : public cAnimation::cFrames {
  public:
    cJxlFrames(const mCodecLibs::cJXL& jxl, cBigBuffer bytes)
        : m_jxl(jxl), m_bytes(std::move(bytes)) {}
    ~cJxlFrames() override {
        if (m_decoder) m_jxl.JxlDecoderDestroy(m_decoder);
    }

    // Reads the basic information and counts the frames from their headers.
    bool Open(std::string& Error) {
        // Without JXL_DEC_FULL_IMAGE among the events no pixels are asked for, so the size is
        // checked before a frame is decoded.
        if (!Start(JXL_DEC_BASIC_INFO | JXL_DEC_FRAME, Error)) return false;
        for (;;) {
            const JxlDecoderStatus status = m_jxl.JxlDecoderProcessInput(m_decoder);
            if (status == JXL_DEC_BASIC_INFO) {
                if (m_jxl.JxlDecoderGetBasicInfo(m_decoder, &m_info) != JXL_DEC_SUCCESS)
                    return Fail(Error);
                const bool swapped = m_info.orientation >= JXL_ORIENT_TRANSPOSE;
                Width = int(swapped ? m_info.ysize : m_info.xsize);
                Height = int(swapped ? m_info.xsize : m_info.ysize);
                if (!m_info.have_animation) {
                    Error = "not an animation";
                    return false;
                }
                if (!mPixelLimit::Allows(Width, Height, 16ull * Width * Height)) {
                    Error = "JPEG XL animation too large";
                    return false;
                }
                Loops = int(m_info.animation.num_loops);
            } else if (status == JXL_DEC_FRAME) {
                ++Frames;
            } else if (status == JXL_DEC_SUCCESS) {
                break;
            } else {
                // A request for more input also ends here: Start has handed over all the bytes
                // there are, so a file cut short counts as damaged.
                return Fail(Error);
            }
        }
        return Rewind(Error);
    }

    // Makes a new decoder on the same bytes. The basic information is not subscribed to again, so
    // Next relies on m_info as Open left it.
    bool Rewind(std::string& Error) override {
        return Start(JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE, Error);
    }

    bool Next(std::uint8_t* Cells, int& DelayMs, std::string& Error) override {
        // Set before the decoder runs, because TakeRow writes through it from inside
        // JxlDecoderProcessInput.
        m_cells = Cells;
        for (;;) {
            const JxlDecoderStatus status = m_jxl.JxlDecoderProcessInput(m_decoder);
            if (status == JXL_DEC_FRAME) {
                JxlFrameHeader header;
                if (m_jxl.JxlDecoderGetFrameHeader(m_decoder, &header) != JXL_DEC_SUCCESS)
                    return Fail(Error);
                // The length of one tick in seconds. At 24/1 ticks a second a duration of 1 is
                // 0.04167 s, rounded to 42 ms. A numerator of 0 is taken as 1, so nothing divides
                // by zero.
                const double ticks = double(m_info.animation.tps_denominator) /
                                     std::max<std::uint32_t>(m_info.animation.tps_numerator, 1);
                DelayMs = int(std::lround(header.duration * ticks * 1000));
            } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
                // The channel count must agree with the one TakeRow passes on, so both take it
                // from alpha_bits.
                const JxlPixelFormat format{m_info.alpha_bits ? 4u : 3u, JXL_TYPE_UINT8,
                                            JXL_NATIVE_ENDIAN, 0};
                if (m_jxl.JxlDecoderSetImageOutCallback(m_decoder, &format, TakeRow, this) !=
                    JXL_DEC_SUCCESS)
                    return Fail(Error);
            } else if (status == JXL_DEC_FULL_IMAGE) {
                return true;
            } else if (status == JXL_DEC_SUCCESS) {
                // The end of the animation: false with Error left alone, whereas damage returns
                // false with Error set.
                return false;
            } else {
                return Fail(Error);
            }
        }
    }

  private:
    // Serves the first start and every rewind. After a failed create m_decoder is null, which the
    // destructor and the next Start both allow for.
    bool Start(int Events, std::string& Error) {
        if (m_decoder) m_jxl.JxlDecoderDestroy(m_decoder);
        m_decoder = m_jxl.JxlDecoderCreate(nullptr);
        if (!m_decoder || m_jxl.JxlDecoderSubscribeEvents(m_decoder, Events) != JXL_DEC_SUCCESS ||
            m_jxl.JxlDecoderSetInput(m_decoder, m_bytes.data(), m_bytes.size()) != JXL_DEC_SUCCESS)
            return Fail(Error);
        m_jxl.JxlDecoderCloseInput(m_decoder);
        return true;
    }

    // Called by libjxl with a run of n pixels from column x of row y, counted from the top, while
    // the cells are stored bottom row first. In a 10 x 4 picture, x 3 and y 1 give (4 - 1 - 1) *
    // 40 + 12, byte 92.
    static void TakeRow(void* opaque, std::size_t x, std::size_t y, std::size_t n,
                        const void* pixels) {
        auto* self = static_cast<cJxlFrames*>(opaque);
        std::uint8_t* row =
            self->m_cells + (std::size_t(self->Height) - 1 - y) * std::size_t(self->Width) * 4;
        mCells::RowFromRGB8(static_cast<const std::uint8_t*>(pixels),
                            self->m_info.alpha_bits ? 4 : 3, int(n), row + x * 4);
    }

    static bool Fail(std::string& Error) {
        Error = "damaged JPEG XL animation";
        return false;
    }

    const mCodecLibs::cJXL& m_jxl;
    // libjxl reads from this memory without copying it, so it must stay unchanged while a decoder
    // exists. The destructor's body destroys the decoder before the members go.
    cBigBuffer m_bytes;
    JxlDecoder* m_decoder = nullptr;
    JxlBasicInfo m_info{};
    std::uint8_t* m_cells = nullptr; // the frame being written
};

} // namespace

// Takes over the bytes. Null means failure; the frames returned have been rewound and are ready
// for the first Next.
std::unique_ptr<cAnimation::cFrames> OpenJxlFrames(cBigBuffer Bytes, std::string& Error) {
    const mCodecLibs::cJXL* jxl = mCodecLibs::JXL(Error);
    if (!jxl) return nullptr;
    auto frames = std::make_unique<cJxlFrames>(*jxl, std::move(Bytes));
    if (!frames->Open(Error)) return nullptr;
    return frames;
}
