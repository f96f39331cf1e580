// A plain colour reduction for writing true-colour images as GIF.
#include "io/mGDIpEx_codecs.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Nearest of the six levels 0, 51, ..., 255 (never a tie: 51 is odd).
inline int Level(int v) {
    return (v * 2 + 51) / 102;
}

} // namespace

void mGDIpEx::QuantizeTo8Bits(const cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither) {
    const int w = DIB.Width(), h = DIB.Height();
    Dither.InitializePalID(w, h, 8);
    std::unordered_map<std::uint32_t, int> seen;
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < h && colours.size() <= 256; ++y)
        for (int x = 0; x < w && colours.size() <= 256; ++x) {
            const std::uint32_t c = DIB.Row(y)[x] & 0x00FFFFFF;
            if (seen.emplace(c, int(colours.size())).second) colours.push_back(c);
        }
    if (colours.size() <= 256) {
        std::uint8_t* p = Pal.InitializePalette(int(colours.size()));
        for (std::size_t i = 0; i < colours.size(); ++i)
            for (int c = 0; c < 3; ++c)
                p[4 * i + c] = static_cast<std::uint8_t>(colours[i] >> (8 * c));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Dither.SetIndex(x, y, seen[DIB.Row(y)[x] & 0x00FFFFFF]);
        return;
    }
    std::uint8_t* p = Pal.InitializePalette(216);
    for (int i = 0; i < 216; ++i) {
        p[4 * i] = static_cast<std::uint8_t>(51 * (i % 6));         // blue
        p[4 * i + 1] = static_cast<std::uint8_t>(51 * (i / 6 % 6)); // green
        p[4 * i + 2] = static_cast<std::uint8_t>(51 * (i / 36));    // red
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* ids = Dither.PalIDPtr() + y * Dither.PalIDStride();
        const std::uint32_t* row = DIB.Row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = row[x];
            ids[x] = static_cast<std::uint8_t>(36 * Level((c >> 16) & 0xFF) +
                                               6 * Level((c >> 8) & 0xFF) + Level(c & 0xFF));
        }
    }
}
