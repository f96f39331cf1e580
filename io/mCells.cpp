/*
 * Turns decoded pixels into blue, green, red, 0 cells, folding alpha into the colours on the way.
 * FromBGRA and FlipRows work in place, PlaceBGRA reads a separate source, and the Row functions
 * convert a single row from red, green, blue order. The whole-picture functions split their rows
 * into bands through mParallel. Whether some alpha was below 255 has to be returned, because the
 * finished cells no longer hold it.
 */
#include "io/mCells.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

bool mCells::RunFromBGRA(std::uint8_t* cells, std::size_t n, bool alpha) {
    if (!alpha) {
        for (std::size_t i = 0; i < n; ++i) cells[4 * i + 3] = 0;
        return false;
    }
    // ANDing the alphas keeps 255 only while each one is 255; a single 254 clears a bit for good,
    // without a branch per pixel.
    int all = 255;
    for (std::size_t i = 0; i < n; ++i, cells += 4) {
        const int a = cells[3];
        all &= a;
        cells[0] = Compose(cells[0], a), cells[1] = Compose(cells[1], a),
        cells[2] = Compose(cells[2], a);
        cells[3] = 0;
    }
    return all != 255;
}

bool mCells::FromBGRA(std::uint8_t* cells, int w, int h, bool alpha) {
    // Bands only ever set this to true, so the order they finish in does not matter.
    std::atomic<bool> seeThrough{false};
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            if (RunFromBGRA(cells + std::size_t(y0) * w * 4, std::size_t(y1 - y0) * w, alpha))
                seeThrough = true;
        },
        {}, mParallel::BandRowsFor(w));
    return seeThrough;
}

void mCells::FlipRows(std::uint8_t* cells, int w, int h) {
    const std::size_t row = std::size_t(w) * 4;
    // Each pair of rows belongs to one band, so no two bands touch the same row. With h = 5, rows
    // 0 and 4 swap, rows 1 and 3 swap, and row 2 stays.
    mParallel::ForRows(
        h / 2,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::swap_ranges(cells + std::size_t(y) * row, cells + std::size_t(y + 1) * row,
                                 cells + std::size_t(h - 1 - y) * row);
        },
        {}, mParallel::BandRowsFor(w));
}

bool mCells::PlaceBGRA(const std::uint8_t* src, std::size_t stride, int w, int h, int orientation,
                       bool alpha, std::uint8_t* cells) {
    // Where the upright picture's top-left pixel lies in src, and the steps in src for one
    // pixel to the right and one row down in the upright picture.
    const std::ptrdiff_t px = 4, row = static_cast<std::ptrdiff_t>(stride);
    const std::ptrdiff_t right = std::ptrdiff_t(w - 1) * px, bottom = std::ptrdiff_t(h - 1) * row;
    struct Walk {
        std::ptrdiff_t start, dx, dy;
    };
    // For w = 3, h = 2 and a stride of 12, orientation 6 starts at byte 12 and steps -12 for each
    // pixel to the right: the upright top row is the stored left column read from the bottom up.
    const Walk walks[8] = {
        {0, px, row},                // 1 as stored
        {right, -px, row},           // 2 mirrored left to right
        {right + bottom, -px, -row}, // 3 half a turn
        {bottom, px, -row},          // 4 mirrored top to bottom
        {0, row, px},                // 5 transposed
        {bottom, -row, px},          // 6 a quarter turn clockwise
        {right + bottom, -row, -px}, // 7 transversed
        {right, row, -px},           // 8 a quarter turn counter-clockwise
    };
    // An orientation outside 1 to 8 is taken as stored. SwapsSides is false for it too, so the
    // walk and the sides agree.
    const Walk walk = walks[orientation >= 1 && orientation <= 8 ? orientation - 1 : 0];
    const int W = SwapsSides(orientation) ? h : w, H = SwapsSides(orientation) ? w : h;
    std::atomic<bool> seeThrough{false};
    mParallel::ForRows(
        H,
        [&](int y0, int y1) {
            int all = 255;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* s = src + walk.start + y * walk.dy;
                // The cells are bottom-up, so row 0 of the upright picture goes into the last row.
                std::uint8_t* d = cells + std::size_t(H - 1 - y) * W * 4;
                for (int x = 0; x < W; ++x, s += walk.dx, d += 4) {
                    const int a = alpha ? s[3] : 255;
                    all &= a;
                    d[0] = Compose(s[0], a), d[1] = Compose(s[1], a), d[2] = Compose(s[2], a);
                    d[3] = 0;
                }
            }
            if (all != 255) seeThrough = true;
        },
        {}, mParallel::BandRowsFor(W));
    return seeThrough;
}

bool mCells::RowFromRGB8(const std::uint8_t* s, int channels, int w, std::uint8_t* d) {
    if (channels != 4) {
        for (int x = 0; x < w; ++x, s += 3, d += 4) d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 0;
        return false;
    }
    int all = 255;
    for (int x = 0; x < w; ++x, s += 4, d += 4) {
        all &= s[3];
        d[0] = Compose(s[2], s[3]), d[1] = Compose(s[1], s[3]), d[2] = Compose(s[0], s[3]);
        d[3] = 0;
    }
    return all != 255;
}

bool mCells::RowFromRGB16(const std::uint16_t* s, int channels, int bits, int w, std::uint8_t* d) {
    const std::uint32_t max = (1u << bits) - 1, half = max / 2;
    // Clamping to max keeps the result within 255 when a word holds more than its bits allow. At
    // 10 bits, 512 gives (130560 + 511) / 1023 = 128; at 16 bits the largest sum, 16744192, still
    // fits in 32 bits.
    const auto to8 = [&](std::uint32_t v) { return int((std::min(v, max) * 255 + half) / max); };
    int all = 255;
    for (int x = 0; x < w; ++x, s += channels, d += 4) {
        const int a = channels == 4 ? to8(s[3]) : 255;
        all &= a;
        d[0] = Compose(to8(s[2]), a), d[1] = Compose(to8(s[1]), a), d[2] = Compose(to8(s[0]), a);
        d[3] = 0;
    }
    return all != 255;
}
