// The filter browser's after box: every entry at the far end of its rows, recomputed on the
// small copy the box shows (the photo scaled into the box's 150 x 150), as one slider step
// costs: the copy refilled from the full-size picture, then the entry's step.
//
// The median of five runs of each must stay under one frame of a 60 Hz display, so that a dragged
// scroll bar is followed without lag.
#include "app/mFilterEntries.h"
#include "bench/mBench.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kBox = 150;
constexpr double kFrameMs = 16;

// Every row at its maximum, except where the minimum is the heavier end: Salt'n pepper
// removal repairs the most at row 255 (threshold 0), which is its maximum anyway.
mFilterEntries::Setting Heaviest(int id) {
    mFilterEntries::Setting s = mFilterEntries::Initial(id);
    const mFilterEntries::Entry& e = mFilterEntries::Get(id);
    for (std::size_t i = 0; i < e.Rows.size(); ++i) s.P[i] = e.Rows[i].Max;
    s.From = 0x808080;
    s.To = 0x2060C0;
    return s;
}

void BM_AfterBox(benchmark::State& state) {
    const int id = int(state.range(0));
    const mFilterEntries::Setting s = Heaviest(id);
    cDocument after;
    after.DIB.Create(kBox, kBox, 0);
    after.DIBbpp = 24;
    for (auto _ : state) {
        after.DIB.LoadDIBBlt(mBench::Photo());
        mFilterEntries::Run(id, s, after, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetLabel(mFilterEntries::Get(id).Text);
}
BENCHMARK(BM_AfterBox)
    ->DenseRange(1, mFilterEntries::kCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.05)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const bool kBars = [] {
    for (int id = 1; id < mFilterEntries::kCount; ++id)
        mBench::AddTimeBar("BM_AfterBox/" + std::to_string(id) + "_median", kFrameMs);
    return true;
}();

} // namespace
