// The rank and noise-removal filters on the 6000 x 4000 photo, for our own figures (their bars
// against OpenCV are in bench/peers/rank.cpp). Each iteration filters a fresh copy of the
// photo; the copy is not timed. SaltAndPepperRemoval runs at the threshold of its bar and at
// 0, where nearly every block pixel is repaired.
#include "bench/mBench.h"
#include "filters/cDIBFilter.h"

#include <benchmark/benchmark.h>

namespace {

#define RANK_BENCH(NAME, CALL)                                                                     \
    void BM_##NAME(benchmark::State& state) {                                                      \
        cDIBFilter f;                                                                              \
        mBench::OnPhoto(state, [&](cDIB& d) { CALL; });                                            \
    }                                                                                              \
    BENCHMARK(BM_##NAME)->Unit(benchmark::kMillisecond)->UseRealTime()

RANK_BENCH(RankFilterMaximum, f.RankFilterMaximum(d));
RANK_BENCH(RankFilterMinimum, f.RankFilterMinimum(d));
RANK_BENCH(Despeckle, f.Despeckle(d));
RANK_BENCH(DespeckleMore, f.DespeckleMore(d));
RANK_BENCH(SaltAndPepperRemoval30, f.SaltAndPepperRemoval(d, 30));
RANK_BENCH(SaltAndPepperRemoval0, f.SaltAndPepperRemoval(d, 0));

} // namespace
