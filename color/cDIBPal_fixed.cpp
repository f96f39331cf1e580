// The fixed palettes and the nearest-colour answer with its colour.
#include "image/cDIBPal.h"

namespace {

// Fills a palette with a fixed set of colours and answers nearest-colour queries against it. Each
// builder sizes the palette with InitializePalette, writes entries through the returned pointer,
// and calls RebuildLookup last, because ClosestColor relies on GetNearestPaletteIndex, whose table
// would otherwise describe the previous entries.
struct Rgb {
    std::uint8_t r, g, b;
};

// The standard VGA table; the web-safe table begins with its first half and ends with its
// second half.
constexpr Rgb kVga[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                          {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                          {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Entries are four bytes in blue, green, red order; the fourth byte is left as it was. The index
// is not checked, so i must lie below the initialised count.
void Put(std::uint8_t* entries, int i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    entries[i * 4] = b;
    entries[i * 4 + 1] = g;
    entries[i * 4 + 2] = r;
}

// (n - 1) * step must not exceed 255 or the cast wraps; the callers' pairs all end exactly on
// white, as 15 * 17 = 255.
void PutGreys(cDIBPal& pal, int n, int step) {
    std::uint8_t* e = pal.InitializePalette(n);
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>(i * step);
        Put(e, i, v, v, v);
    }
    pal.RebuildLookup();
}

} // namespace

void cDIBPal::ClosestColor(std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t& cR,
                           std::uint8_t& cG, std::uint8_t& cb, std::uint8_t& PalEntry) const {
    const int i = GetNearestPaletteIndex(R, G, B);
    PalEntry = static_cast<std::uint8_t>(i);
    // Lookup entries past Count are black, as in the lookup table itself.
    const bool exists = i < Count();
    cR = exists ? rgbR(i) : 0;
    cG = exists ? rgbG(i) : 0;
    cb = exists ? rgbB(i) : 0;
}

void cDIBPal::CreateBlackAndWhite() {
    PutGreys(*this, 2, 255);
}

void cDIBPal::CreateGreys_016() {
    PutGreys(*this, 16, 17);
}

void cDIBPal::CreateGreys_256() {
    PutGreys(*this, 256, 1);
}

void cDIBPal::CreateEGA() {
    std::uint8_t* e = InitializePalette(16);
    for (int i = 0; i < 16; ++i) Put(e, i, kVga[i].r, kVga[i].g, kVga[i].b);
    RebuildLookup();
}

void cDIBPal::CreateHalftone() {
    static constexpr std::uint8_t kLevels[5] = {0, 64, 128, 192, 255};
    std::uint8_t* e = InitializePalette(256);
    // Red runs fastest: r = 3, g = 2, b = 1 gives entry 38 with colour (192, 128, 64). The 125
    // combinations fill entries 0 to 124; later ones aren't written here.
    for (int b = 0; b < 5; ++b)
        for (int g = 0; g < 5; ++g)
            for (int r = 0; r < 5; ++r)
                Put(e, 25 * b + 5 * g + r, kLevels[r], kLevels[g], kLevels[b]);
    RebuildLookup();
}

void cDIBPal::CreateWebsafe() {
    std::uint8_t* e = InitializePalette(256);
    for (int i = 0; i < 8; ++i) {
        Put(e, i, kVga[i].r, kVga[i].g, kVga[i].b);
        Put(e, 248 + i, kVga[8 + i].r, kVga[8 + i].g, kVga[8 + i].b);
    }
    // The cube's 216 colours less 8 corners take entries 8 to 215, so entry 216 is not written
    // here.
    int next = 8;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                // The eight corners are already among the system colours.
                const bool corner = (r == 0 || r == 5) && (g == 0 || g == 5) && (b == 0 || b == 5);
                if (!corner)
                    Put(e, next++, static_cast<std::uint8_t>(51 * r),
                        static_cast<std::uint8_t>(51 * g), static_cast<std::uint8_t>(51 * b));
            }
    // Greys from 8 (entry 217) to 248 (entry 247), stopping just below the system colours at 248.
    for (int i = 217; i < 248; ++i) {
        const auto v = static_cast<std::uint8_t>(8 * (i - 216));
        Put(e, i, v, v, v);
    }
    RebuildLookup();
}
