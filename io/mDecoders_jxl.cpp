// The JPEG XL reader (libjxl): the first frame, turned upright by libjxl, samples rounded to
// 8 bits by it, and handed over in pieces of rows straight into the cells on every core; the
// file is given to it in pieces as it asks for more.
#include "image/mParallel.h"
#include "io/mCells.h"
#include "io/mCodecLibs.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs libjxl's event loop over a file held in memory and turns its events into cells and
// metadata. The basic info gives the size, which is checked before any cells are requested; when
// libjxl then wants an output buffer, the cells are allocated and TakePixels fills them from
// libjxl's threads through the shared Output. Metadata boxes and the colour profile are collected
// along the way and reach the target once the loop has ended with a whole first frame. Library
// calls go through the function table from mCodecLibs, so nothing is decoded when that table is
// not available.
struct Output {
    std::uint8_t* cells;
    int w, h, channels;
    // Atomic because TakePixels may set it from several threads; it goes from false to true and
    // never back, so relaxed order is enough.
    std::atomic<bool> seeThrough{false};
};

void TakePixels(void* opaque, std::size_t x, std::size_t y, std::size_t n, const void* pixels) {
    auto* out = static_cast<Output*>(opaque);
    // libjxl counts rows from the top, while the cells start with the bottom row at four bytes a
    // pixel: with w = 10 and h = 4, row 1 starts at byte (3 - 1) * 10 * 4 = 80, and x = 3 adds 12.
    std::uint8_t* row = out->cells + (std::size_t(out->h - 1) - y) * out->w * 4;
    if (mCells::RowFromRGB8(static_cast<const std::uint8_t*>(pixels), out->channels, int(n),
                            row + x * 4))
        out->seeThrough.store(true, std::memory_order_relaxed);
}

// The Exif and XMP boxes of a container file, gathered as the decoder passes them.
class cBoxes {
  public:
    cBoxes(const mCodecLibs::cJXL& jxl, JxlDecoder* decoder) : m_jxl(jxl), m_decoder(decoder) {}

    // At a box: ends the one being read and starts reading this one if it is wanted.
    void Start() {
        End();
        JxlBoxType type;
        // JXL_TRUE asks for the type of the content, so a compressed box shows up as the Exif or
        // XMP it holds.
        if (m_jxl.JxlDecoderGetBoxType(m_decoder, type, JXL_TRUE) != JXL_DEC_SUCCESS) return;
        // The first box of a kind that yields bytes wins; a later one finds the vector filled and
        // is passed over.
        if (std::memcmp(type, "Exif", 4) == 0 && Exif.empty()) m_open = &Exif;
        if (std::memcmp(type, "xml ", 4) == 0 && Xmp.empty()) m_open = &Xmp;
        if (m_open) Give(0);
    }
    // The box goes on past its buffer: a larger one, up to a size no metadata needs.
    void More() {
        if (!m_open) return;
        // The release returns how many bytes were left unused, and must come before Give, whose
        // resize may move the storage the decoder writes to. A full first buffer gives used = 4096
        // - 0, and Give then offers bytes 4096 to 8191.
        const std::size_t used = m_open->size() - m_jxl.JxlDecoderReleaseBoxBuffer(m_decoder);
        // Doubling from 4096 reaches 16 MiB exactly, after twelve steps. A box that needs more is
        // dropped whole rather than kept cut short.
        if (m_open->size() >= kMaxBox) {
            m_open->clear();
            m_open = nullptr;
            return;
        }
        Give(used);
    }
    void End() {
        if (m_open) m_open->resize(m_open->size() - m_jxl.JxlDecoderReleaseBoxBuffer(m_decoder));
        m_open = nullptr;
    }

    std::vector<std::uint8_t> Exif, Xmp;

