// The GIF reader (giflib): the first image as a palette picture.
#include "io/mDecoders.h"
#include "io/mGifMemory.h"
#include "io/mPixelLimit.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Decodes the first image of a GIF held in memory into a bottom-up palette picture of 1, 4 or 8
// bits a pixel, large enough for both the screen and the frame. mDecoders::GIF lets FindFirstImage
// stop at the first descriptor, checks the sizes, reads all indices into a buffer, and only then
// picks the depth and packs the rows. The helpers share one giflib handle that only moves forward,
// so the order is fixed: descriptor, pixel lines, then AnotherImageFollows. A failure sets Error
// through Fail or the target and ends the decode with false.
bool Fail(std::string& Error, const char* why) {
    Error = why;
    return false;
}

// Skips records up to the first image descriptor and reads it.
bool FindFirstImage(GifFileType* gif, std::string& Error) {
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Fail(Error, "damaged GIF file");
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(Error, "damaged GIF file");
            return true;
        }
        if (type == TERMINATE_RECORD_TYPE) return Fail(Error, "GIF file without an image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return Fail(Error, "damaged GIF file");
            // An extension is a chain of sub-blocks, and ext turns null at its end. The chain has
            // to be read through, or the next record type would be taken from the middle of it.
            while (ext)
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return Fail(Error, "damaged GIF file");
        }
    }
}

// Whether another image follows the one just read (an animation's later frames).
bool AnotherImageFollows(GifFileType* gif) {
    for (;;) {
        GifRecordType type;
        // Damage after the first image only means that no later image is reported; the picture
        // already decoded stands.
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return true;
        if (type != EXTENSION_RECORD_TYPE) return false;
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
        while (ext)
            if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
    }
}

} // namespace

bool mDecoders::GIF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                    std::string& Error) {
    mGifMemory::cReader reader{data, size, 0};
    int err = 0;
    // The handle keeps the address of reader for its later reads, so reader is declared first and
    // outlives it.
    std::unique_ptr<GifFileType, mGifMemory::cCloser> gif(
        DGifOpen(&reader, mGifMemory::Read, &err));
    if (!gif) return Fail(Error, "not a GIF file");
    if (!FindFirstImage(gif.get(), Error)) return false;

    const GifImageDesc& frame = gif->Image;
    // The frame's own colour table goes before the screen's.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0) return Fail(Error, "GIF file without a colour table");
    if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0)
        return Fail(Error, "damaged GIF file");
    // A frame may reach past the screen: a screen 100 wide with a frame 20 wide at Left 90 gives W
    // = 110. The sum is made in 64 bits so that it can't overflow.
    const std::int64_t W =
        std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + frame.Width);
    const std::int64_t H =
        std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + frame.Height);
    if (W <= 0 || H <= 0) return Fail(Error, "empty GIF image");
    // An LZW code is at least 3 bits and stands for at most 4096 pixels.
    if (std::uint64_t(frame.Width) * std::uint64_t(frame.Height) >
        std::uint64_t(size) * 8 / 3 * 4096)
        return Fail(Error, "damaged or truncated GIF file");
    // The frame's indices, then the picture's and the document's at up to 8 bits.
    const std::uint64_t indices = std::uint64_t(cPicture::StrideFor(int(W), 8)) * std::uint64_t(H);
    // Asked before the index buffer is allocated, with that buffer and two 8-bit pictures as the
    // memory needed.
    if (!Target.Admits(W, H, std::uint64_t(frame.Width) * frame.Height + 2 * indices, Error))
        return false;

    const int fw = frame.Width, fh = frame.Height;
    const int background = gif->SBackGroundColor;
    // The background index counts towards the depth only if pixels outside the frame will show it.
    // An offset frame is caught too, as W is then at least Left + fw.
    int maxIndex = (fw < W || fh < H) ? background : 0;
    std::vector<GifPixelType> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(fw) * fh);
        // giflib hands over lines in file order; RowOrder tells which picture row each one belongs
        // to when the frame is interlaced.
        for (int y : mGifMemory::RowOrder(fh, frame.Interlace)) {
            GifPixelType* line = pixels.data() + std::size_t(y) * fw;
            if (fw > 0 && DGifGetLine(gif.get(), line, fw) == GIF_ERROR)
                return Fail(Error, "damaged or truncated GIF file");
            for (int x = 0; x < fw; ++x) maxIndex = std::max<int>(maxIndex, line[x]);
        }
    } catch (const std::bad_alloc&) {
        return Fail(Error, "out of memory");
    }

    // The table's size picks the depth, and the loop raises it if an index needs more. With 2
    // colours but an index of 5, 1 bit becomes 4, where 5 < 16 ends the loop. Indices are bytes,
    // so 8 bits is enough.
    int bpp = map->ColorCount <= 2 ? 1 : (map->ColorCount <= 16 ? 4 : 8);
    while (maxIndex >= (1 << bpp)) bpp = bpp == 1 ? 4 : 8;
    cPicture* out = Target.PalettePicture(static_cast<int>(W), static_cast<int>(H), bpp);
    if (!out) return Fail(Error, "out of memory");
    cPicture& pic = *out;
    for (int i = 0; i < map->ColorCount && i < (1 << bpp); ++i) {
        pic.ColorTable[4 * i] = map->Colors[i].Blue;
        pic.ColorTable[4 * i + 1] = map->Colors[i].Green;
        pic.ColorTable[4 * i + 2] = map->Colors[i].Red;
    }
    const std::size_t S = static_cast<std::size_t>(pic.Stride());
    const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
    for (std::int64_t y = 0; y < H; ++y) {
        // Rows are stored bottom-up: with H = 10, y = 0 goes to stored row 9.
        std::uint8_t* row = pic.Bits.data() + (H - 1 - y) * S;
        const std::int64_t fy = y - frame.Top;
        for (std::int64_t x = 0; x < W; ++x) {
            const std::int64_t fx = x - frame.Left;
            const bool inside = fy >= 0 && fy < fh && fx >= 0 && fx < fw;
            const int v =
                (inside ? pixels[std::size_t(fy) * fw + std::size_t(fx)] : background) & mask;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 5 falls in
            // byte 2 with shift 0, the low half.
            const int shift = (perByte - 1 - int(x % perByte)) * bpp;
            // Pixels sharing a byte are ORed together, which needs the bits to start at zero.
            row[x / perByte] = static_cast<std::uint8_t>(row[x / perByte] | (v << shift));
        }
    }
    if (AnotherImageFollows(gif.get())) Target.NoteLaterImages();
    return true;
}
