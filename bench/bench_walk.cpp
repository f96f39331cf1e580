// Page Down in a folder of 6000 x 4000 JPEG photos: from the key to the next picture painted
// in the window, with that picture preloaded as the window does once the current one is
// shown; and the slideshow's change to the next picture, full screen and so fitted and
// smoothed. The median of five runs of each must stay under 30 ms.
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "bench/mBench.h"
#include "bench/mBenchQt.h"
#include "view/ucCanvas.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kPageDownMs = 30;

// Runs the event loop until the window says the next picture is loaded (or 30 s have gone).
bool WaitForPreload(fMain& w) {
    QEventLoop loop;
    bool ready = false;
    QObject::connect(&w, &fMain::NextPictureReady, &loop, [&] {
        ready = true;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return ready;
}

// The photo saved twice as a JPEG in a folder of the run's own, where the window's snapshots
// and settings go too.
struct cTwoPhotos {
    QTemporaryDir Dir;
    const mBench::cEnvironment Tmp{"tmp", Dir.path()};
    const mBench::cEnvironment Ini{"PIXMOOR_INI", Dir.filePath(QStringLiteral("Pixmoor.ini"))};
    const QString First = Dir.filePath(QStringLiteral("photo1.jpg"));
    const QString Second = Dir.filePath(QStringLiteral("photo2.jpg"));
    std::string Error;

    bool Write() {
        cDocument photo;
        mBench::CopyPhoto(photo.DIB);
        photo.DIBbpp = 24;
        for (const QString& f : {First, Second})
            if (!mDocumentFile::Save(photo, f.toStdString(), 90, Error)) return false;
        return true;
    }
};

void BM_WalkPageDown(benchmark::State& state) {
    mBench::StartQt();
    cTwoPhotos photos;
    if (!photos.Write()) return state.SkipWithError(photos.Error.c_str());
    const QString &first = photos.First, &second = photos.Second;
    fMain w;
    w.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!mBench::OpenWhole(w, first) || !WaitForPreload(w)) {
            state.SkipWithError("the next picture was not preloaded");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(w.Canvas().ImageWindow(), &key);
        w.Canvas().ImageWindow()->repaint();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (w.LastFilename() != second) {
            state.SkipWithError("Page Down did not open the next picture");
            break;
        }
    }
}
BENCHMARK(BM_WalkPageDown)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SlideshowChange(benchmark::State& state) {
    mBench::StartQt();
    cTwoPhotos photos;
    if (!photos.Write()) return state.SkipWithError(photos.Error.c_str());
    fMain w;
    w.show();
    double now = 0;
    w.SetSlideshowClock([&now] { return now; });
    if (!mBench::OpenWhole(w, photos.First)) return state.SkipWithError("no first picture");
    w.Action("Slideshow")->trigger();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!WaitForPreload(w)) {
            state.SkipWithError("the next picture was not preloaded");
            break;
        }
        const QString before = w.LastFilename();
        now += 3600; // due
        const auto start = std::chrono::steady_clock::now();
        w.SlideshowTick();
        w.Canvas().ImageWindow()->repaint();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (w.LastFilename() == before) {
            state.SkipWithError("the slideshow did not change the picture");
            break;
        }
    }
}
BENCHMARK(BM_SlideshowChange)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const bool kBar = mBench::AddTimeBar("BM_WalkPageDown_median", kPageDownMs);
const bool kSlideshowBar = mBench::AddTimeBar("BM_SlideshowChange_median", kPageDownMs);

} // namespace