  private:
    static constexpr std::size_t kMaxBox = std::size_t{16} << 20;
    void Give(std::size_t used) {
        m_open->resize(std::max<std::size_t>(4096, m_open->size() * 2));
        m_jxl.JxlDecoderSetBoxBuffer(m_decoder, m_open->data() + used, m_open->size() - used);
    }
    const mCodecLibs::cJXL& m_jxl;
    JxlDecoder* m_decoder;
    // Points at Exif or Xmp while the decoder holds a buffer inside it, and is null otherwise.
    std::vector<std::uint8_t>* m_open = nullptr;
};

// The file's own ICC profile; none when its colours are one of the spaces the format names.
std::vector<std::uint8_t> OwnProfile(const mCodecLibs::cJXL& jxl, const JxlDecoder* decoder) {
    JxlColorEncoding named;
    std::size_t n = 0;
    // Success here means the original colours can be given as enumerated values, and then no
    // profile is returned.
    if (jxl.JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                               &named) == JXL_DEC_SUCCESS ||
        jxl.JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &n) !=
            JXL_DEC_SUCCESS)
        return {};
    std::vector<std::uint8_t> icc(n);
    if (jxl.JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                           icc.data(), n) != JXL_DEC_SUCCESS)
        icc.clear();
    return icc;
}

// The file given to the decoder: whole when it is in memory, else in pieces read as the
// decoder asks for more, each holding what it left of the one before (it may want a whole
// section at once: a piece is then as large again).
class cInput {
  public:
    cInput(const mCodecLibs::cJXL& jxl, JxlDecoder* decoder, const cByteSource& Bytes)
        : m_jxl(jxl), m_decoder(decoder), m_bytes(Bytes) {}

    // Gives the decoder more of the file; false when there is no more or it can't be read.
    bool More() {
        if (m_read == m_bytes.Size()) return false;
        if (m_bytes.Data()) {
            m_read = m_bytes.Size();
            return Give(m_bytes.Data(), m_read);
        }
        const std::size_t kept = m_given ? m_jxl.JxlDecoderReleaseInput(m_decoder) : 0;
        if (kept) std::memmove(m_piece.data(), m_piece.data() + m_piece.size() - kept, kept);
        const std::size_t n = std::min(std::max(m_next, kept), m_bytes.Size() - m_read);
        m_next = std::min(m_next * 2, kLargestPiece);
        m_piece.resize(kept + n);
        if (!m_bytes.ReadAt(m_read, m_piece.data() + kept, n)) return false;
        m_read += n;
        return Give(m_piece.data(), m_piece.size());
    }

  private:
    static constexpr std::size_t kLargestPiece = std::size_t{1} << 20;
    bool Give(const std::uint8_t* data, std::size_t n) {
        m_given = true;
        if (m_jxl.JxlDecoderSetInput(m_decoder, data, n) != JXL_DEC_SUCCESS) return false;
        if (m_read == m_bytes.Size()) m_jxl.JxlDecoderCloseInput(m_decoder);
        return true;
    }
    const mCodecLibs::cJXL& m_jxl;
    JxlDecoder* m_decoder;
    const cByteSource& m_bytes;
    std::vector<std::uint8_t> m_piece;
    std::size_t m_read = 0, m_next = 256;
    bool m_given = false;
};

} // namespace

bool mDecoders::JXL(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                    std::string& Error) {
    return JXLFrom(cByteSource(data, size), Target, Error);
}

