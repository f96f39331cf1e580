// The display's colour conversion. The 6000 x 4000 picture, tagged Display P3, on an sRGB
// screen: converted whole (the cost of a first look at every tile) and the part a 1600 x 1000
// canvas shows at 1:1; and the canvas's paint with colour management on, at 1:1 and fitted,
// once what it shows was converted (the bar: 4 ms, as without) and when every paint finds
// the picture new (Repaint, as after an edit).
#include "bench/mBench.h"
#include "bench/mBenchQt.h"
#include "color/cDisplayCopy.h"
#include "tests/mIccProfiles.h"
#include "view/ucCanvas.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCanvasWidth = 1600, kCanvasHeight = 1000;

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
    Convert(state, kCanvasWidth, kCanvasHeight);
}
BENCHMARK(BM_DisplayConvertWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DisplayConvertView)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0 fitted, 1 at 1:1; fresh: every paint after a Repaint.
void Paint(benchmark::State& state, bool fresh) {
    mBench::StartQt();
    const bool fit = state.range(0) == 0;
    ucCanvas canvas;
    canvas.resize(kCanvasWidth, kCanvasHeight);
    mBench::CopyPhoto(canvas.DIB());
    canvas.SetPictureProfile(mIccProfiles::DisplayP3());
    canvas.SetFitMode(fit);
    canvas.SetZoom(1);
    canvas.Resize();
    QImage frame(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    canvas.render(&frame);
    for (auto _ : state) {
        if (fresh) canvas.Repaint();
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(fit ? "fit" : "1:1");
}
void BM_CanvasPaintColour(benchmark::State& state) {
    Paint(state, false);
}
void BM_CanvasPaintColourFresh(benchmark::State& state) {
    Paint(state, true);
}
BENCHMARK(BM_CanvasPaintColour)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CanvasPaintColourFresh)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const bool kBars = [] {
    mBench::AddTimeBar("BM_CanvasPaintColour/1_median", 4);
    mBench::AddTimeBar("BM_CanvasPaintColour/0_median", 4);
    return true;
}();

} // namespace
