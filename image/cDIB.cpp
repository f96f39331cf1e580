/*
 * Holds one block of pixel cells and does the creating, copying, palette expansion, scaling,
 * mirroring and turning on it. Creating an image goes through Allocate, which drops the old block,
 * records the new sizes and only then checks them, so m_bits alone tells whether there is an
 * image; the sizes outlive it. Methods that count rows from the top convert with height - 1 - row
 * before they call Row. Stretching, mirroring and turning are split into bands by
 * mParallel::ForRows, and this works because no two bands write the same cell.
 */
#include "image/cDIB.h"

#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/mFreshMemory.h"
#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kAlign = 64;

// Pixel memory: 64-byte aligned, and for large images on huge pages (mFreshMemory).
std::uint8_t* AllocatePixels(std::size_t bytes) {
    // Destroy and Rotate90CounterClockwise release this memory with std::free, so it must come
    // from an allocator whose blocks std::free accepts.
    return static_cast<std::uint8_t*>(mFreshMemory::Allocate(bytes, kAlign));
}

// Swaps red and blue and clears the top byte: 0x000000FF (red as a colour value) becomes the cell
// 0x00FF0000.
std::uint32_t CellFromColorRef(std::uint32_t c) {
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return b | (g << 8) | (r << 16);
}

// A multiple of 4, so a full tile is turned entirely in 4 x 4 blocks and only tiles cut off by the
// picture's edge leave single pixels over.
constexpr int kTurnTile = 32;

// Turns source rows [c0, c1) x columns [r0, r1) of a w x h picture into dst (h wide): source
// (r, c) goes to destination row r, column h - 1 - c. Blocks of 4 x 4 turn in registers.
void TurnTile(const std::uint32_t* src, std::uint32_t* dst, int w, int h, int c0, int c1, int r0,
              int r1) {
    auto at = [&](int c, int r) { return src + std::int64_t{c} * w + r; };
    auto to = [&](int c, int r) { return dst + std::int64_t{r} * h + (h - 1 - c); };
    int c = c0;
#ifdef __SSE2__
    for (; c + 4 <= c1; c += 4) {
        int r = r0;
        for (; r + 4 <= r1; r += 4) {
            auto load = [&](int k) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at(c + k, r)));
            };
            // Destination columns fall as the source row rises, so the leftmost of the four cells
            // belongs to source row c + 3 and the store starts there.
            auto store = [&](int j, __m128i v) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to(c + 3, r + j)), v);
            };
            // Row k of the block is source row c + k; destination row r + j wants the four
            // pixels of column j from c + 3 down to c.
            const __m128i a = load(0), b = load(1), e = load(2), f = load(3);
            // With b0 for pixel 0 of row b, ab0 holds b0 a0 b1 a1 and ef0 holds f0 e0 f1 e1;
            // joining their low halves gives f0 e0 b0 a0, which is column 0 read from row c + 3
            // down to c.
            const __m128i ab0 = _mm_unpacklo_epi32(b, a), ab1 = _mm_unpackhi_epi32(b, a);
            const __m128i ef0 = _mm_unpacklo_epi32(f, e), ef1 = _mm_unpackhi_epi32(f, e);
            store(0, _mm_unpacklo_epi64(ef0, ab0));
            store(1, _mm_unpackhi_epi64(ef0, ab0));
            store(2, _mm_unpacklo_epi64(ef1, ab1));
            store(3, _mm_unpackhi_epi64(ef1, ab1));
        }
        // The up to three columns left of these four source rows; the loop after the block takes
        // the remaining source rows, or all of them without SSE2.
        for (; r < r1; ++r)
            for (int k = 0; k < 4; ++k) *to(c + k, r) = *at(c + k, r);
    }
#endif
    for (; c < c1; ++c)
        for (int r = r0; r < r1; ++r) *to(c, r) = *at(c, r);
}

} // namespace

bool cDIB::CreateUnfilled(int NewWidth, int NewHeight) {
    if (!Allocate(NewWidth, NewHeight)) return false;
    mFreshMemory::Touch(m_bits, static_cast<std::size_t>(Size()));
    return true;
}

