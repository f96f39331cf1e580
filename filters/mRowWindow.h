// mRowWindow: row bands for filters that rewrite an image in place from a window of its
// original rows, without a full-size source copy.
//
//   mRowWindow::Run(dib, yFirst, yLast, needRow0,
//                   [&](int y, const mRowWindow::Rows& orig, std::uint32_t* out) { ... },
//                   [&](int y) { RaiseProgress(y); });
//
// For y = yFirst .. yLast the row function sees the original rows y - 1, y, y + 1 (null outside
// the image) and, with needRow0, the original row 0; it writes memory row y through `out`,
// which never aliases any of them. Rows outside yFirst .. yLast are left alone. Bands run on
// the pool; each keeps a copy of the rows it overwrites while it still needs them, and the
// rows at band edges are saved before any band starts, so every band reads what a source copy
// would hold. rowDone(y) follows the sequential order (mParallel::ForRows).
//
// Returns false, with nothing touched, when the row buffers can't be had.
#pragma once

#include "image/cDIB.h"

#include <cstdint>
#include <functional>

namespace mRowWindow {

struct Rows {
    const std::uint32_t* below; // original row y - 1, or null
    const std::uint32_t* mid;   // original row y
    const std::uint32_t* above; // original row y + 1, or null
    const std::uint32_t* row0;  // original row 0 when asked for, else null
};

using RowFn = std::function<void(int y, const Rows& orig, std::uint32_t* out)>;

bool Run(cDIB& dib, int yFirst, int yLast, bool needRow0, const RowFn& fn,
         const std::function<void(int y)>& rowDone);

} // namespace mRowWindow
