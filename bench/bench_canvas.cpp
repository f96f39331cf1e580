// The canvas's paint: a 1600 x 1000 canvas showing the 6000 x 4000 picture at zoom 1, 4 and
// 25 and fitted (argument 0), rendered offscreen into an image as a window repaint does. Each
// frame draws only the visible part, so the cost follows the canvas's size, not the zoom.
//
// The median of five runs of each must stay under 4 ms. Fitted, the picture is smoothed: the
// view made once (BM_CanvasPaintChanged) is kept, and a repaint copies it.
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

// The first paint after the picture changed, smaller than 1:1: the smooth view is made anew
// (the exact area average of the whole picture) and then drawn. Argument: the canvas's width
// (height two thirds of it, so 1600 fits the picture at exactly 1/4, 1400 between) or, negative,
// the canvas of 1600 x 1000 at 1/n.
void BM_CanvasPaintChanged(benchmark::State& state) {
    mBench::StartQt();
    const int arg = int(state.range(0));
    const int cw = arg > 0 ? arg : kCanvasWidth, ch = arg > 0 ? arg * 5 / 8 : kCanvasHeight;
    ucCanvas canvas;
    canvas.resize(cw, ch);
    mBench::CopyPhoto(canvas.DIB());
    canvas.SetFitMode(arg > 0);
    if (arg < 0) canvas.SetShrink(-arg);
    canvas.Resize();
    QImage frame(cw, ch, QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.Repaint();
        canvas.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(arg > 0 ? "fit " + std::to_string(cw) : "1/" + std::to_string(-arg));
}
BENCHMARK(BM_CanvasPaintChanged)
    ->Arg(1600)
    ->Arg(1400)
    ->Arg(-3)
    ->Arg(-4)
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
