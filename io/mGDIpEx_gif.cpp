// The GIF writer (giflib): a palette image, its table and its indices as they are.
#include "io/mGDIpEx_codecs.h"

#include <gif_lib.h>

#include <vector>

namespace {

// Turns a palette image into a GIF: EncodeGIF builds giflib's colour table, opens an encoder whose
// callback reaches the cAtomicFile through UserData, then writes screen, image and rows in that
// order. The callback returns n or 0, and giflib takes the short count as a write error.
int WriteToFile(GifFileType* gif, const GifByteType* data, int n) {
    return static_cast<cAtomicFile*>(gif->UserData)->Write(data, static_cast<std::size_t>(n)) ? n
                                                                                              : 0;
}

} // namespace

bool mGDIpEx::EncodeGIF(const cDIBPal& Pal, const cDIBDither& Dither, int bpp, cAtomicFile& File,
                        std::string& Error) {
    const int w = Dither.PalIDWidth(), h = Dither.PalIDHeight(), entries = 1 << bpp;
    if (w > 65535 || h > 65535) {
        Error = "image too large for GIF";
        return false;
    }
    // GifMakeMapObject accepts only powers of two, so a shorter palette is padded with black: 200
    // colours at bpp 8 leave entries 200 to 255 black.
    std::vector<GifColorType> colours(static_cast<std::size_t>(entries), GifColorType{0, 0, 0});
    for (int i = 0; i < entries && i < Pal.Count(); ++i)
        colours[i] = GifColorType{Pal.rgbR(i), Pal.rgbG(i), Pal.rgbB(i)};
    ColorMapObject* map = GifMakeMapObject(entries, colours.data());
    int err = 0;
    GifFileType* gif = map ? EGifOpen(&File, WriteToFile, &err) : nullptr;
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, false);
        ok = EGifPutScreenDesc(gif, w, h, bpp, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<std::size_t>(w));
        for (int y = 0; ok && y < h; ++y) {
            // GIF rows run top-down, memory rows bottom-up: with h = 10, y = 0 reads row 9.
            const int row = h - 1 - y;
            for (int x = 0; x < w; ++x) line[x] = static_cast<GifPixelType>(Dither.IndexAt(x, row));
            ok = EGifPutLine(gif, line.data(), w) == GIF_OK;
        }
        // Left of the && so that it runs even after a failed step.
        ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    }
    GifFreeMapObject(map);
    if (!ok) {
        File.SetFailed("GIF encoding failed");
        Error = "GIF encoding failed";
    }
    return ok;
}
