// An animated GIF's frames (giflib), read image by image: each drawn onto a canvas of the
// first image's picture (the logical screen, grown to the first image as the GIF reader
// grows it, filled with the background colour), its transparent index leaving the canvas
// as it was, and put away before the next as its disposal says (kept, restored to the
// background, or to the canvas before it).
#include "io/cAnimation.h"
#include "io/mGifMemory.h"
#include "io/mPixelLimit.h"

#include <memory>
#include <new>

namespace {

// Plays by carrying state from frame to frame: m_canvas holds the composed picture, while
// m_dispose and m_last tell how to put away the frame drawn last. A frame therefore can't be
// composed on its own; reaching it means calling Next through all those before it.
class cGifFrames : public cAnimation::cFrames {
  public:
    explicit cGifFrames(cBigBuffer bytes) : m_bytes(std::move(bytes)) {}

    // Counts the images and reads the loop count, then stands before the first image.
    bool Open(std::string& Error) {
        if (!Restart(Error)) return false;
        const GifImageDesc* first = nullptr;
        for (;;) {
            GifRecordType type;
            if (DGifGetRecordType(m_gif.get(), &type) == GIF_ERROR) break; // the frames so far
            if (type == TERMINATE_RECORD_TYPE) break;
            if (type == EXTENSION_RECORD_TYPE) {
                // Counting needs no frame's delay or transparency, so no control block is passed;
                // the loop count is still picked up.
                if (!Extension(nullptr)) break;
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(m_gif.get()) == GIF_ERROR) break;
            if (!first) {
                // Copied, because giflib overwrites Image with each descriptor it reads.
                m_first = m_gif->Image;
                first = &m_first;
            }
            // Skip the image's data without decoding it.
            int size = 0;
            GifByteType* block = nullptr;
            // giflib sets block to null at the empty block that ends the image's data, which
            // leaves the reader at the next record. An image is counted only after all its blocks
            // could be read.
            if (DGifGetCode(m_gif.get(), &size, &block) == GIF_ERROR) break;
            bool damaged = false;
            while (block && !damaged) damaged = DGifGetCodeNext(m_gif.get(), &block) == GIF_ERROR;
            if (damaged) break;
            ++Frames;
        }
        if (!first) {
            Error = "GIF file without an image";
            return false;
        }
        // With a screen 100 wide and a first image 90 wide at Left 20, Width is 110. The sum is
        // taken in 64 bits so that it can't overflow before the limit is checked.
        Width = int(std::max<std::int64_t>(m_sw, std::int64_t{m_first.Left} + m_first.Width));
        Height = int(std::max<std::int64_t>(m_sh, std::int64_t{m_first.Top} + m_first.Height));
        if (Width <= 0 || Height <= 0 ||
            !mPixelLimit::Allows(Width, Height, 3ull * Width * Height)) {
            Error = "GIF animation too large";
            return false;
        }
        // The count has used up the stream, so the file is opened again and the canvas made at the
        // size just found.
        return Rewind(Error);
    }

    bool Rewind(std::string& Error) override {
        if (!Restart(Error)) return false;
        try {
            m_canvas.assign(std::size_t(Width) * std::size_t(Height), m_background);
        } catch (const std::bad_alloc&) {
            Error = "out of memory";
            return false;
        }
        // No frame has been drawn on the fresh canvas, so there is nothing to put away; this also
        // keeps PutAway from using an m_last of the previous round.
        m_dispose = DISPOSAL_UNSPECIFIED;
        return true;
    }

    bool Next(std::uint8_t* Cells, int& DelayMs, std::string& Error) override {
        // Fresh for each frame, so one without a control block has no delay, no transparency and
        // no disposal rather than its predecessor's.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        for (;;) {
            GifRecordType type;
            if (DGifGetRecordType(m_gif.get(), &type) == GIF_ERROR) return false; // ends there
            if (type == TERMINATE_RECORD_TYPE) return false;
            if (type == EXTENSION_RECORD_TYPE) {
                if (!Extension(&gcb)) return false;
                continue;
            }
            if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(m_gif.get()) == GIF_ERROR)
                return false;
            break;
        }
        const GifImageDesc& d = m_gif->Image;
        // An image's own colour table takes precedence over the file's global one.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : m_gif->SColorMap;
        if (!map || d.Width < 0 || d.Height < 0 || d.Left < 0 || d.Top < 0) {
            Error = "damaged GIF file";
            return false;
        }
        // Disposal waits until the next frame is about to be drawn, since the frame must be shown
        // before it is put away.
        PutAway();
        // Saved after PutAway and before drawing. If A is kept and B and C both restore the
        // previous canvas, B is undone back to A, and A is then saved again for C.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) m_saved = m_canvas;
        std::vector<GifPixelType> line(std::size_t(d.Width));
        // The lines of an interlaced image don't come top to bottom in the file; y is the row
        // where the line just read belongs.
        for (int y : mGifMemory::RowOrder(d.Height, d.Interlace)) {
            if (d.Width > 0 && DGifGetLine(m_gif.get(), line.data(), d.Width) == GIF_ERROR) {
                Error = "damaged or truncated GIF file";
                return false;
            }
            const int cy = d.Top + y;
            // The line is skipped only after it was read, because giflib must decode every line to
            // stay in step with the data.
            if (cy >= Height) continue;
            std::uint32_t* row = m_canvas.data() + std::size_t(cy) * std::size_t(Width);
            for (int x = 0; x < d.Width && d.Left + x < Width; ++x) {
                const int i = line[std::size_t(x)];
                // NO_TRANSPARENT_COLOR is -1, which no pixel index equals. An index beyond the
                // colour table leaves the canvas as it was, too.
                if (i == gcb.TransparentColor || i >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[i];
                // Blue is in the lowest byte and the top byte is zero: pure red is 0x00FF0000.
                row[d.Left + x] = std::uint32_t(c.Blue) | std::uint32_t(c.Green) << 8 |
                                  std::uint32_t(c.Red) << 16;
            }
        }
        m_dispose = gcb.DisposalMode;
        m_last = d;
        // The canvas is top-down, the cells bottom-up.
        auto* out = reinterpret_cast<std::uint32_t*>(Cells);
        // With a Height of 3, canvas row 0 goes to row 2 of the cells.
        for (int y = 0; y < Height; ++y)
            std::copy_n(m_canvas.data() + std::size_t(y) * std::size_t(Width), Width,
                        out + std::size_t(Height - 1 - y) * std::size_t(Width));
        // GIF stores hundredths of a second: 7 gives 70 ms. Very short delays are raised later, by
        // cAnimation::Next.
        DelayMs = gcb.DelayTime * 10;
        return true;
    }

