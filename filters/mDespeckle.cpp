#include "filters/mDespeckle.h"

#include "filters/mBytes16.h"
#include "image/mMath.h"
#include "image/mParallel.h"

#include <algorithm>
#include <cstdint>

// Where the passes are independent. A pass visiting (x, y) reads only (x, y) and its pair,
// and writes only (x, y). Give every pixel the key x - slope * y, with slope 0 for pass 1,
// 1 for pass 3 and -1 for pass 4: the pair of (x, y) then has the same key as (x, y), or lies
// on the border, which no pass writes. So pixels of different keys never see each other, and
// any set of keys can be swept on its own, in the pass's row order, giving the same values as
// the whole sweep. Within one row these three passes read only the rows above and below, so
// a row's pixels can be done all at once. Pass 2 is the other way round: a pixel waits for its
// left neighbour, but rows never meet, so rows are independent.
//
// Every rule tests c against a neighbour before stepping: a < c - 1 or a < c implies c > 0,
// and c + 1 < a or c < a implies c < 255, so the guards c != 0 and c != 255 always hold and
// the steps never leave 0..255.

namespace mDespeckle {
namespace {

using namespace mBytes16;

// 1 where x < y, else 0.
inline V Less(V x, V y) {
    return Min(SubSat(y, x), Splat(1));
}
// 1 where x < y and the bytes of `unless` are 0.
inline V LessUnless(V x, V y, V unless) {
    return SubSat(Less(x, y), unless);
}

struct DespeckleRules {
    static V Apply(V c, V a, V b) {
        const V one = Splat(1);
        const V a1 = AddSat(a, one), b1 = AddSat(b, one);   // a < c - 1 is a + 1 < c
        const V am1 = SubSat(a, one), bm1 = SubSat(b, one); // c + 1 < a is c < a - 1
        c = Sub(c, Less(a1, c));
        c = Sub(c, Less(b1, c));
        c = Add(c, Less(c, am1));
        return Add(c, Less(c, bm1));
    }
};

struct DespeckleMoreRules {
    static V Apply(V c, V a, V b) {
        const V one = Splat(1);
        const V a1 = AddSat(a, one), b1 = AddSat(b, one);
        const V am1 = SubSat(a, one), bm1 = SubSat(b, one);
        c = Sub(c, Less(a1, c));
        c = Sub(c, LessUnless(a, c, Less(c, b))); // a < c and c >= b
        c = Sub(c, LessUnless(b, c, Less(c, a))); // b < c and c >= a
        c = Sub(c, Less(b1, c));
        c = Add(c, Less(c, am1));
        c = Add(c, LessUnless(c, a, Less(b, c))); // c < a and b >= c
        c = Add(c, LessUnless(c, b, Less(a, c))); // c < b and a >= c
        return Add(c, Less(c, bm1));
    }
};

// c[i] = rules(c[i], a[i], b[i]) for n cells; a and b never overlap c.
template <class Rules>
void RuleAcross(std::uint32_t* c, const std::uint32_t* a, const std::uint32_t* b, int n) {
    int i = 0;
    for (; i + kCells <= n; i += kCells) {
        const V cv = Load(c + i);
        Store(c + i, KeepReserved(Rules::Apply(cv, Load(a + i), Load(b + i)), cv));
    }
    if (i == n) return;
    std::uint32_t tc[kCells] = {}, ta[kCells] = {}, tb[kCells] = {};
    std::copy(c + i, c + n, tc);
    std::copy(a + i, a + n, ta);
    std::copy(b + i, b + n, tb);
    const V cv = Load(tc);
    Store(tc, KeepReserved(Rules::Apply(cv, Load(ta), Load(tb)), cv));
    std::copy(tc, tc + (n - i), c + i);
}

// Pass 2 on kRows rows at once (a row may repeat; it then gets the same values twice): one
// vector holds column x of four rows, and the pass walks the columns left to right. Each step
// waits for the one before, so several groups of four rows go side by side.
constexpr int kGroups = 3;
constexpr int kRows = kGroups * kCells;

template <class Rules> void RuleAlong(std::uint32_t* const r[kRows], int width) {
    auto column = [&](int g, int x) {
        const std::uint32_t* const* q = r + g * kCells;
        return Cells(q[0][x], q[1][x], q[2][x], q[3][x]);
    };
    V a[kGroups], c[kGroups];
    for (int g = 0; g < kGroups; ++g) a[g] = column(g, 0), c[g] = column(g, 1);
    for (int x = 1; x <= width - 2; ++x)
        for (int g = 0; g < kGroups; ++g) {
            const V b = column(g, x + 1);
            const V n = KeepReserved(Rules::Apply(c[g], a[g], b), c[g]);
            std::uint32_t cells[kCells];
            Store(cells, n);
            for (int i = 0; i < kCells; ++i) r[g * kCells + i][x] = cells[i];
            a[g] = n;
            c[g] = b;
        }
}

struct Pair {
    int slope;    // key = x - slope * y
    int dya, dxa; // a = (x + dxa, y + dya)
    int dyb, dxb; // b = (x + dxb, y + dyb)
};

// Rows ahead of the sweep whose pieces a strip asks for early.
constexpr int kAhead = 4;

// Passes 1, 3 and 4: the keys cut into strips, each swept on its own.
template <class Rules> void KeyedPass(cDIB& dib, const Pair& p) {
    const int w = dib.Width(), h = dib.Height();
    const int lowSlant = std::min(p.slope, p.slope * (h - 2));
    const int highSlant = std::max(p.slope, p.slope * (h - 2));
    const int kMin = 1 - highSlant, kMax = (w - 2) - lowSlant;
    const int nKeys = kMax - kMin + 1;
    const int threads = mParallel::ThreadCount();
    const int stripKeys = threads == 1 ? nKeys : std::max(64, nKeys / (threads * 4) + 1);
    const int nStrips = (nKeys + stripKeys - 1) / stripKeys;
    mParallel::ForRows(nStrips, [&](int s0, int s1) {
        const int k0 = kMin + s0 * stripKeys;
        const int k1 = std::min(kMax + 1, kMin + s1 * stripKeys);
        for (int y = 1; y <= h - 2; ++y) {
            const int x0 = std::max(1, k0 + p.slope * y);
            const int x1 = std::min(w - 1, k1 + p.slope * y);
            if (x0 >= x1) continue;
            // A strip reads each row's short piece once, a row apart in memory: ask for the
            // piece a few rows ahead before it is needed.
            if (y + kAhead < h) {
                const std::uint32_t* ahead = dib.Row(y + kAhead);
                for (int x = std::max(0, x0 - 4); x < std::min(w, x1 + 4); x += 16)
                    __builtin_prefetch(ahead + x);
            }
            RuleAcross<Rules>(dib.Row(y) + x0, dib.Row(y + p.dya) + x0 + p.dxa,
                              dib.Row(y + p.dyb) + x0 + p.dxb, x1 - x0);
        }
    });
}

template <class Rules> void RowPass(cDIB& dib, const std::function<void(int)>& rowDone) {
    const int w = dib.Width(), h = dib.Height();
    mParallel::ForRows(
        h - 2,
        [&](int i0, int i1) {
            for (int i = i0; i < i1; i += kRows) {
                std::uint32_t* r[kRows];
                for (int j = 0; j < kRows; ++j) r[j] = dib.Row(1 + std::min(i + j, i1 - 1));
                RuleAlong<Rules>(r, w);
            }
        },
        rowDone, mParallel::BandRowsFor(w));
}

template <class Rules> void Passes(cDIB& dib, const std::function<void(int)>& progress) {
    const int rows = dib.Height() - 2;
    std::int64_t k = 0; // rows finished over the four passes (up to 4 * (H - 2))
    auto rowDone = [&](int) { progress(mMath::RoundHalfEven(double(++k) / 4)); };
    auto passDone = [&] {
        for (int i = 0; i < rows; ++i) rowDone(i);
    };
    if (dib.Width() < 3) { // rows without inner pixels: only the progress of the sweeps
        for (int pass = 0; pass < 4; ++pass) passDone();
        return;
    }
    KeyedPass<Rules>(dib, {0, -1, 0, 1, 0});
    passDone();
    RowPass<Rules>(dib, rowDone);
    KeyedPass<Rules>(dib, {1, -1, -1, 1, 1});
    passDone();
    KeyedPass<Rules>(dib, {-1, 1, -1, -1, 1});
    passDone();
}

} // namespace

void Run(cDIB& dib, bool more, const std::function<void(int)>& progress) {
    if (dib.Height() < 3) return;
    if (more)
        Passes<DespeckleMoreRules>(dib, progress);
    else
        Passes<DespeckleRules>(dib, progress);
}

} // namespace mDespeckle
