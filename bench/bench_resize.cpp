// ResizeDIB on the photo: the halving of the Resize bar, and an enlargement.
#include "bench/mBench.h"
#include "io/mGDIpEx.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ResizeBicubicHalf(benchmark::State& state) {
    mBench::OnPhoto(state, [](cDIB& dib) {
        mGDIpEx::ResizeDIB(dib, mBench::kWidth / 2, mBench::kHeight / 2, true);
    });
}
BENCHMARK(BM_ResizeBicubicHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeNearestHalf(benchmark::State& state) {
    mBench::OnPhoto(state, [](cDIB& dib) {
        mGDIpEx::ResizeDIB(dib, mBench::kWidth / 2, mBench::kHeight / 2, false);
    });
}
BENCHMARK(BM_ResizeNearestHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
