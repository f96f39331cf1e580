// Spatial and texture filters: Noise, Diffuse, Pixelize, Scanlines, Texturize.
//
// Progress: Noise and Diffuse raise the rows they visit (0, step, 2 * step, ...), Pixelize
// every row, Scanlines the first row of each pair (0, 2, 4, ...), Texturize one value per tile.
// Noise and Diffuse take their draws from mRandom in one run and work in bands of visited
// rows, each band starting where the sequential loop would have reached.
#include "filters/cDIBFilter.h"

#include "filters/mRandom.h"
#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kReserved = 0xFF000000u;

// Rows of 255 that a 32-bit column sum holds.
constexpr int kRowsPerColumnSum = 16843009;

// Positions 0, step, 2 * step, ... that lie below n.
int GridCount(int n, int step) {
    return (n - 1) / step + 1;
}

// A value rounded to an int, with what lies beyond the int range saturated.
int SaturatedRound(double v) {
    v = std::nearbyint(v);
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// round(v), halves to even as std::nearbyint gives it in the default rounding mode, for
// |v| < 2^51, without the library call nearbyint costs on baseline x86-64: after adding
// 1.5 * 2^52 no bits below the units are left, so the addition itself rounds.
inline double RoundHalfEvenInline(double v) {
    constexpr double kShift = 6755399441055744.0;
    return (v + kShift) - kShift;
}

// Every `every`-th draw after state s, from the next one on, each as (its new state >> 8),
// the number times 2^24: out[i] belongs to draw 1 + i * every. Each state comes from the one
// eight entries before it, so the loop vectorises.
void NextDraws(std::uint32_t s, int n, int every, std::uint32_t* out) {
    constexpr int kLanes = 8;
    const std::uint32_t addOne = mRandom::Advance(0, every);
    const std::uint32_t mulOne = mRandom::Advance(1, every) - addOne;
    const std::uint32_t add = mRandom::Advance(0, std::uint64_t(kLanes) * every);
    const std::uint32_t mul = mRandom::Advance(1, std::uint64_t(kLanes) * every) - add;
    s = mRandom::Step(s);
    for (int i = 0; i < n && i < kLanes; ++i, s = mulOne * s + addOne) out[i] = s;
    for (int i = kLanes; i < n; ++i) out[i] = mul * out[i - kLanes] + add;
    for (int i = 0; i < n; ++i) out[i] >>= 8;
}

// A draw's number from NextDraws (an int, so that conversion vectorises), as exact in
// double as in float.
inline double DrawValue(std::uint32_t top24) {
    return double(std::int32_t(top24)) * (1.0 / 16777216.0);
}

// Noise offsets e = round(r * (2 * Level) - Level) for n draws. Beyond +-256 every channel
// saturates alike, so e is held there and channel + e cannot overflow.
void NoiseOffsets(const std::uint32_t* draws, int n, double twoLevel, double level,
                  std::int16_t* e) {
    for (int i = 0; i < n; ++i) {
        const double v = RoundHalfEvenInline(DrawValue(draws[i]) * twoLevel - level);
        e[i] = std::int16_t(std::min(256.0, std::max(-256.0, v)));
    }
}

// Blue, green and red of pixel i of a row each become clamp(c + e[i]); the pixels lie
// stride cells apart.
void AddGrey(std::uint8_t* cells, const std::int16_t* e, int n, std::int64_t stride) {
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            std::uint8_t& v = cells[4 * stride * i + c];
            v = std::uint8_t(std::min(255, std::max(0, v + e[i])));
        }
}

// The same for neighbouring pixels, as a loop that vectorises: every byte of the row
// becomes clamp(byte + offset), offsets e, e, e, 0 per pixel, so the reserved byte stays.
void AddGrey(std::uint8_t* cells, const std::int16_t* e, int n, std::int16_t* offsets) {
    for (int i = 0; i < n; ++i) {
        offsets[4 * i] = offsets[4 * i + 1] = offsets[4 * i + 2] = e[i];
        offsets[4 * i + 3] = 0;
    }
    for (int j = 0; j < 4 * n; ++j)
        cells[j] = std::uint8_t(std::min(255, std::max(0, cells[j] + offsets[j])));
}

