/*
 * Reads a whole file, picks the decoder from its bytes rather than its name, and fills a cPicture;
 * a separate step expands packed palette indices into 32-bit cells.
 */
#include "io/mPictureLoader.h"

#include "io/mDecoders.h"

#include <new>
#include <vector>

bool mPictureLoader::LoadStdPicture(const std::string& sFilename, cPicture& Picture,
                                    std::string& Error) {
    // Cleared first, so a failed read or another format leaves no earlier picture behind.
    Picture = cPicture();
    cBigBuffer bytes;
    if (!mFileBytes::Read(sFilename, bytes, Error)) return false;
    const mFileBytes::Kind kind = mFileBytes::Sniff(bytes.data(), bytes.size());
    if (kind != mFileBytes::Kind::BMP && kind != mFileBytes::Kind::GIF &&
        kind != mFileBytes::Kind::JPEG) {
        Error = "not a BMP, GIF or JPEG file";
        return false;
    }
    cDecodeTarget target(Picture);
    return mDecoders::Decode(kind, bytes.data(), bytes.size(), target, Error) != 0;
}

void mPictureLoader::ToTrueColor(cPicture& Picture) {
    if (!Picture.IsValid() || Picture.Bpp == 32) return;
    const int w = Picture.Width, h = Picture.Height, bpp = Picture.Bpp;
    const std::size_t S = static_cast<std::size_t>(Picture.Stride());
    std::vector<std::uint8_t> cells(std::size_t(w) * 4 * std::size_t(h));
    const int mask = (1 << bpp) - 1;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = Picture.Bits.data() + std::size_t(y) * S;
        std::uint8_t* dst = cells.data() + std::size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const std::size_t bit = std::size_t(x) * bpp;
            // Indices are packed from the high bit down: at 4 bits, x = 3 gives bit 12, so byte 1
            // is shifted by 8 - 4 - 4 = 0 and masked to its low half.
            const int v = (src[bit >> 3] >> (8 - bpp - int(bit & 7))) & mask;
            for (int c = 0; c < 3; ++c) dst[4 * x + c] = Picture.ColorTable[4 * v + c];
        }
    }
    Picture.Bits = std::move(cells);
    Picture.ColorTable.clear();
    Picture.Bpp = 32;
}
