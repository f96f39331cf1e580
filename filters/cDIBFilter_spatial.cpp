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

// e = round(r * (2 * Level) - Level). Beyond +-256 every channel saturates alike, so the
// offset is held there and channel + e cannot overflow.
inline int NoiseOffset(float r, double twoLevel, double level) {
    return static_cast<int>(
        std::clamp(std::nearbyint(double(r) * twoLevel - level), -256.0, 256.0));
}

inline std::uint32_t AddGrey(std::uint32_t p, int e) {
    const int b = int(p & 0xFF), g = int((p >> 8) & 0xFF), r = int((p >> 16) & 0xFF);
    return (p & kReserved) | std::uint32_t(mMath::Clamp255(b + e)) |
           std::uint32_t(mMath::Clamp255(g + e)) << 8 | std::uint32_t(mMath::Clamp255(r + e)) << 16;
}

// round(pos + r * (2 * range) - range), below 1 made 0 and above n - 1 made n - 1.
inline int DiffuseSource(int pos, float r, double twoRange, double range, int n) {
    const double v = std::nearbyint(double(pos) + double(r) * twoRange - range);
    if (v < 1) return 0;
    if (v > n - 1) return n - 1;
    return static_cast<int>(v);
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
        std::uint32_t s = mRandom::Advance(first, std::uint64_t(k0) * std::uint64_t(nx));
        for (int k = k0; k < k1; ++k) {
            std::uint32_t* row = DIB.Row(k * xyStep);
            for (int i = 0; i < nx; ++i) {
                s = mRandom::Step(s);
                std::uint32_t& p = row[std::int64_t{i} * xyStep];
                p = AddGrey(p, NoiseOffset(mRandom::ToFloat(s), twoLevel, level));
            }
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
        std::uint32_t s = mRandom::Advance(first, 2 * std::uint64_t(k0) * std::uint64_t(nx));
        for (int k = k0; k < k1; ++k) {
            const int y = k * step;
            std::uint32_t* row = DIB.Row(y);
            for (int i = 0; i < nx; ++i) {
                const int x = int(std::int64_t{i} * step);
                const std::uint32_t s1 = mRandom::Step(s);
                s = mRandom::Step(s1);
                const int sx = DiffuseSource(x, mRandom::ToFloat(s1), twoXr, xr, w);
                const int sy = DiffuseSource(y, mRandom::ToFloat(s), twoYr, yr, h);
                row[x] = (row[x] & kReserved) | (src[std::size_t(sy) * w + sx] & ~kReserved);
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
    // A band holds whole block rows: the means come from pixels no other band writes, and
    // from this band's only before it writes them, as the source copy would give them.
    auto band = [&](int b0, int b1) {
        if (n == 1) return; // every block is one pixel, its own mean
        std::vector<std::int64_t> sums(std::size_t(nbx) * 3);
        std::vector<std::uint32_t> means(nbx);
        for (int b = b0; b < b1; ++b) {
            int y0, y1;
            rowsOf(b, y0, y1);
            std::fill(sums.begin(), sums.end(), 0);
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t* row = DIB.Row(y);
                for (int bx = 0; bx < nbx; ++bx) {
                    const int x0 = bx * n,
                              x1 = int(std::min<std::int64_t>(w, std::int64_t{x0} + n));
                    std::int64_t sb = 0, sg = 0, sr = 0;
                    for (int x = x0; x < x1; ++x) {
                        sb += row[x] & 0xFF;
                        sg += (row[x] >> 8) & 0xFF;
                        sr += (row[x] >> 16) & 0xFF;
                    }
                    sums[3 * bx] += sb;
                    sums[3 * bx + 1] += sg;
                    sums[3 * bx + 2] += sr;
                }
            }
            for (int bx = 0; bx < nbx; ++bx) {
                const int x0 = bx * n, x1 = int(std::min<std::int64_t>(w, std::int64_t{x0} + n));
                const std::int64_t count = std::int64_t{x1 - x0} * (y1 - y0);
                means[bx] = std::uint32_t(sums[3 * bx] / count) |
                            std::uint32_t(sums[3 * bx + 1] / count) << 8 |
                            std::uint32_t(sums[3 * bx + 2] / count) << 16;
            }
            for (int y = y0; y < y1; ++y) {
                std::uint32_t* row = DIB.Row(y);
                for (int bx = 0; bx < nbx; ++bx) {
                    const int x0 = bx * n,
                              x1 = int(std::min<std::int64_t>(w, std::int64_t{x0} + n));
                    for (int x = x0; x < x1; ++x) row[x] = (row[x] & kReserved) | means[bx];
                }
            }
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
