// Rank and noise-removal filters: Dilate and Erode over a five-pixel cross, the despeckle
// passes and the salt-and-pepper repair. Every Threshold works (below 0 it repairs every block
// pixel that differs, from 255 up none), so nothing is refused; false means no image, or row
// buffers that can't be had (nothing touched then either).
#include "filters/cDIBFilter.h"

#include "filters/mBytes16.h"
#include "filters/mDespeckle.h"
#include "filters/mRowWindow.h"
#include "filters/mSaltAndPepper.h"

#include <algorithm>

namespace {

using namespace mBytes16;

struct Largest {
    static V Of(V a, V b) { return Max(a, b); }
};
struct Smallest {
    static V Of(V a, V b) { return Min(a, b); }
};

// out[x] for x = 1 .. width-2: the rank of the cross (x, y-1), (x-1, y), (x, y), (x+1, y),
// (x, y+1) of the original rows, per channel.
template <class Rank> void CrossRow(const mRowWindow::Rows& r, std::uint32_t* out, int width) {
    auto cross = [](const std::uint32_t* below, const std::uint32_t* mid,
                    const std::uint32_t* above) {
        const V c = Load(mid);
        const V v = Rank::Of(Rank::Of(Load(below), Load(above)),
                             Rank::Of(Rank::Of(Load(mid - 1), c), Load(mid + 1)));
        return KeepReserved(v, c);
    };
    const int n = width - 2;
    if (n >= kCells) {
        // The last vector may overlap the one before: the output never feeds the input.
        for (int i = 1;; i += kCells) {
            i = std::min(i, n + 1 - kCells);
            Store(out + i, cross(r.below + i, r.mid + i, r.above + i));
            if (i == n + 1 - kCells) return;
        }
    }
    std::uint32_t below[kCells] = {}, mid[kCells + 2] = {}, above[kCells] = {}, row[kCells];
    std::copy(r.below + 1, r.below + 1 + n, below);
    std::copy(r.mid, r.mid + width, mid);
    std::copy(r.above + 1, r.above + 1 + n, above);
    Store(row, cross(below, mid + 1, above));
    std::copy(row, row + n, out + 1);
}

template <class Rank> bool RunCross(cDIB& dib, const std::function<void(int)>& progress) {
    const int width = dib.Width();
    if (width < 3) {
        for (int y = 1; y <= dib.Height() - 2; ++y) progress(y);
        return true;
    }
    return mRowWindow::Run(
        dib, 1, dib.Height() - 2, false,
        [&](int, const mRowWindow::Rows& r, std::uint32_t* out) { CrossRow<Rank>(r, out, width); },
        progress);
}

} // namespace

bool cDIBFilter::RankFilterMaximum(cDIB& DIB) {
    if (!DIB.hDIB() || !RunCross<Largest>(DIB, [this](int y) { RaiseProgress(y); })) return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::RankFilterMinimum(cDIB& DIB) {
    if (!DIB.hDIB() || !RunCross<Smallest>(DIB, [this](int y) { RaiseProgress(y); })) return false;
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::Despeckle(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    mDespeckle::Run(DIB, false, [this](int p) { RaiseProgress(p); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::DespeckleMore(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    mDespeckle::Run(DIB, true, [this](int p) { RaiseProgress(p); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::SaltAndPepperRemoval(cDIB& DIB, int Threshold) {
    if (!DIB.hDIB()) return false;
    if (!mSaltAndPepper::Run(DIB, Threshold, [this](int p) { RaiseProgress(p); })) return false;
    RaiseProgressEnd();
    return true;
}
