// The one QApplication of pixmoor-bench (offscreen), made on first use by the benchmarks
// that need widgets.
#pragma once

namespace mBench {

void StartQt();

} // namespace mBench
