// The smooth view of the 6000 x 4000 picture: its pyramid of halvings, built once after a
// load or a change, against one pass over the picture on every core (bar 1.5); and the shrunk
// view drawn from it, fitted to a 1600 x 1000 canvas (1500 x 1000, a level's own size) and to
// a 1400 x 900 one (1350 x 900, between two levels), against the exact area average of the
// same views drawn from the picture itself.
#include "bench/mBench.h"
#include "image/cPyramid.h"
#include "image/mAreaAverage.h"
#include "image/mParallel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_AllCorePass(benchmark::State& state) {
    cDIB dib;
    mBench::CopyPhoto(dib);
    for (auto _ : state) {
        mParallel::ForRows(
            dib.Height(),
            [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) {
                    std::uint32_t* row = dib.Row(y);
                    for (int x = 0; x < dib.Width(); ++x) row[x] ^= 0x00FFFFFFu;
                }
            },
            {}, mParallel::BandRowsFor(dib.Width()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AllCorePass)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PyramidBuild(benchmark::State& state) {
    const cDIB& photo = mBench::Photo();
    cPyramid pyramid;
    for (auto _ : state) {
        pyramid.Build(photo);
        benchmark::DoNotOptimize(pyramid.Count());
    }
}
BENCHMARK(BM_PyramidBuild)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Argument: the view's width (1500 or 1350); second: 1 from the pyramid, 0 exact.
void BM_SmoothView(benchmark::State& state) {
    const cDIB& photo = mBench::Photo();
    static cPyramid pyramid;
    if (pyramid.Count() == 0) pyramid.Build(photo);
    const int dw = int(state.range(0)), dh = dw * 2 / 3;
    const cAreaView view{0, 0, photo.Width(), photo.Height(), dw, dh};
    std::vector<std::uint32_t> out(std::size_t(dw) * std::size_t(dh));
    const cPyramid none;
    for (auto _ : state) {
        mAreaAverage::Draw(photo, state.range(1) ? pyramid : none, view, {0, 0, dw, dh}, out.data(),
                           dw);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(state.range(1) ? "pyramid" : "exact");
}
BENCHMARK(BM_SmoothView)
    ->Args({1500, 1})
    ->Args({1350, 1})
    ->Args({1500, 0})
    ->Args({1350, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const bool kBars = [] {
    mBench::AddBar("BM_PyramidBuild_median", "BM_AllCorePass_median", 1.5);
    return true;
}();

} // namespace
