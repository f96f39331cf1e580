// The filter browser in the window, offscreen, on the 6000 x 4000 picture opened in the main
// window.
//
// BM_AfterBoxDrag: a drag of the scroll bar of Outline's level (the heaviest after box) whose
// 100 moves arrive while the interface is busy, as they do when each step costs a
// recomputation; the time until the after box shows the last value, at most one 60 Hz frame.
// The after box takes in a burst before it recomputes, so at most one recomputation waits
// behind the running one (the "recomputations" counter says how many ran; more than two is
// an error).
//
// BM_PreviewOnMain: Preview of Outline (Level -50, Shift 5) on the main image, with its
// progress on the main bar and the main canvas painted, against the same step on a copy of
// the picture followed by one paint of the main canvas (BM_PreviewStep): at most 1.15 x.
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "bench/mBench.h"
#include "bench/mBenchQt.h"
#include "filters/fFilter.h"
#include "view/ucCanvas.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kOutline = 15;
constexpr int kMoves = 100;

// The photo as a BMP file, written once per run.
QString PhotoFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        qputenv("PIXMOOR_INI", dir.filePath(QStringLiteral("Pixmoor.ini")).toUtf8());
        qputenv("tmp", QFile::encodeName(dir.path())); // the windows' undo snapshots
        const QString f = dir.filePath(QStringLiteral("photo.bmp"));
        cDocument doc;
        mBench::CopyPhoto(doc.DIB);
        doc.DIBbpp = 24;
        std::string error;
        mDocumentFile::Save(doc, f.toStdString(), 90, error);
        return f;
    }();
    return file;
}

struct cQt {
    cQt() { mBench::StartQt(); }
};

// A main window showing the photo, one per benchmark (windows must go before the program's
// exit handlers run).
class cMainWindow : cQt {
  public:
    cMainWindow() {
        const QString file = PhotoFile();
        Main.resize(1600, 1000);
        Main.show();
        mBench::OpenWhole(Main, file);
        QCoreApplication::processEvents();
    }
    fMain Main;
};

void Post(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QCoreApplication::postEvent(w, new QMouseEvent(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                                                   Qt::LeftButton, held, Qt::NoModifier));
}

void BM_AfterBoxDrag(benchmark::State& state) {
    cMainWindow w;
    fFilter dlg(w.Main, &w.Main);
    dlg.Initialize(kOutline);
    dlg.show();
    QScrollBar* sb = dlg.sbParam[0];
    QStyleOptionSlider opt;
    opt.initFrom(sb);
    opt.orientation = Qt::Horizontal;
    opt.minimum = sb->minimum();
    opt.maximum = sb->maximum();
    opt.sliderPosition = opt.sliderValue = sb->value();
    opt.subControls = QStyle::SC_All;
    int recomputed = 0;
    QObject::connect(&dlg, &fFilter::AfterUpdated, [&] { ++recomputed; });
    int most = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sb->setValue(sb->minimum());
        dlg.FlushAfter();
        QCoreApplication::processEvents();
        opt.sliderPosition = opt.sliderValue = sb->value();
        const QRect handle =
            sb->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, sb);
        const QPoint start = handle.center();
        const int span = sb->width() - handle.width();
        recomputed = 0;
        state.ResumeTiming();
        Post(sb, QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int i = 1; i <= kMoves; ++i)
            Post(sb, QEvent::MouseMove, start + QPoint(span * i / kMoves, 0), Qt::LeftButton);
        Post(sb, QEvent::MouseButtonRelease, start + QPoint(span, 0), Qt::NoButton);
        while (recomputed == 0 || sb->value() != sb->maximum()) QCoreApplication::processEvents();
        dlg.FlushAfter();
        most = std::max(most, recomputed);
    }
    state.counters["recomputations"] = most;
    if (most > 2) state.SkipWithError("more than one recomputation queued behind the running one");
    state.counters["final"] = sb->value();
}
BENCHMARK(BM_AfterBoxDrag)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.05)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

mFilterEntries::Setting OutlineSetting() {
    mFilterEntries::Setting s = mFilterEntries::Initial(kOutline);
    s.P[0] = -50;
    s.P[1] = 5;
    return s;
}

void BM_PreviewOnMain(benchmark::State& state) {
    cMainWindow w;
    fMain& main = w.Main;
    for (auto _ : state) {
        state.PauseTiming();
        auto dlg = std::make_unique<fFilter>(main, &main);
        dlg->Initialize(kOutline);
        dlg->sbParam[0]->setValue(OutlineSetting().P[0]);
        dlg->sbParam[1]->setValue(OutlineSetting().P[1]);
        dlg->FlushAfter();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        dlg->cmdPreview->click();
        QCoreApplication::processEvents(); // the main canvas's paint
        state.PauseTiming();
        dlg.reset(); // closing takes the preview back
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewOnMain)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The step on a copy of the picture, then one paint of the main canvas.
void BM_PreviewStep(benchmark::State& state) {
    cMainWindow w;
    ucCanvas& canvas = w.Main.Canvas();
    QImage frame(canvas.size(), QImage::Format_RGB32);
    cDocument doc;
    doc.DIBbpp = 24;
    const mFilterEntries::Setting s = OutlineSetting();
    mBench::OnPhoto(state, [&](cDIB& d) {
        d.Swap(doc.DIB);
        mFilterEntries::Run(kOutline, s, doc, nullptr);
        d.Swap(doc.DIB);
        canvas.render(&frame);
    });
}
BENCHMARK(BM_PreviewStep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const bool kBars = mBench::AddTimeBar("BM_AfterBoxDrag_median", 16) &&
                   mBench::AddBar("BM_PreviewOnMain_median", "BM_PreviewStep_median", 1.15);

} // namespace