bool cDIB::Create(int NewWidth, int NewHeight, std::uint32_t BackColor) {
    if (!Allocate(NewWidth, NewHeight)) return false;
    const std::uint32_t cell = CellFromColorRef(BackColor);
    // The huge page boundaries are multiples of 4, so every piece holds whole cells.
    mFreshMemory::InPages(m_bits, static_cast<std::size_t>(Size()),
                          [cell](std::uint8_t* from, std::size_t n) {
                              if (cell == 0)
                                  std::memset(from, 0, n);
                              else
                                  std::fill_n(reinterpret_cast<std::uint32_t*>(from), n / 4, cell);
                          });
    return true;
}

// The sizes are stored before the checks so that a refused request can still be read from Width
// and Height. The product is taken in 64 bits, since two int sides can overflow 32, and Size is
// called only once the limit has passed.
bool cDIB::Allocate(int NewWidth, int NewHeight) {
    Destroy();
    m_width = NewWidth;
    m_height = NewHeight;
    if (NewWidth <= 0 || NewHeight <= 0) return false;
    if (std::int64_t{NewWidth} * NewHeight > kMaxPixels) return false;
    m_bits = AllocatePixels(static_cast<std::size_t>(Size()));
    return m_bits != nullptr;
}

bool cDIB::CopyFrom(const cDIB& src) {
    if (&src == this) return m_bits != nullptr;
    if (!src.m_bits) {
        Destroy();
        return false;
    }
    // Equal sizes don't prove there is a buffer, because Destroy leaves them set; hence the test
    // of m_bits first.
    if ((!m_bits || m_width != src.m_width || m_height != src.m_height) &&
        !Allocate(src.m_width, src.m_height))
        return false;
    const std::uint8_t* from = src.m_bits;
    const std::uint8_t* base = m_bits;
    // Each piece finds its source by its own offset from the start of the buffer, so the pieces
    // don't depend on their order.
    mFreshMemory::InPages(
        m_bits, static_cast<std::size_t>(Size()),
        [from, base](std::uint8_t* p, std::size_t n) { std::memcpy(p, from + (p - base), n); });
    return true;
}

void cDIB::Destroy() {
    std::free(m_bits);
    m_bits = nullptr;
}

int cDIB::CreateFromStdPicture(const cPicture& Picture, cDIBPal& Pal, cDIBDither& Dither) {
    if (!Picture.IsValid()) return 0;
    // Comes before Pal and Dither are touched, so a failed allocation leaves both as they were.
    if (!Create(Picture.Width, Picture.Height, 0)) return 0;
    const int w = Picture.Width, h = Picture.Height, bpp = Picture.Bpp;
    const std::int64_t stride = Picture.Stride();
    if (bpp == 32) {
        for (int y = 0; y < h; ++y) {
            const auto* src =
                reinterpret_cast<const std::uint32_t*>(Picture.Bits.data() + y * stride);
            std::uint32_t* dst = Row(y);
            for (int x = 0; x < w; ++x) dst[x] = src[x] & 0x00FFFFFF;
        }
        return 24;
    }
    const int n = 1 << bpp;
    std::memcpy(Pal.InitializePalette(n), Picture.ColorTable.data(), std::size_t(n) * 4);
    std::uint32_t table[256] = {};
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* e = &Picture.ColorTable[std::size_t(i) * 4];
        table[i] = e[0] | (std::uint32_t{e[1]} << 8) | (std::uint32_t{e[2]} << 16);
    }
    // The indices are copied in one block and then read with the picture's stride, so the buffer
    // from InitializePalID must have the same row layout and length as Picture.Bits.
    std::uint8_t* ids = Dither.InitializePalID(w, h, bpp);
    std::memcpy(ids, Picture.Bits.data(), Picture.Bits.size());
    const int mask = n - 1;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = ids + y * stride;
        std::uint32_t* dst = Row(y);
        for (int x = 0; x < w; ++x) {
            // Pixels are packed from the high bits down. At 4 bits, x = 2 starts at bit 8 and is
            // byte 1 shifted by 4, and x = 3 starts at bit 12 and is byte 1 shifted by 0.
            const std::int64_t bit = std::int64_t{x} * bpp;
            const int shift = 8 - bpp - static_cast<int>(bit & 7);
            dst[x] = table[(src[bit >> 3] >> shift) & mask];
        }
    }
    return bpp;
}