bool mDecoders::JXLFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    const mCodecLibs::cJXL* jxl = mCodecLibs::JXL(Error);
    if (!jxl) return false;
    std::unique_ptr<JxlDecoder, decltype(jxl->JxlDecoderDestroy)> decoder(
        jxl->JxlDecoderCreate(nullptr), jxl->JxlDecoderDestroy);
    std::unique_ptr<void, decltype(jxl->JxlThreadParallelRunnerDestroy)> runner(
        jxl->JxlThreadParallelRunnerCreate(nullptr,
                                           static_cast<std::size_t>(mParallel::ThreadCount())),
        jxl->JxlThreadParallelRunnerDestroy);
    if (!decoder || !runner ||
        jxl->JxlDecoderSetParallelRunner(decoder.get(), jxl->JxlThreadParallelRunner,
                                         runner.get()) != JXL_DEC_SUCCESS ||
        jxl->JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                          JXL_DEC_BOX | JXL_DEC_FRAME |
                                                          JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        jxl->JxlDecoderSetDecompressBoxes(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS) {
        Error = "out of memory";
        return false;
    }
    cInput input(*jxl, decoder.get(), Bytes);
    JxlBasicInfo info{};
    Output out{nullptr, 0, 0, 3};
    bool whole = false; // the first frame is all there
    cBoxes boxes(*jxl, decoder.get());
    std::vector<std::uint8_t> icc;
    for (;;) {
        const JxlDecoderStatus status = jxl->JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_NEED_MORE_INPUT && input.More()) {
            continue;
        } else if (status == JXL_DEC_BOX) {
            boxes.Start();
        } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
            boxes.More();
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            icc = OwnProfile(*jxl, decoder.get());
        } else if (status == JXL_DEC_BASIC_INFO &&
                   jxl->JxlDecoderGetBasicInfo(decoder.get(), &info) == JXL_DEC_SUCCESS) {
            const bool swapped = info.orientation >= JXL_ORIENT_TRANSPOSE;
            const std::int64_t w = swapped ? info.ysize : info.xsize;
            const std::int64_t h = swapped ? info.xsize : info.ysize;
            // The decoder keeps the frame as floats, three or four a pixel.
            if (!Target.Admits(w, h, std::uint64_t(w) * std::uint64_t(h) * 16, Error)) return false;
            out.w = static_cast<int>(w), out.h = static_cast<int>(h);
            out.channels = info.alpha_bits ? 4 : 3;
        } else if (status == JXL_DEC_FRAME) {
            if (whole) { // a second frame: the picture is the first
                Target.NoteLaterImages();
                break;
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER && out.w > 0) {
            if (!out.cells && !(out.cells = Target.TrueColour(out.w, out.h))) {
                Error = "out of memory";
                return false;
            }
            const JxlPixelFormat format{static_cast<std::uint32_t>(out.channels), JXL_TYPE_UINT8,
                                        JXL_NATIVE_ENDIAN, 0};
            if (jxl->JxlDecoderSetImageOutCallback(decoder.get(), &format, TakePixels, &out) !=
                JXL_DEC_SUCCESS) {
                Error = "unsupported JPEG XL file";
                return false;
            }
        } else if (status == JXL_DEC_FULL_IMAGE && out.cells) {
            whole = true;
            if (!info.have_animation) break;
        } else if (status == JXL_DEC_SUCCESS && whole) {
            break;
        } else {
            Error = "damaged JPEG XL file";
            return false;
        }
    }
    if (out.seeThrough) Target.NoteTransparency();
    boxes.End();
    mMetadata::cMetadata meta;
    mMetadata::FromBlocks(boxes.Exif.data(), boxes.Exif.size(),
                          std::string(boxes.Xmp.begin(), boxes.Xmp.end()), icc, meta);
    meta.Orientation = 0; // libjxl turned the picture as the codestream says
    Target.SetMetadata(std::move(meta));
    return true;
}

bool mDecoders::JXLAnimated(const std::uint8_t* head, std::size_t size) {
    std::string error;
    const mCodecLibs::cJXL* jxl = mCodecLibs::JXL(error);
    if (!jxl) return false;
    std::unique_ptr<JxlDecoder, decltype(jxl->JxlDecoderDestroy)> decoder(
        jxl->JxlDecoderCreate(nullptr), jxl->JxlDecoderDestroy);
    JxlBasicInfo info{};
    return decoder &&
           jxl->JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) == JXL_DEC_SUCCESS &&
           jxl->JxlDecoderSetInput(decoder.get(), head, size) == JXL_DEC_SUCCESS &&
           jxl->JxlDecoderProcessInput(decoder.get()) == JXL_DEC_BASIC_INFO &&
           jxl->JxlDecoderGetBasicInfo(decoder.get(), &info) == JXL_DEC_SUCCESS &&
           info.have_animation;
}
