// The canvas's paint: a 1600 x 1000 canvas showing the 6000 x 4000 picture at zoom 1, 4 and
// 25 and fitted (argument 0), rendered offscreen into an image as a window repaint does. Each
// frame draws only the visible part, so the cost follows the canvas's size, not the zoom.
//
// The median of five runs of each must stay under 4 ms.
#include "bench/mBench.h"
#include "bench/mBenchQt.h"
#include "view/ucCanvas.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCanvasWidth = 1600, kCanvasHeight = 1000;
constexpr double kFrameMs = 4;

void BM_CanvasPaint(benchmark::State& state) {
    mBench::StartQt();
    const int zoom = int(state.range(0));
    ucCanvas canvas;
    canvas.resize(kCanvasWidth, kCanvasHeight);
    mBench::CopyPhoto(canvas.DIB());
    canvas.SetFitMode(zoom == 0);
    canvas.SetZoom(zoom);
    canvas.Resize();
    QImage frame(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(zoom == 0 ? "fit" : "zoom " + std::to_string(zoom));
}
BENCHMARK(BM_CanvasPaint)
    ->Arg(1)
    ->Arg(4)
    ->Arg(25)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const bool kBars = [] {
    for (const char* arg : {"1", "4", "25", "0"})
        mBench::AddTimeBar(std::string("BM_CanvasPaint/") + arg + "_median", kFrameMs);
    return true;
}();

} // namespace