// A src without an image blackens the whole picture here, whereas LoadDIBBlt then leaves it
// unchanged.
void cDIB::LoadBlt(const cDIB& src, int x, int y) {
    if (!m_bits) return;
    for (int r = 0; r < m_height; ++r) {
        std::uint32_t* dst = Row(m_height - 1 - r);
        // Summed in 64 bits so that a far-off y can't overflow. With y = -10 the first ten rows
        // from the top get negative source rows and turn black.
        const std::int64_t sr = std::int64_t{y} + r; // source row from the top
        if (!src.m_bits || sr < 0 || sr >= src.m_height) {
            std::memset(dst, 0, static_cast<std::size_t>(BytesPerScanLine()));
            continue;
        }
        const std::uint32_t* s = src.Row(src.m_height - 1 - static_cast<int>(sr));
        for (int c = 0; c < m_width; ++c) {
            const std::int64_t sc = std::int64_t{x} + c;
            dst[c] = (sc >= 0 && sc < src.m_width) ? s[sc] : 0;
        }
    }
}

void cDIB::LoadDIBBlt(const cDIB& src) {
    if (!m_bits || !src.m_bits) return;
    src.Stretch(*this, 0, 0, m_width, m_height, 0, 0, src.m_width, src.m_height);
}

void cDIB::Stretch(cDIB& dst, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc,
                   int nSrcWidth, int nSrcHeight) const {
    if (!m_bits || !dst.m_bits || nWidth <= 0 || nHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return;
    // The part of the destination span that lies inside dst. With x = -5, nWidth = 20 and a dst 10
    // wide, i runs from 5 to 14 and lands on columns 0 to 9.
    const int i0 = std::max(0, -x), i1 = std::min(nWidth, dst.m_width - x);
    const int j0 = std::max(0, -y), j1 = std::min(nHeight, dst.m_height - y);
    if (i0 >= i1 || j0 >= j1) return;
    // Source columns are the same for every row, so they are worked out once and only read by the
    // bands. They are sampled with the unclipped nWidth and i, so clipping doesn't shift the
    // picture.
    std::vector<int> cols(static_cast<std::size_t>(i1 - i0));
    for (int i = i0; i < i1; ++i) cols[i - i0] = mMath::CentreSample(xSrc, nSrcWidth, nWidth, i);
    mParallel::ForRows(
        j1 - j0,
        [&](int b0, int b1) {
            for (int j = j0 + b0; j < j0 + b1; ++j) {
                const int sr = mMath::CentreSample(ySrc, nSrcHeight, nHeight, j);
                std::uint32_t* d = dst.Row(dst.m_height - 1 - (y + j)) + x;
                if (sr < 0 || sr >= m_height) {
                    std::fill(d + i0, d + i1, 0u);
                    continue;
                }
                const std::uint32_t* s = Row(m_height - 1 - sr);
                for (int i = i0; i < i1; ++i) {
                    const int sc = cols[i - i0];
                    d[i] = (sc >= 0 && sc < m_width) ? s[sc] : 0;
                }
            }
        },
        {}, mParallel::BandRowsFor(i1 - i0));
}

std::uint32_t cDIB::GetPixel(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    const std::uint32_t c = Row(m_height - 1 - y)[x];
    // The reverse of CellFromColorRef; the reserved byte is dropped.
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

void cDIB::MirrorLeftRight() {
    mParallel::ForRows(
        m_height,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) std::reverse(Row(y), Row(y) + m_width);
        },
        {}, mParallel::BandRowsFor(m_width));
}