// Source positions round(pos + r * (2 * range) - range) for n pixels at pos = pos0 + i * step,
// r from draws; below 1 made 0 and above limit - 1 made limit - 1.
void DiffuseSources(const std::uint32_t* draws, int n, double pos0, int step, double twoRange,
                    double range, int limit, int* out) {
    const double last = limit - 1;
    for (int i = 0; i < n; ++i) {
        const double pos = pos0 + double(i) * step; // exact: i * step < 2^31
        const double v = RoundHalfEvenInline(pos + DrawValue(draws[i]) * twoRange - range);
        out[i] = int(std::min(last, std::max(0.0, v)));
    }
}

// Adds blue, green and red of a row to column sums.
void AddColumns(const std::uint32_t* row, int w, std::uint32_t* cb, std::uint32_t* cg,
                std::uint32_t* cr) {
    for (int x = 0; x < w; ++x) {
        cb[x] += row[x] & 0xFF;
        cg[x] += (row[x] >> 8) & 0xFF;
        cr[x] += (row[x] >> 16) & 0xFF;
    }
}

// Blue, green and red of a row from colours (0x00RRGGBB cells); the reserved bytes stay.
void SetColours(std::uint32_t* row, const std::uint32_t* colours, int w) {
    for (int x = 0; x < w; ++x) row[x] = (row[x] & kReserved) | colours[x];
}

inline std::uint32_t ThroughTable(std::uint32_t p, const std::uint8_t* t) {
    return (p & kReserved) | t[p & 0xFF] | std::uint32_t(t[(p >> 8) & 0xFF]) << 8 |
           std::uint32_t(t[(p >> 16) & 0xFF]) << 16;
}

// round(i * f), with what the formula puts outside 0..255 (factors beyond the callers'
// range) clamped.
std::uint8_t ScaledChannel(int i, double f) {
    const double v = i * f;
    if (v > 255) return 255;
    if (v < 0) return 0;
    return static_cast<std::uint8_t>(mMath::RoundHalfEven(v));
}

} // namespace

