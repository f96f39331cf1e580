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

// target[x + shift] += add[x] for x in [from, to): one offset of the kernel, a loop the
// compiler vectorises.
void AddShifted(int* __restrict target, const int* __restrict add, int from, int to, int shift) {
    for (int x = from; x < to; ++x) target[x + shift] += add[x];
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
    // Everything that follows from v = grey + carried error before clamping, in one load:
    // the bit, the error's index in the share tables and its two current-row shares.
    struct Outcome {
        std::int16_t s8, s4, e, white;
    };
    const int vMin = carried[0], vMax = 255 + carried[510];
    std::vector<Outcome> outcomes(std::size_t(vMax - vMin + 1));
    for (int v = vMin; v <= vMax; ++v) {
        const int c = mMath::Clamp255(v);
        const bool white = c >= threshold;
        const int e = c - (white ? 255 : 0) + 255;
        outcomes[std::size_t(v - vMin)] = {std::int16_t(shares.s8[e]), std::int16_t(shares.s4[e]),
                                           std::int16_t(e), std::int16_t(white)};
    }

    // Error rows in a ring: row y's slot takes the shares of rows y - 2 and y - 1, which
    // write it from other threads; row y keeps its own current-row shares in two carries.
    cWavefront wave(h);
    const int ring = std::min(wave.RingRows(3), h + 2); // no more slots than rows need
    const std::size_t n = std::size_t(w);
    std::vector<int> errors(std::size_t(ring) * n, 0);
    auto slot = [&](int y) { return &errors[std::size_t(y % ring) * n]; };
    std::uint8_t* ids = InitializePalID(w, h, 1);
    const std::int64_t stride = PalIDStride();
    const int x1 = w - 2, x2 = w - 3; // shares reach x + 1 while x < x1, x + 2 while x < x2
    constexpr int kChunk = 256;       // a multiple of 8: chunks never share an index byte
    // The shares of each pixel's error, kept for the spreading after each chunk: rows of each
    // worker's own, written before they are read.
    std::vector<std::vector<int>> shareRows(std::size_t(wave.Threads()), std::vector<int>(4 * n));
    wave.Run(
        [&](int y, int worker) {
            // Row y is the first to write the slot of row y + 2; it last served row y + 2 - ring.
            wave.WaitFinished(y + 2 - ring);
            std::fill_n(slot(y + 2), n, 0);
            const int* cur = slot(y);
            int* nxt = slot(y + 1);
            int* after = slot(y + 2);
            std::uint32_t* row = DIB.Row(y);
            std::uint8_t* bits = ids + y * stride;
            int* a8 = shareRows[std::size_t(worker)].data();
            int *a4 = a8 + n, *a2 = a8 + 2 * n, *a1 = a8 + 3 * n;
            int carry1 = 0, carry2 = 0; // current-row shares waiting for x + 1 and x + 2
            unsigned byte = 0;
            // Locals, not captures: the stores of the loop could otherwise alias them and
            // force a reload of every table after each one.
            const std::uint8_t* greyOf = grey.data();
            const int* carry10 = carried.data() + 255;
            const Outcome* outcome = outcomes.data() - vMin;
            const int *t2 = shares.s2.data(), *t1 = shares.s1.data();
            for (int c0 = 0; c0 < w; c0 += kChunk) {
                const int c1 = std::min(w, c0 + kChunk);
                // The row below reaches up to x + 2 here and writes our rows above up to its
                // chunk's end + 1: it must be 4 pixels past this chunk before we start.
                if (y > 0) wave.WaitFor(y - 1, std::min(w, c1 + 4));
                for (int x = c0; x < c1; ++x) {
                    const Outcome o = outcome[greyOf[SumRGB(row[x])] + carry10[cur[x] + carry1]];
                    row[x] = (row[x] & 0xFF000000u) | (o.white ? 0x00FFFFFFu : 0u);
                    byte |= unsigned(o.white) << (7 - (x & 7));
                    if ((x & 7) == 7 || x == w - 1) {
                        bits[x >> 3] = static_cast<std::uint8_t>(byte);
                        byte = 0;
                    }
                    a8[x] = o.s8;
                    a4[x] = o.s4;
                    a2[x] = t2[o.e];
                    a1[x] = t1[o.e];
                    carry1 = carry2 + (x < x1 ? o.s8 : 0);
                    carry2 = x < x2 ? o.s4 : 0;
                }
                auto spread = [&](int* target, const int* far, const int* near, const int* centre) {
                    AddShifted(target, centre, c0, c1, 0);
                    AddShifted(target, near, std::max(c0, 1), c1, -1);
                    AddShifted(target, far, std::max(c0, 2), c1, -2);
                    AddShifted(target, near, c0, std::min(c1, x1), 1);
                    AddShifted(target, far, c0, std::min(c1, x2), 2);
                };
                if (y < h - 2) spread(nxt, a2, a4, a8);
                if (y < h - 3) spread(after, a1, a2, a4);
                wave.Publish(y, c1);
            }
        },
        [&](int y) { raiseHalf(std::int64_t{h} + y + 1); });
    RaiseProgressEnd();
    return true;
}
