// The thumbnail strip on a folder of 200 photos of 6000 x 4000 (JPEG, quality 90): from an
// empty cache, against gdk-pixbuf-thumbnailer making the same 128-pixel thumbnails with as
// many processes at once as the strip has workers (a file manager runs it once per file);
// from a full cache, under 100 ms. The 200 files are links to one photo, so both read it
// from memory. Twice: photos as cameras write them, with a 240 x 160 EXIF thumbnail (which the
// strip takes and the peer does not), at most 0.5 x the peer; and bare ones, both decoding
// the whole file at 1/8 scale with the same library, no more than 1.1 x the peer.
#include "app/mDocumentFile.h"
#include "bench/mBench.h"
#include "bench/mBenchQt.h"
#include "io/mGDIpEx.h"
#include "view/ucThumbStrip.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kPhotos = 200;

struct cFolder {
    QTemporaryDir Dir;
    std::vector<std::string> Files;
    QString Cache;
    bool Made = false;
};

// A folder, made once per run; empty when the photo can't be written. Camera: the photo
// carries an EXIF thumbnail of its own shape.
cFolder& Folder(bool Camera) {
    static cFolder folders[2];
    cFolder& f = folders[Camera];
    if (f.Made) return f;
    f.Made = true;
    cDocument photo;
    mBench::CopyPhoto(photo.DIB);
    photo.DIBbpp = 24;
    const QString first = f.Dir.filePath(QStringLiteral("IMG_0000.jpg"));
    std::string error;
    if (!mDocumentFile::Save(photo, first.toStdString(), 90, error)) return f;
    if (Camera) {
        const QString thumb = f.Dir.filePath(QStringLiteral("IMG_0000-thumb.jpg"));
        if (!mGDIpEx::ResizeDIB(photo.DIB, 240, 160, true) ||
            !mDocumentFile::Save(photo, thumb.toStdString(), 90, error) ||
            std::system(
                ("cd '" + f.Dir.path().toStdString() + "' && exiv2 -q -it IMG_0000.jpg").c_str()) !=
                0)
            return f;
        QFile::remove(thumb);
    }
    f.Files.push_back(first.toStdString());
    for (int i = 1; i < kPhotos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        const std::string path = f.Dir.filePath(QString::fromLatin1(name)).toStdString();
        std::error_code ec;
        std::filesystem::create_hard_link(f.Files.front(), path, ec);
        if (ec) std::filesystem::copy_file(f.Files.front(), path, ec);
        f.Files.push_back(path);
    }
    f.Cache = f.Dir.filePath(QStringLiteral("cache"));
    return f;
}

// The strip shows every file at once and fills in; the time until the last thumbnail.
double FillStrip(const cFolder& f) {
    ucThumbStrip strip;
    strip.resize(kPhotos * (ucThumbStrip::kCell + ucThumbStrip::kGap) + 16, strip.StripHeight());
    strip.show();
    QCoreApplication::processEvents();
    QEventLoop loop;
    QObject::connect(&strip, &ucThumbStrip::ThumbnailReady, &loop, [&] {
        if (strip.ThumbnailCount() == kPhotos) loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    const auto start = std::chrono::steady_clock::now();
    strip.SetFiles(f.Files, f.Files.front());
    loop.exec();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return strip.ThumbnailCount() == kPhotos ? s : -1;
}

// Each iteration fills a fresh strip; Cold empties the cache first, else it is filled once.
void TimeStrip(benchmark::State& state, cFolder& f, bool Cold) {
    mBench::StartQt();
    const mBench::cEnvironment cache("XDG_CACHE_HOME", f.Cache);
    if (!Cold) FillStrip(f);
    for (auto _ : state) {
        if (Cold) QDir(f.Cache).removeRecursively();
        const double s = FillStrip(f);
        if (s < 0) {
            state.SkipWithError("the strip did not fill in");
            break;
        }
        state.SetIterationTime(s);
    }
}

void BM_ThumbStripCold(benchmark::State& state) {
    TimeStrip(state, Folder(state.range(0) != 0), true);
}

void BM_ThumbStripWarm(benchmark::State& state) {
    TimeStrip(state, Folder(true), false);
}

void BM_GdkPixbufThumbnailer(benchmark::State& state) {
    cFolder& f = Folder(state.range(0) != 0);
    const QString out = f.Dir.filePath(QStringLiteral("peer"));
    const int workers = int(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 6u));
    const std::string command = "cd '" + f.Dir.path().toStdString() +
                                "' && ls IMG_*.jpg | xargs -P " + std::to_string(workers) +
                                " -I{} gdk-pixbuf-thumbnailer -s 128 {} peer/{}.png";
    if (std::system("command -v gdk-pixbuf-thumbnailer >/dev/null") != 0) {
        state.SkipWithError("no gdk-pixbuf-thumbnailer");
        return;
    }
    for (auto _ : state) {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gdk-pixbuf-thumbnailer failed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Argument 1: camera photos with an EXIF thumbnail; 0: bare ones. One cold run a repetition.
void ColdRuns(benchmark::internal::Benchmark* b) {
    b->Arg(1)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_ThumbStripCold)->Apply(ColdRuns);
BENCHMARK(BM_GdkPixbufThumbnailer)->Apply(ColdRuns);
BENCHMARK(BM_ThumbStripWarm)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

const bool kCameraBar =
    mBench::AddBar("BM_ThumbStripCold/1_median", "BM_GdkPixbufThumbnailer/1_median", 0.5);
const bool kBareBar =
    mBench::AddBar("BM_ThumbStripCold/0_median", "BM_GdkPixbufThumbnailer/0_median", 1.1);
const bool kWarmBar = mBench::AddTimeBar("BM_ThumbStripWarm_median", 100);

} // namespace
