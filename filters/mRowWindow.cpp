#include "filters/mRowWindow.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace mRowWindow {
namespace {

// Bands are at least this many rows, so the rows saved at band edges stay a small part of
// the image; about four bands per thread keep the threads evenly loaded.
constexpr int kMinBandRows = 8;
constexpr int kBandsPerThread = 4;

} // namespace

bool Run(cDIB& dib, int yFirst, int yLast, bool needRow0, const RowFn& fn,
         const std::function<void(int y)>& rowDone) {
    const int height = dib.Height();
    yFirst = std::max(yFirst, 0);
    yLast = std::min(yLast, height - 1);
    if (!dib.hDIB() || yFirst > yLast) return true;
    const int nRows = yLast - yFirst + 1;
    const int threads = mParallel::ThreadCount();
    const int nBands =
        threads <= 1 ? 1 : std::min(threads * kBandsPerThread, std::max(1, nRows / kMinBandRows));
    const std::size_t rowCells = static_cast<std::size_t>(dib.Width());
    const std::size_t rowBytes = rowCells * 4;

    // Per band: the saved rows just outside it that a neighbour band overwrites, and two
    // working rows holding its own originals; one more for row 0 when that gets overwritten.
    const bool saveRow0 = needRow0 && yFirst == 0;
    const std::size_t cells = rowCells * (std::size_t(nBands) * 4 + (saveRow0 ? 1 : 0));
    std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[cells]);
    if (!buffer) return false;

    auto bandStart = [&](int b) { return yFirst + int(std::int64_t{b} * nRows / nBands); };
    auto bandRows = [&](int b) { return buffer.get() + rowCells * std::size_t(b) * 4; };
    const std::uint32_t* row0 = nullptr;
    if (saveRow0) {
        std::uint32_t* copy = buffer.get() + rowCells * std::size_t(nBands) * 4;
        std::memcpy(copy, dib.Row(0), rowBytes);
        row0 = copy;
    } else if (needRow0) {
        row0 = dib.Row(0);
    }
    for (int b = 0; b < nBands; ++b) {
        const int y0 = bandStart(b), y1 = bandStart(b + 1);
        if (b > 0) std::memcpy(bandRows(b), dib.Row(y0 - 1), rowBytes);
        if (b + 1 < nBands) std::memcpy(bandRows(b) + rowCells, dib.Row(y1), rowBytes);
    }

    auto runBand = [&](int b) {
        const int y0 = bandStart(b), y1 = bandStart(b + 1);
        std::uint32_t* saved = bandRows(b);
        std::uint32_t* prev = saved + 2 * rowCells;
        std::uint32_t* cur = saved + 3 * rowCells;
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* below = nullptr;
            if (y > y0)
                below = prev;
            else if (b > 0)
                below = saved;
            else if (y > 0)
                below = dib.Row(y - 1);
            const std::uint32_t* above = nullptr;
            if (y + 1 == y1 && b + 1 < nBands)
                above = saved + rowCells;
            else if (y + 1 < height)
                above = dib.Row(y + 1);
            std::memcpy(cur, dib.Row(y), rowBytes);
            fn(y, Rows{below, cur, above, row0}, dib.Row(y));
            std::swap(prev, cur);
        }
    };
    mParallel::ForRows(
        nBands,
        [&](int b0, int b1) {
            for (int b = b0; b < b1; ++b) runBand(b);
        },
        [&](int b) {
            if (rowDone)
                for (int y = bandStart(b); y < bandStart(b + 1); ++y) rowDone(y);
        });
    return true;
}

} // namespace mRowWindow
