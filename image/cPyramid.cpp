#include "image/cPyramid.h"

#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Sides of level k of a picture side of n pixels, and the picture pixels its cell i covers.
int Side(int n, int k) {
    return int(((std::int64_t{n} - 1) >> k) + 1);
}
int Extent(int n, int k, int i) {
    const std::int64_t from = std::int64_t{i} << k;
    return int(std::min<std::int64_t>((std::int64_t{i} + 1) << k, n) - from);
}

// The mean of four cells, each channel rounded halves to even. Two channels ride in each
// 16-bit lane of a word, so one sum serves blue and red, another green and the fourth byte.
inline std::uint32_t Mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    constexpr std::uint32_t kLanes = 0x00FF00FFu, kOnes = 0x00010001u;
    const std::uint32_t lo = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes);
    const std::uint32_t hi =
        ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes);
    // s / 4 to the nearest, a half (s = 4n + 2) to even: add 1, and 1 more when n is odd.
    const std::uint32_t rlo = ((lo + kOnes + ((lo >> 2) & kOnes)) >> 2) & kLanes;
    const std::uint32_t rhi = ((hi + kOnes + ((hi >> 2) & kOnes)) >> 2) & kLanes;
    return rlo | (rhi << 8);
}

// Mean4 of each 2 x 2 square of rows r0 and r1 for the cells [0, n) of out.
void MeanRow(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t* out, int n) {
    int x = 0;
#ifdef __SSE2__
    // Four cells out from eight of each row: bytes widened to 16 bits, the rows added, then
    // each cell added to its right-hand neighbour.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    auto pairs = [&](const std::uint32_t* a, const std::uint32_t* b) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
        const __m128i s = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
        const __m128i odd = _mm_and_si128(_mm_srli_epi16(s, 2), one);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(s, one), odd), 2);
    };
    for (; x + 4 <= n; x += 4) {
        const __m128i left = pairs(r0 + 2 * x, r1 + 2 * x);
        const __m128i right = pairs(r0 + 2 * x + 4, r1 + 2 * x + 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(left, right));
    }
#endif
    for (; x < n; ++x) out[x] = Mean4(r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]);
}

// The mean of up to four cells weighted by the picture pixels each covers (weight 0: absent).
std::uint32_t MeanWeighted(const std::uint32_t* p, const int* w) {
    double total = 0;
    double sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (w[i] == 0) continue;
        total += w[i];
        for (int c = 0; c < 4; ++c) sum[c] += double(w[i]) * ((p[i] >> (8 * c)) & 0xFF);
    }
    std::uint32_t cell = 0;
    for (int c = 0; c < 4; ++c)
        cell |= std::uint32_t(mMath::RoundToByte(sum[c] / total)) << (8 * c);
    return cell;
}

// Rows [y0, y1) of Half, the level after Source (level k of a W x H picture).
void HalveRows(const cDIB& Source, int k, int W, int H, cDIB& Half, int y0, int y1) {
    const int sw = Source.Width(), sh = Source.Height();
    const int hw = Half.Width(), hh = Half.Height();
    // Cells whose two children in a row (or column) both cover whole 2^k spans.
    const int fullX = (W >> k) / 2, fullY = (H >> k) / 2;
    for (int y = y0; y < y1; ++y) {
        // Device rows 2y and 2y + 1 of the source; the second may be missing.
        const std::uint32_t* r0 = Source.Row(sh - 1 - 2 * y);
        const bool two = 2 * y + 1 < sh;
        const std::uint32_t* r1 = two ? Source.Row(sh - 2 - 2 * y) : r0;
        std::uint32_t* out = Half.Row(hh - 1 - y);
        if (y < fullY) MeanRow(r0, r1, out, fullX);
        const int ey0 = Extent(H, k, 2 * y), ey1 = two ? Extent(H, k, 2 * y + 1) : 0;
        for (int x = y < fullY ? fullX : 0; x < hw; ++x) {
            const bool right = 2 * x + 1 < sw;
            const int ex0 = Extent(W, k, 2 * x), ex1 = right ? Extent(W, k, 2 * x + 1) : 0;
            const int xr = right ? 2 * x + 1 : 2 * x;
            const std::uint32_t p[4] = {r0[2 * x], r0[xr], r1[2 * x], r1[xr]};
            const int w[4] = {ex0 * ey0, ex1 * ey0, ex0 * ey1, ex1 * ey1};
            out[x] = MeanWeighted(p, w);
        }
    }
}

} // namespace

bool cPyramid::Build(const cDIB& Picture, const std::atomic<bool>* Stop) {
    const int w = Picture.hDIB() ? Picture.Width() : 0, h = Picture.hDIB() ? Picture.Height() : 0;
    // A picture of the same size (after an edit) reuses the levels' memory, already faulted in.
    if (w != m_width || h != m_height) m_levels.clear();
    m_width = w;
    m_height = h;
    m_count = 0;
    for (int k = int(m_levels.size()); w && (Side(w, k) > 1 || Side(h, k) > 1); ++k) {
        auto half = std::make_unique<cDIB>();
        if (!half->CreateUnfilled(Side(w, k + 1), Side(h, k + 1))) {
            m_levels.clear();
            return false;
        }
        m_levels.push_back(std::move(half));
    }
    // Two levels a pass: a band makes the rows of the first level that its rows of the second
    // are made from, while they are still in the cache.
    const int count = int(m_levels.size());
    for (int k = 0; k < count; k += 2) {
        if (Stop && Stop->load(std::memory_order_relaxed)) return false;
        const cDIB& source = k == 0 ? Picture : *m_levels[std::size_t(k) - 1];
        cDIB& half = *m_levels[std::size_t(k)];
        cDIB* quarter = k + 1 < count ? m_levels[std::size_t(k) + 1].get() : nullptr;
        const cDIB& last = quarter ? *quarter : half;
        mParallel::ForRows(
            last.Height(),
            [&](int y0, int y1) {
                if (!quarter) {
                    HalveRows(source, k, w, h, half, y0, y1);
                    return;
                }
                HalveRows(source, k, w, h, half, 2 * y0, std::min(2 * y1, half.Height()));
                HalveRows(half, k + 1, w, h, *quarter, y0, y1);
            },
            // Bands of at least 1 MiB of source, so the small levels run on few threads.
            {},
            std::max(mParallel::BandRowsFor(4 * source.Width()),
                     (1 << 20) / std::max(source.Width(), 1) / 16));
    }
    m_count = count;
    return true;
}