bool cDIBFilter::Noise(cDIB& DIB, int Level, int xyStep) {
    if (!DIB.hDIB() || xyStep < 1) return false;
    const int w = DIB.Width(), h = DIB.Height();
    const int nx = GridCount(w, xyStep), ny = GridCount(h, xyStep);
    const std::uint32_t first = mRandom::Take(std::uint64_t(nx) * std::uint64_t(ny));
    const double level = Level, twoLevel = 2.0 * Level;
    auto band = [&](int k0, int k1) {
        // Level 0 gives e = 0 everywhere: the draws are taken, the pixels stay.
        if (Level == 0) return;
        std::vector<std::uint32_t> draws(nx);
        std::vector<std::int16_t> offsets(nx), byteOffsets(xyStep == 1 ? 4 * std::size_t(nx) : 0);
        std::uint32_t s = mRandom::Advance(first, std::uint64_t(k0) * std::uint64_t(nx));
        for (int k = k0; k < k1; ++k) {
            NextDraws(s, nx, 1, draws.data());
            s = mRandom::Advance(s, std::uint64_t(nx));
            NoiseOffsets(draws.data(), nx, twoLevel, level, offsets.data());
            auto* cells = reinterpret_cast<std::uint8_t*>(DIB.Row(k * xyStep));
            if (xyStep == 1)
                AddGrey(cells, offsets.data(), nx, byteOffsets.data());
            else
                AddGrey(cells, offsets.data(), nx, xyStep);
        }
    };
    mParallel::ForRows(
        ny, band, [&](int k) { RaiseProgress(k * xyStep); }, mParallel::BandRowsFor(nx));
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Diffuse(cDIB& DIB, int xRange, int yRange, int DiffuseStep) {
    if (!DIB.hDIB()) return false;
    const int step = std::max(1, DiffuseStep);
    const int w = DIB.Width(), h = DIB.Height();
    const int nx = GridCount(w, step), ny = GridCount(h, step);
    // Ranges of 0 take every pixel from itself: no copy, no pixel work, the same draws.
    const bool moves = xRange != 0 || yRange != 0;
    // The source copy. Its memory is left uncleared and first written in bands, which
    // spreads the page faults of a fresh allocation over the threads.
    std::unique_ptr<std::uint32_t[]> src;
    if (moves) {
        src.reset(new (std::nothrow) std::uint32_t[std::size_t(w) * std::size_t(h)]);
        if (!src) return false;
        mParallel::ForRows(
            h,
            [&](int y0, int y1) {
                std::memcpy(&src[std::size_t(y0) * w], DIB.Row(y0),
                            std::size_t(y1 - y0) * std::size_t(w) * 4);
            },
            {}, mParallel::BandRowsFor(w));
    }
    const std::uint32_t first = mRandom::Take(2 * std::uint64_t(nx) * std::uint64_t(ny));
    const double xr = xRange, twoXr = 2.0 * xRange, yr = yRange, twoYr = 2.0 * yRange;
    auto band = [&](int k0, int k1) {
        if (!moves) return;
        std::vector<std::uint32_t> xDraws(nx), yDraws(nx);
        std::vector<int> sxs(nx), sys(nx);
        std::uint32_t s = mRandom::Advance(first, 2 * std::uint64_t(k0) * std::uint64_t(nx));
        for (int k = k0; k < k1; ++k) {
            const int y = k * step;
            // r1 is every odd draw of the row, r2 every even one.
            NextDraws(s, nx, 2, xDraws.data());
            NextDraws(mRandom::Step(s), nx, 2, yDraws.data());
            s = mRandom::Advance(s, 2 * std::uint64_t(nx));
            DiffuseSources(xDraws.data(), nx, 0, step, twoXr, xr, w, sxs.data());
            DiffuseSources(yDraws.data(), nx, y, 0, twoYr, yr, h, sys.data());
            std::uint32_t* row = DIB.Row(y);
            for (int i = 0; i < nx; ++i) {
                std::uint32_t& p = row[std::int64_t{i} * step];
                p = (p & kReserved) | (src[std::size_t(sys[i]) * w + sxs[i]] & ~kReserved);
            }
        }
    };
    mParallel::ForRows(
        ny, band, [&](int k) { RaiseProgress(k * step); }, mParallel::BandRowsFor(nx));
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Pixelize(cDIB& DIB, int PixelSize) {
    if (!DIB.hDIB() || PixelSize < 1) return false;
    const int w = DIB.Width(), h = DIB.Height(), n = PixelSize;
    const int nbx = GridCount(w, n), nby = GridCount(h, n);
    auto rowsOf = [&](int b, int& y0, int& y1) {
        y0 = b * n;
        y1 = int(std::min<std::int64_t>(h, std::int64_t{y0} + n));
    };
    auto blockEnd = [&](int bx) {
        return int(std::min<std::int64_t>(w, std::int64_t{bx} * n + n));
    };
    // A band holds whole block rows: the means come from pixels no other band writes, and
    // from this band's only before it writes them, as the source copy would give them.
    auto band = [&](int b0, int b1) {
        if (n == 1) return; // every block is one pixel, its own mean
        std::vector<std::uint32_t> cb(w), cg(w), cr(w), meanRow(w);
        std::vector<std::int64_t> sums(std::size_t(nbx) * 3);
        for (int b = b0; b < b1; ++b) {
            int y0, y1;
            rowsOf(b, y0, y1);
            std::fill(sums.begin(), sums.end(), 0);
            // Column sums first (a loop that vectorises), then across each block's columns.
            for (int c0 = y0; c0 < y1; c0 += kRowsPerColumnSum) {
                const int c1 =
                    int(std::min<std::int64_t>(y1, std::int64_t{c0} + kRowsPerColumnSum));
                std::fill(cb.begin(), cb.end(), 0);
                std::fill(cg.begin(), cg.end(), 0);
                std::fill(cr.begin(), cr.end(), 0);
                for (int y = c0; y < c1; ++y)
                    AddColumns(DIB.Row(y), w, cb.data(), cg.data(), cr.data());
                for (int bx = 0, x = 0; bx < nbx; ++bx)
                    for (const int x1 = blockEnd(bx); x < x1; ++x) {
                        sums[3 * bx] += cb[x];
                        sums[3 * bx + 1] += cg[x];
                        sums[3 * bx + 2] += cr[x];
                    }
            }
            for (int bx = 0, x = 0; bx < nbx; ++bx) {
                const int x1 = blockEnd(bx);
                const std::int64_t count = std::int64_t{x1 - x} * (y1 - y0);
                const std::uint32_t mean = std::uint32_t(sums[3 * bx] / count) |
                                           std::uint32_t(sums[3 * bx + 1] / count) << 8 |
                                           std::uint32_t(sums[3 * bx + 2] / count) << 16;
                for (; x < x1; ++x) meanRow[x] = mean;
            }
            for (int y = y0; y < y1; ++y) SetColours(DIB.Row(y), meanRow.data(), w);
        }
    };
    mParallel::ForRows(
        nby, band,
        [&](int b) {
            int y0, y1;
            rowsOf(b, y0, y1);
            for (int y = y0; y < y1; ++y) RaiseProgress(y);
        },
        std::max(1, mParallel::BandRowsFor(w) / n));
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Scanlines(cDIB& DIB, int BlackLevel, int WhiteLevel) {
    if (!DIB.hDIB()) return false;
    std::uint8_t light[256], dark[256];
    const double lightF = mMath::Single(1 + WhiteLevel / 100.0);
    const double darkF = mMath::Single(1 - BlackLevel / 100.0);
    for (int i = 0; i < 256; ++i) {
        light[i] = ScaledChannel(i, lightF);
        dark[i] = ScaledChannel(i, darkF);
    }
    const int w = DIB.Width();
    auto band = [&](int p0, int p1) {
        for (int p = p0; p < p1; ++p) {
            std::uint32_t* lit = DIB.Row(2 * p);
            std::uint32_t* dim = DIB.Row(2 * p + 1);
            for (int x = 0; x < w; ++x) lit[x] = ThroughTable(lit[x], light);
            for (int x = 0; x < w; ++x) dim[x] = ThroughTable(dim[x], dark);
        }
    };
    mParallel::ForRows(
        DIB.Height() / 2, band, [&](int p) { RaiseProgress(2 * p); },
        std::max(1, mParallel::BandRowsFor(w) / 2));
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Texturize(cDIB& DIB, const cDIB& TextureDIB) {
    if (!DIB.hDIB() || !TextureDIB.hDIB()) return false;
    // The tile is read while the image is written: texturizing an image with itself reads a copy.
    cDIB own;
    const cDIB* tile = &TextureDIB;
    if (&TextureDIB == &DIB) {
        if (!own.Create(DIB.Width(), DIB.Height(), 0)) return false;
        std::memcpy(own.lpBits(), DIB.lpBits(), std::size_t(DIB.Size()));
        tile = &own;
    }
    const int w = DIB.Width(), h = DIB.Height(), tw = tile->Width(), th = tile->Height();

    // table[t * 256 + c] = clamp(round(single(t / 127.5) * c + (t - 128))).
    std::vector<std::uint8_t> table(256 * 256);
    for (int t = 0; t < 256; ++t) {
        const double m = mMath::Single(t / 127.5);
        for (int c = 0; c < 256; ++c)
            table[t * 256 + c] = mMath::ClampByte(mMath::RoundHalfEven(m * c + (t - 128)));
    }

    auto band = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* trow = tile->Row(y % th);
            std::uint32_t* row = DIB.Row(y);
            for (int x0 = 0; x0 < w; x0 += tw) {
                const int n = std::min(tw, w - x0);
                std::uint32_t* out = row + x0;
                for (int j = 0; j < n; ++j)
                    out[j] = ThroughTable(out[j], &table[(trow[j] & 0xFF) << 8]);
            }
        }
    };
    // Tiles of one tile row finish together with its top image row; their events follow in
    // the order the tiles come, so the sequence is the tile-by-tile one.
    const std::int64_t tilesAcross = (std::int64_t{w} + tw - 1) / tw;
    const double divisor = double(std::int64_t{w / tw} * (h / th) + 1);
    auto rowDone = [&](int y) {
        if (!ProgressListener()) return;
        const std::int64_t k = y / th;
        if (y != std::min<std::int64_t>(h, (k + 1) * th) - 1) return;
        for (std::int64_t n = k * tilesAcross + 1; n <= (k + 1) * tilesAcross; ++n)
            RaiseProgress(SaturatedRound(double(n) / divisor * (h - 1)));
    };
    mParallel::ForRows(h, band, rowDone, mParallel::BandRowsFor(w));
    RaiseProgressEnd();
    return true;
}
