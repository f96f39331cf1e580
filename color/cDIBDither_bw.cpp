// DitherToBlackAndWhite: Stucki diffusion (divisor 42) around the mean brightness.
//
// Kernel, in 42nds, around the current pixel X (memory rows upward):
//
//      row after next:   1  2  4  2  1
//      next row:         2  4  8  4  2
//      current row:            X  8  4
//
// Shares reach x + 1 only while x < W - 2 and x + 2 only while x < W - 3; the next row only
// while y < H - 2 and the row after next only while y < H - 3. The error of the current row
// runs left to right and must be taken pixel by pixel; what goes to the two rows above is a
// plain integer sum in any order, so it is added after each chunk in a loop of its own, and
// rows run as a wavefront on several threads (cWavefront).
#include "color/cWavefront.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Every share of every error -255 .. 255, truncated toward zero.
struct Shares {
    std::array<int, 511> s8, s4, s2, s1;
    Shares() {
        for (int e = -255; e <= 255; ++e) {
            s8[e + 255] = e * 8 / 42;
            s4[e + 255] = e * 4 / 42;
            s2[e + 255] = e * 2 / 42;
            s1[e + 255] = e / 42;
        }
    }
};

std::array<std::uint8_t, 766> GreyOfSum() {
    std::array<std::uint8_t, 766> grey;
    for (int s = 0; s < 766; ++s) grey[s] = static_cast<std::uint8_t>(s / 3);
    return grey;
}

inline int SumRGB(std::uint32_t c) {
    return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
}

} // namespace

bool cDIBDither::DitherToBlackAndWhite(cDIB& DIB, int PalWeight) {
    if (!DIB.hDIB() || PalWeight <= 0) return false;
    const int w = DIB.Width(), h = DIB.Height();
    static const Shares shares;
    static const std::array<std::uint8_t, 766> grey = GreyOfSum();
    auto raiseHalf = [this](std::int64_t halves) {
        RaiseProgress(mMath::RoundHalfEven(double(halves) * 0.5));
    };

    // First pass: the integer mean brightness. Row sums are exact, so rows run in bands.
    std::vector<std::int64_t> rowSums(static_cast<std::size_t>(h));
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t* row = DIB.Row(y);
                std::int64_t sum = 0;
                for (int x = 0; x < w; ++x) sum += grey[SumRGB(row[x])];
                rowSums[y] = sum;
            }
        },
        [&](int y) { raiseHalf(std::int64_t{y} + 1); }, mParallel::BandRowsFor(w));
    std::int64_t total = 0;
    for (std::int64_t s : rowSums) total += s;
    const int threshold = static_cast<int>(total / (std::int64_t{w} * h));

    // Carried error is within -255 .. 255 (the shares of one error add up to at most it).
    std::array<int, 511> carried;
    for (int c = -255; c <= 255; ++c) carried[c + 255] = c * 10 / PalWeight;

    // Error rows in a ring: row y's slot takes the shares of rows y - 2 and y - 1, which
    // write it from other threads; row y keeps its own current-row shares in two carries.
    cWavefront wave(h);
    const int ring = wave.RingRows(3);
    const std::size_t n = std::size_t(w);
    std::vector<int> errors(std::size_t(ring) * n, 0);
    auto slot = [&](int y) { return &errors[std::size_t(y % ring) * n]; };
    std::uint8_t* ids = InitializePalID(w, h, 1);
    const std::int64_t stride = PalIDStride();
    const int x1 = w - 2, x2 = w - 3; // shares reach x + 1 while x < x1, x + 2 while x < x2
    constexpr int kChunk = 256;       // a multiple of 8: chunks never share an index byte
    wave.Run(
        [&](int y) {
            // Row y is the first to write the slot of row y + 2; it last served row y + 2 - ring.
            wave.WaitFinished(y + 2 - ring);
            std::fill_n(slot(y + 2), n, 0);
            const int* cur = slot(y);
            int* nxt = slot(y + 1);
            int* after = slot(y + 2);
            std::uint32_t* row = DIB.Row(y);
            std::uint8_t* bits = ids + y * stride;
            std::vector<int> rowErrors(n);
            int carry1 = 0, carry2 = 0; // current-row shares waiting for x + 1 and x + 2
            std::uint8_t byte = 0;
            for (int c0 = 0; c0 < w; c0 += kChunk) {
                const int c1 = std::min(w, c0 + kChunk);
                // The row below reaches up to x + 2 here and writes our rows above up to its
                // chunk's end + 1: it must be 4 pixels past this chunk before we start.
                if (y > 0) wave.WaitFor(y - 1, std::min(w, c1 + 4));
                for (int x = c0; x < c1; ++x) {
                    const int error = cur[x] + carry1;
                    const int v = mMath::Clamp255(grey[SumRGB(row[x])] + carried[error + 255]);
                    const bool white = v >= threshold;
                    const int e = v - (white ? 255 : 0);
                    row[x] = (row[x] & 0xFF000000u) | (white ? 0x00FFFFFFu : 0u);
                    byte |= std::uint8_t(white) << (7 - (x & 7));
                    if ((x & 7) == 7 || x == w - 1) {
                        bits[x >> 3] = byte;
                        byte = 0;
                    }
                    carry1 = carry2 + (x < x1 ? shares.s8[e + 255] : 0);
                    carry2 = x < x2 ? shares.s4[e + 255] : 0;
                    rowErrors[x] = e + 255;
                }
                auto spread = [&](int* target, const std::array<int, 511>& far,
                                  const std::array<int, 511>& near,
                                  const std::array<int, 511>& centre) {
                    for (int x = c0; x < c1; ++x) {
                        const int e = rowErrors[x];
                        if (x > 1) target[x - 2] += far[e];
                        if (x > 0) target[x - 1] += near[e];
                        target[x] += centre[e];
                        if (x < x1) target[x + 1] += near[e];
                        if (x < x2) target[x + 2] += far[e];
                    }
                };
                if (y < h - 2) spread(nxt, shares.s2, shares.s4, shares.s8);
                if (y < h - 3) spread(after, shares.s1, shares.s2, shares.s4);
                wave.Publish(y, c1);
            }
        },
        [&](int y) { raiseHalf(std::int64_t{h} + y + 1); });
    RaiseProgressEnd();
    return true;
}
