#include "image/cPyramid.h"

#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// MeanRow's pairs on eight cells of each row, the two 128-bit halves apart.
[[gnu::target("avx2")]] inline __m256i PairsAvx2(const std::uint32_t* a, const std::uint32_t* b) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i lo =
        _mm256_add_epi16(_mm256_unpacklo_epi8(va, zero), _mm256_unpacklo_epi8(vb, zero));
    const __m256i hi =
        _mm256_add_epi16(_mm256_unpackhi_epi8(va, zero), _mm256_unpackhi_epi8(vb, zero));
    const __m256i s =
        _mm256_add_epi16(_mm256_unpacklo_epi64(lo, hi), _mm256_unpackhi_epi64(lo, hi));
    const __m256i odd = _mm256_and_si256(_mm256_srli_epi16(s, 2), one);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(s, one), odd), 2);
}
// Eight cells out from sixteen of each row, as MeanRow does four (the halves work apart, so
// the packed cells come out in the order 0 1 4 5 2 3 6 7 and are put back in order). Returns
// the cells made.
[[gnu::target("avx2")]] int MeanRowAvx2(const std::uint32_t* r0, const std::uint32_t* r1,
                                        std::uint32_t* out, int n) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i left = PairsAvx2(r0 + 2 * x, r1 + 2 * x);
        const __m256i right = PairsAvx2(r0 + 2 * x + 8, r1 + 2 * x + 8);
        const __m256i packed = _mm256_packus_epi16(left, right);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return x;
}
const bool kHasAvx2 = [] {
    __builtin_cpu_init(); // static initialisers may run before the library's own detection
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// Mean4 of each 2 x 2 square of rows r0 and r1 for the cells [0, n) of out.
void MeanRow(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t* out, int n) {
    int x = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (kHasAvx2) x = MeanRowAvx2(r0, r1, out, n);
#endif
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

// Levels made in one pass: a band takes 2^kBandLevels rows of the pass's source, and what it
// makes of them stays in the core's own cache for the next level.
constexpr int kBandLevels = 4;
constexpr std::int64_t kMinBandBytes = 1 << 20;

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
    const int count = int(m_levels.size());
    // Rows [y0, y1) of level k (those that it has).
    auto halve = [&](int k, int y0, int y1) {
        cDIB& half = *m_levels[std::size_t(k) - 1];
        const cDIB& source = k == 1 ? Picture : *m_levels[std::size_t(k) - 2];
        HalveRows(source, k - 1, w, h, half, y0, std::min(y1, half.Height()));
    };
    // Passes of kBandLevels levels in bands: a band makes its rows of each level of the pass
    // from its own rows of the level before, while they are still in the cache, so no band
    // waits for another.
    auto stopped = [Stop] { return Stop && Stop->load(std::memory_order_relaxed); };
    for (int from = 0; from < count; from += kBandLevels) {
        if (stopped()) return false;
        const int to = std::min(count, from + kBandLevels), depth = to - from;
        const std::int64_t bandBytes = (std::int64_t{4} * Side(w, from)) << depth;
        mParallel::ForRows(
            Side(h, to),
            [&](int b0, int b1) {
                if (stopped()) return; // the levels are not kept
                for (int b = b0; b < b1; ++b)
                    for (int k = from + 1; k <= to; ++k)
                        halve(k, b << (to - k), (b + 1) << (to - k));
            },
            // Bands of at least kMinBandBytes of the pass's source: a small level runs on few
            // threads.
            {}, int(std::max<std::int64_t>(1, kMinBandBytes / bandBytes)));
    }
    if (stopped()) return false;
    m_count = count;
    return true;
}