void cDIB::MirrorTopBottom() {
    // Each row below the middle swaps with its partner above, so bands never share a row. With
    // height 5, rows 0 and 4 and rows 1 and 3 change places and row 2 stays.
    const int half = m_height / 2;
    mParallel::ForRows(
        half,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::swap_ranges(Row(y), Row(y) + m_width, Row(m_height - 1 - y));
        },
        {}, mParallel::BandRowsFor(m_width));
}

void cDIB::Rotate90CounterClockwise() {
    // Destination (x', y') = source (y', oldHeight - 1 - x'), in square tiles so that both the
    // reads and the scattered writes stay in cache. Bands are whole rows of tiles.
    const int oldW = m_width, oldH = m_height;
    // The turn can't be done in place, so both buffers exist at once; if the second can't be had,
    // pixels and sizes stay as they are.
    std::uint8_t* rotated = AllocatePixels(static_cast<std::size_t>(Size()));
    if (!rotated) return;
    const auto* src = reinterpret_cast<const std::uint32_t*>(m_bits);
    auto* dst = reinterpret_cast<std::uint32_t*>(rotated);
    // Rounded up: 100 source rows make 4 rows of tiles, the last only 4 high. Each source row
    // fills one destination column, so bands write to the same destination rows but never the same
    // cell.
    const int nTiles = (oldH + kTurnTile - 1) / kTurnTile;
    mParallel::ForRows(
        nTiles,
        [&](int t0, int t1) {
            const int c1 = std::min(oldH, t1 * kTurnTile);
            for (int r0 = 0; r0 < oldW; r0 += kTurnTile)
                for (int c0 = t0 * kTurnTile; c0 < c1; c0 += kTurnTile)
                    TurnTile(src, dst, oldW, oldH, c0, std::min(c1, c0 + kTurnTile), r0,
                             std::min(oldW, r0 + kTurnTile));
        },
        [&](int t) {
            // Progress counts old memory rows, not tiles: with 100 rows, tile row 3 reports 96 to
            // 99.
            for (int c = t * kTurnTile; c < std::min(oldH, (t + 1) * kTurnTile); ++c)
                RaiseProgress(c);
        });
    std::free(m_bits);
    m_bits = rotated;
    m_width = oldH;
    m_height = oldW;
}

void cDIB::Orientation(bool Rotate90, bool FlipH, bool FlipV) {
    if (!m_bits) return;
    // Mirroring comes before the turn, so with Rotate90 the two flips trade places: a left-right
    // flip of the turned picture equals a top-bottom flip of the unturned one.
    if ((FlipH && !Rotate90) || (Rotate90 && FlipV)) MirrorLeftRight();
    if ((FlipV && !Rotate90) || (Rotate90 && FlipH)) MirrorTopBottom();
    if (Rotate90) Rotate90CounterClockwise();
    RaiseProgressEnd();
}

void cDIB::BestFit(int Width, int Height, int DstW, int DstH, int& bfx, int& bfy, int& bfW,
                   int& bfH, bool StretchFit) {
    bfx = bfy = 0;
    if (Width > 0 && Height > 0 && (StretchFit || DstW < Width || DstH < Height)) {
        const float ratioH = mMath::Single(double(DstH) / Height);
        const float ratioW = mMath::Single(double(DstW) / Width);
        // The smaller ratio decides, so that both sides fit. For 400 x 300 in 100 x 100 the ratios
        // are 0.25 across and 0.333 down, giving 100 x 75 placed at (0, 12).
        if (ratioH > ratioW) {
            bfW = DstW;
            bfH = mMath::RoundHalfEven(double(Height) * double(ratioW));
        } else {
            bfH = DstH;
            bfW = mMath::RoundHalfEven(double(Width) * double(ratioH));
        }
        // A picture with pixels keeps at least one pixel on each side.
        if (DstW > 0 && bfW < 1) bfW = 1;
        // For 1000 x 1 in 100 x 100 the height rounds from 0.1 to 0 and is raised to 1 here,
        // before the centring below uses it.
        if (DstH > 0 && bfH < 1) bfH = 1;
    } else {
        bfW = Width;
        bfH = Height;
    }
    bfx = (DstW - bfW) / 2;
    bfy = (DstH - bfH) / 2;
}