  private:
    // giflib only reads forward, so both the count in Open and each Rewind start by opening the
    // bytes anew. m_reader has to be a member, as giflib keeps its address for later reads.
    bool Restart(std::string& Error) {
        m_reader = {m_bytes.data(), m_bytes.size(), 0};
        int err = 0;
        m_gif.reset(DGifOpen(&m_reader, mGifMemory::Read, &err));
        if (!m_gif) {
            Error = "not a GIF file";
            return false;
        }
        m_sw = m_gif->SWidth;
        m_sh = m_gif->SHeight;
        const ColorMapObject* map = m_gif->SColorMap;
        const int b = m_gif->SBackGroundColor;
        // Black when there is no global colour table or the background index lies outside it.
        m_background = 0;
        if (map && b >= 0 && b < map->ColorCount)
            m_background = std::uint32_t(map->Colors[b].Blue) |
                           std::uint32_t(map->Colors[b].Green) << 8 |
                           std::uint32_t(map->Colors[b].Red) << 16;
        return true;
    }

    // Reads an extension: a graphic control block into gcb, the loop count of a NETSCAPE2.0
    // block; false when damaged.
    bool Extension(GraphicsControlBlock* gcb) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(m_gif.get(), &code, &ext) == GIF_ERROR) return false;
        // ext[0] is the length of the block and its data starts at ext + 1.
        if (ext && code == GRAPHICS_EXT_FUNC_CODE && gcb) DGifExtensionToGCB(ext[0], ext + 1, gcb);
        const bool netscape = ext && code == APPLICATION_EXT_FUNC_CODE && ext[0] >= 11 &&
                              std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0;
        // Reads on through the sub-blocks until giflib gives null, even for extensions of no
        // interest, so that the next read finds a record.
        while (ext) {
            if (DGifGetExtensionNext(m_gif.get(), &ext) == GIF_ERROR) return false;
            // The count is little-endian: bytes 5 and 0 give 5, and 0 means for ever, as in
            // cFrames::Loops.
            if (netscape && ext && ext[0] >= 3 && ext[1] == 1) Loops = ext[2] | ext[3] << 8;
        }
        return true;
    }

    // The last frame's disposal, before the next is drawn.
    void PutAway() {
        // Only the part of the last frame's rectangle that lies on the canvas is filled, since
        // later images may reach beyond the size taken from the first.
        if (m_dispose == DISPOSE_BACKGROUND) {
            for (int y = m_last.Top; y < m_last.Top + m_last.Height && y < Height; ++y)
                for (int x = m_last.Left; x < m_last.Left + m_last.Width && x < Width; ++x)
                    m_canvas[std::size_t(y) * std::size_t(Width) + std::size_t(x)] = m_background;
        } else if (m_dispose == DISPOSE_PREVIOUS && m_saved.size() == m_canvas.size()) {
            m_canvas = m_saved;
        }
    }

    cBigBuffer m_bytes;
    mGifMemory::cReader m_reader{};
    std::unique_ptr<GifFileType, mGifMemory::cCloser> m_gif;
    int m_sw = 0, m_sh = 0;
    GifImageDesc m_first{}, m_last{};
    std::uint32_t m_background = 0;
    std::vector<std::uint32_t> m_canvas, m_saved; // top-down cells
    int m_dispose = DISPOSAL_UNSPECIFIED;
};

} // namespace

std::unique_ptr<cAnimation::cFrames> OpenGifFrames(cBigBuffer Bytes, std::string& Error) {
    auto frames = std::make_unique<cGifFrames>(std::move(Bytes));
    // On failure the reader is destroyed here, and its bytes with it.
    if (!frames->Open(Error)) return nullptr;
    return frames;
}
