// Spatial and texture filters that draw nothing at random: Pixelize, Scanlines, Texturize
// (Noise and Diffuse are in cDIBFilter_random.cpp).
//
// Progress: Pixelize raises every row, Scanlines the first row of each pair (0, 2, 4, ...),
// Texturize one value per tile.
#include "filters/cDIBFilter.h"

#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr std::uint32_t kReserved = 0xFF000000u;

// Rows of 255 that a 32-bit column sum holds.
constexpr int kRowsPerColumnSum = 16843009;

// A value rounded to an int, with what lies beyond the int range saturated.
int SaturatedRound(double v) {
    v = std::nearbyint(v);
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

// sum / count of a block's channel sum (at most 255 * count). Up to kRowsPerColumnSum
// pixels the sum fits 32 bits, and n / d for 32-bit n is the high half of n * (2^64 / d + 1),
// exactly, for every d > 1: one multiplication instead of a division per channel and block.
class BlockDivider {
  public:
    explicit BlockDivider(std::int64_t count)
        : m_count(count), m_magic(count > 1 && count <= kRowsPerColumnSum
                                      ? ~std::uint64_t{0} / std::uint64_t(count) + 1
                                      : 0) {}
    std::uint32_t operator()(std::int64_t sum) const {
        if (!m_magic) return std::uint32_t(sum / m_count);
        return std::uint32_t((static_cast<unsigned __int128>(m_magic) * std::uint64_t(sum)) >> 64);
    }

  private:
    std::int64_t m_count;
    std::uint64_t m_magic; // 0: divide plainly
};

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

bool cDIBFilter::Pixelize(cDIB& DIB, int PixelSize) {
    if (!DIB.hDIB() || PixelSize < 1) return false;
    const int w = DIB.Width(), h = DIB.Height(), n = PixelSize;
    const int nbx = (w - 1) / n + 1, nby = (h - 1) / n + 1; // blocks across and up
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
            // Every block of the row but the last has the same count.
            BlockDivider divide(std::int64_t{std::min(n, w)} * (y1 - y0));
            for (int bx = 0, x = 0; bx < nbx; ++bx) {
                const int x1 = blockEnd(bx);
                if (x1 - x != n) divide = BlockDivider(std::int64_t{x1 - x} * (y1 - y0));
                const std::uint32_t mean = divide(sums[3 * bx]) | divide(sums[3 * bx + 1]) << 8 |
                                           divide(sums[3 * bx + 2]) << 16;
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
        if (!own.CopyFrom(DIB)) return false;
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
