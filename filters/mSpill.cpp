// Overshoots are common and their round counts (up to 5) vary from pixel to pixel, so one
// branch per pixel would mispredict often. Pixels go in groups of N, one per lane of a vector
// (comparisons give lane masks of all ones or zeros); a round changes nothing on a pixel
// already within range, so a group runs rounds until its last pixel is done. Eight lanes
// where the processor has AVX2, four (SSE2, always there on x86-64) otherwise; both give the
// same integers.
#include "filters/mSpill.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every function taking or returning vectors is inlined into RowPortable or RowAvx2, so the
// ABI note about 32-byte vectors without AVX concerns no real call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

template <int N> struct tLanes;
template <> struct tLanes<4> { using Type = std::int32_t __attribute__((vector_size(16))); };
template <> struct tLanes<8> { using Type = std::int32_t __attribute__((vector_size(32))); };

// Whether any lane is non-zero, without extracting lane by lane (that took a fifth of the
// time): eight lanes fold onto four, four are one byte-mask test (SSE2 is part of x86-64).
inline bool AnyNonZero(tLanes<4>::Type v) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_cmpeq_epi32(__m128i(v), _mm_setzero_si128())) != 0xFFFF;
#else
    return (v[0] | v[1] | v[2] | v[3]) != 0;
#endif
}
inline bool AnyNonZero(tLanes<8>::Type v) {
    return AnyNonZero(tLanes<4>::Type(__builtin_shufflevector(v, v, 0, 1, 2, 3) |
                                      __builtin_shufflevector(v, v, 4, 5, 6, 7)));
}

// Channel `shift` of the cells through t (loads from the cells beat a gather instruction).
template <class V> inline V Through(const int* t, const std::uint32_t* cells, int shift) {
    V v;
    for (unsigned k = 0; k < sizeof v / 4; ++k) v[k] = t[(cells[k] >> shift) & 0xFF];
    return v;
}

template <int N> struct tGroup {
    using Lanes = typename tLanes<N>::Type;

    inline static Lanes Select(Lanes mask, Lanes a, Lanes b) { return (a & mask) | (b & ~mask); }

    inline static void From(Lanes& c, Lanes& o1, Lanes& o2) {
        const Lanes low = c < 0;
        const Lanes high = c > 255;
        // Halves truncated toward zero, by arithmetic shifts: (c + 1) >> 1 for c < 0.
        const Lanes give = (low & ((c + 1) >> 1)) | (high & ((c - 255) >> 1));
        o1 += give;
        o2 += give;
        c = Select(high, Lanes{} + 255, c & ~low);
    }

    inline static void Round(Lanes& b, Lanes& g, Lanes& r) {
        const Lanes allLow = (b < 1) & (g < 1) & (r < 1);
        b &= ~allLow;
        g &= ~allLow;
        r &= ~allLow;
        const Lanes allHigh = (b > 254) & (g > 254) & (r > 254);
        b = Select(allHigh, Lanes{} + 255, b);
        g = Select(allHigh, Lanes{} + 255, g);
        r = Select(allHigh, Lanes{} + 255, r);
        From(b, g, r);
        From(g, b, r);
        From(r, b, g);
    }

    inline static bool AnyOut(Lanes b, Lanes g, Lanes r) { return AnyNonZero((b | g | r) & ~255); }

    // The N cells at c.
    inline static void Map(std::uint32_t* cells, const int* t) {
        Lanes c;
        std::memcpy(&c, cells, sizeof c);
        Lanes b = Through<Lanes>(t, cells, 0), g = Through<Lanes>(t, cells, 8),
              r = Through<Lanes>(t, cells, 16);
        while (AnyOut(b, g, r)) Round(b, g, r);
        const Lanes out = b | (g << 8) | (r << 16) | (c & std::int32_t(0xFF000000u));
        std::memcpy(cells, &out, sizeof out);
    }

    // The last cells of a row go through a group padded with copies of the row's last cell.
    inline static void Row(std::uint32_t* row, int w, const int* t) {
        int x = 0;
        for (; x + N <= w; x += N) Map(row + x, t);
        if (x == w) return;
        std::uint32_t c[N];
        for (int k = 0; k < N; ++k) c[k] = row[std::min(x + k, w - 1)];
        Map(c, t);
        std::memcpy(row + x, c, sizeof(std::uint32_t) * (w - x));
    }
};

[[gnu::flatten]] void RowPortable(std::uint32_t* row, int w, const int* t) {
    tGroup<4>::Row(row, w, t);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target("avx2"), gnu::flatten]] void RowAvx2(std::uint32_t* row, int w, const int* t) {
    tGroup<8>::Row(row, w, t);
}
const bool kHasAvx2 = [] {
    __builtin_cpu_init(); // static initialisers may run before the library's own detection
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

} // namespace

void mSpill::MapRowLanes(std::uint32_t* row, int w, const int* t, bool wide) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (wide && kHasAvx2) return RowAvx2(row, w, t);
#endif
    (void)wide;
    RowPortable(row, w, t);
}

void mSpill::MapRow(std::uint32_t* row, int w, const int* t) {
    MapRowLanes(row, w, t, true);
}
