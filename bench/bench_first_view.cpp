// The first sight of a picture: what the window shows of a 216-megapixel JPEG (18000 x 12000,
// a stitched panorama, quality 90) before its whole decode, against the whole decode of a
// 2-megapixel one (1732 x 1155), which a window shows at once. Fitted, the thumbnail cache's
// picture: at most 1.5 x. At 1:1, the window's decode until the rows of a fresh, centred
// 1016 x 660 view are in the cells, full width (the scan read and indexed first): a figure here,
// its bar is the whole process's in bench/peers/startup.sh. The whole 216-megapixel decode is
// there for scale (what a fitted view without a cached thumbnail waits for).
#include "app/mDocumentFile.h"
#include "app/mFirstView.h"
#include "bench/mBench.h"
#include "bench/tools/mPhoto.h"
#include "io/mThumbnailCache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kViewW = 1016, kViewH = 660;

struct cFiles {
    std::string Folder, Small, Large;
    bool Made = false;
    ~cFiles() {
        std::error_code ignored;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
    }
};

// The two photos, written once per run into a private folder that is also the thumbnail
// cache's; empty names when they can't be made.
const cFiles& Files() {
    static const cFiles f = [] {
        cFiles files;
        char folder[] = "/tmp/pixmoor-bench-first-XXXXXX";
        if (!mkdtemp(folder)) return files;
        files.Folder = folder;
        setenv("XDG_CACHE_HOME", folder, 1);
        auto write = [&](int w, int h, const std::string& name) {
            cDocument doc;
            doc.DIBbpp = 24;
            std::string error;
            return mPhoto::Make(doc.DIB, w, h) &&
                   mDocumentFile::Save(doc, files.Folder + "/" + name, 90, error);
        };
        if (write(1732, 1155, "small.jpg") && write(18000, 12000, "large.jpg")) {
            files.Small = files.Folder + "/small.jpg";
            files.Large = files.Folder + "/large.jpg";
            cDIB thumb;
            std::string error;
            files.Made =
                mThumbnailCache::Get(files.Large, mThumbnailCache::Size::Large, thumb, error);
        }
        return files;
    }();
    return f;
}

// The whole decode, as the window waits for it.
void Open(benchmark::State& state, const std::string& Path) {
    if (!Files().Made) return state.SkipWithError("photos not made");
    for (auto _ : state) {
        cDocument doc;
        std::string error;
        if (!mDocumentFile::Open(doc, Path, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(doc.DIB.lpBits());
    }
}

void BM_OpenJpeg2MP(benchmark::State& state) {
    Open(state, Files().Small);
}

void BM_FirstView216MP_Fit(benchmark::State& state) {
    if (!Files().Made) return state.SkipWithError("photos not made");
    for (auto _ : state) {
        mFirstView::cFirstView view;
        if (!mFirstView::Make(Files().Large, kViewW, kViewH, view))
            state.SkipWithError("no first view");
        benchmark::DoNotOptimize(view.Picture.lpBits());
    }
}

// At 1:1, the window's decode until it publishes the rows of a fresh view (timed to then; the
// rest of the decode goes on outside the figure).
void BM_FirstRows216MP_OneToOne(benchmark::State& state) {
    if (!Files().Made) return state.SkipWithError("photos not made");
    for (auto _ : state) {
        cDecodeProgress progress;
        progress.ShowFirst(mFirstView::Rows({}, kViewH));
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        progress.Observe([&](const cDecodeProgress&) {
            if (seconds == 0)
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        cDocument doc;
        std::string error;
        if (!mDocumentFile::Open(doc, Files().Large, error, {.Shown = &progress}))
            state.SkipWithError(error.c_str());
        state.SetIterationTime(seconds);
    }
}

void BM_OpenJpeg216MP(benchmark::State& state) {
    Open(state, Files().Large);
}

} // namespace

BENCHMARK(BM_OpenJpeg2MP)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FirstRows216MP_OneToOne)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_FirstView216MP_Fit)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_OpenJpeg216MP)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

static const bool kFitBar =
    mBench::AddBar("BM_FirstView216MP_Fit_median", "BM_OpenJpeg2MP_median", 1.5);
