// The display's colour conversion: the 6000 x 4000 picture, tagged Display P3, converted for
// an sRGB screen once whole (the cost of a first look at every tile), and the part a
// 1600 x 1000 canvas shows at 1:1 (the first paint of a picture at 1:1).
#include "bench/mBench.h"
#include "color/cDisplayCopy.h"
#include "tests/mIccProfiles.h"

#include <benchmark/benchmark.h>

namespace {

void Convert(benchmark::State& state, int w, int h) {
    const cDIB& photo = mBench::Photo();
    const auto t = cIccTransform::For(mIccProfiles::DisplayP3(), {});
    cDisplayCopy copy;
    for (auto _ : state) {
        copy.Forget();
        const cDIB& shown =
            copy.Prepare(photo, t, (photo.Width() - w) / 2, (photo.Height() - h) / 2, w, h);
        benchmark::DoNotOptimize(shown.lpBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * copy.Converted() *
                            cDisplayCopy::kTile * cDisplayCopy::kTile);
}

void BM_DisplayConvertWhole(benchmark::State& state) {
    Convert(state, mBench::kWidth, mBench::kHeight);
}
void BM_DisplayConvertView(benchmark::State& state) {
    Convert(state, 1600, 1000);
}
BENCHMARK(BM_DisplayConvertWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DisplayConvertView)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
