// The point filters and the 90-degree turn on the 6000 x 4000 photo, against one memcpy of it.
// Each iteration filters a fresh copy of the photo; the copy is not timed.
#include "bench/mBench.h"
#include "filters/cDIBFilter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t kMidGrey = 0x808080; // every pixel of the photo lies within Tolerance 255

#define POINT_BENCH(NAME, LIMIT, CALL)                                                             \
    void BM_##NAME(benchmark::State& state) {                                                      \
        cDIBFilter f;                                                                              \
        mBench::OnPhoto(state, [&](cDIB& d) { CALL; });                                            \
    }                                                                                              \
    BENCHMARK(BM_##NAME)->Unit(benchmark::kMillisecond)->UseRealTime();                            \
    const bool kBar##NAME = mBench::AddBar("BM_" #NAME, "BM_Memcpy", LIMIT)

POINT_BENCH(Negative, 1.5, f.Negative(d));
POINT_BENCH(Greys, 1.5, f.Greys(d));
POINT_BENCH(ShiftRGB, 1.5, f.ShiftRGB(d, 30, -20, 10));
POINT_BENCH(Saturation, 1.5, f.Saturation(d, 150));
POINT_BENCH(Colorize, 1.5, f.Colorize(d, 0.5f, 0.25f, 1.0f));
POINT_BENCH(Contrast, 1.5, f.Contrast(d, 150));
POINT_BENCH(ReplaceHS, 3, f.ReplaceHS(d, kMidGrey, 0x2060C0, 255, 50, 50));
POINT_BENCH(ReplaceL, 3, f.ReplaceL(d, kMidGrey, 0x2060C0, 255, 50));
POINT_BENCH(Shift, 3, f.Shift(d, kMidGrey, 40, 255));
POINT_BENCH(Orientation90, 4, (void)f; d.Orientation(true, false, false));

} // namespace
