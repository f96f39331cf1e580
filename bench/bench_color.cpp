// Colour reductions on the 6000 x 4000 photo: the menu's reductions, the palette from the
// 150 x 150 sample, the whole-picture palette of GIF saving, and the colour count.
#include "bench/mBench.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the palette from a small copy fitted into 150 x 150, so that its cost hardly depends on
// the picture's size. The offsets x and y are not needed, only the fitted size. The three weights
// go to CreateOptimal for red, green and blue.
cDIBPal OptimalFromSample(const cDIB& dib, int size, float r, float g, float b) {
    int x, y, w, h;
    dib.GetBestFitInfo(150, 150, x, y, w, h, false);
    cDIB sample;
    sample.Create(w, h, 0);
    sample.LoadDIBBlt(dib);
    cDIBPal pal;
    pal.CreateOptimal(sample, size, 8, r, g, b);
    return pal;
}

// Runs reduce(dib, dither) on fresh copies of the photo, with one dither throughout.
template <class Reduce> void RunReduction(benchmark::State& state, const Reduce& reduce) {
    cDIBDither dither;
    mBench::OnPhoto(state, [&](cDIB& dib) { reduce(dib, dither); });
}

// The palette is made inside the reduction, so every copy pays for sampling, palette and dithering
// together, not for the dithering alone.
void BM_Colors256(benchmark::State& state) {
    RunReduction(state, [](cDIB& dib, cDIBDither& dither) {
        const cDIBPal pal = OptimalFromSample(dib, 256, 1, 1, 1);
        dither.DitherToColorPalette(dib, pal, true);
    });
}

// Differs from BM_Colors256 in size and in its unequal channel weights, green the heaviest.
void BM_Colors16(benchmark::State& state) {
    RunReduction(state, [](cDIB& dib, cDIBDither& dither) {
        const cDIBPal pal = OptimalFromSample(dib, 16, 0.36f, 0.436f, 0.341f);
        dither.DitherToColorPalette(dib, pal, true);
    });
}

// The fixed palette does not depend on the picture, so it is made once, outside the reduction, and
// shared by all copies.
void BM_Greys16(benchmark::State& state) {
    cDIBPal pal;
    pal.CreateGreys_016();
    RunReduction(
        state, [&](cDIB& dib, cDIBDither& dither) { dither.DitherToGreyPalette(dib, pal, true); });
}

// Passes false as the last argument where the 16 greys pass true, so the two timings differ in
// more than palette size.
void BM_Greys256(benchmark::State& state) {
    cDIBPal pal;
    pal.CreateGreys_256();
    RunReduction(
        state, [&](cDIB& dib, cDIBDither& dither) { dither.DitherToGreyPalette(dib, pal, false); });
}

void BM_BlackAndWhite(benchmark::State& state) {
    RunReduction(state,
                 [](cDIB& dib, cDIBDither& dither) { dither.DitherToBlackAndWhite(dib, 16); });
}

// Uses the same settings as the palette of BM_Colors256, but on every pixel of the photo. The
// photo is only read, so no fresh copy is needed, and DoNotOptimize keeps the unused palette from
// being optimised away.
void BM_OptimalWhole256(benchmark::State& state) {
    const cDIB& photo = mBench::Photo();
    for (auto _ : state) {
        cDIBPal pal;
        pal.CreateOptimal(photo, 256, 8, 1, 1, 1);
        benchmark::DoNotOptimize(pal.PalettePtr());
    }
}

void BM_CountColors(benchmark::State& state) {
    const cDIB& photo = mBench::Photo();
    for (auto _ : state) benchmark::DoNotOptimize(cDIBDither::CountColors(photo));
}

// Real time is the elapsed time, so work spread over several threads is not misjudged by the main
// thread's processor time.
BENCHMARK(BM_Colors256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Colors16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Greys16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Greys256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlackAndWhite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptimalWhole256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountColors)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
