// A picture still decoding when the window comes up: the window shows a large picture's rows as
// they come, at 1:1 the view's first, the same pixels the whole picture then shows there;
// a command and a key given meanwhile wait and then run on the whole picture, but Exit closes
// at once; a failed decode says so; an open in the window decodes first the view where the
// canvas then shows the picture, and goes on as the file named at start does, a newer open
// taking its place.
#include "app/cOpening.h"
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "app/mFirstView.h"
#include "app/mSettings.h"
#include "image/mMath.h"
#include "tests/cWindowFixture.h"
#include "tests/mAnswerFileDialog.h"
#include "tests/mTestPictures.h"
#include "view/ucCanvas.h"
#include "view/ucProgress.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// A JPEG of random colours, many times the canvas's size (its rows shown as they come: 4 MP or
// more).
bool WriteJpeg(const QString& path, int w, int h) {
    return WritePicture(path, w, h, 24, 7);
}

// Loads that each wait until released, the first asked for at gate 0, the next at gate 1: once
// decoded, or at the first publication of rows made on the loading thread that Until takes.
struct cHeldLoads {
    std::function<bool(const cDecodeProgress&)> Until;
    std::atomic<bool> Holding{false}; // a load is held at its rows
    std::array<std::promise<void>, 2> Go;
    std::array<std::shared_future<void>, 2> Gates{Go[0].get_future().share(),
                                                  Go[1].get_future().share()};
    std::atomic<int> Asked{0};
    ~cHeldLoads() {
        for (int i = 0; i < 2; ++i) Release(i);
    }
    void Release(int Gate = 0) {
        if (!m_released[Gate]) Go[Gate].set_value();
        m_released[Gate] = true;
    }
    // Every copy goes with the thread that ran it: once none is left (the window's own copy
    // dropped), each load has ended and told its window.
    cOpening::Loader Loader() {
        auto alive = std::make_shared<int>();
        m_alive = alive;
        return [this, alive](cDocument& Doc, const std::string& Name,
                             const mDocumentFile::cOpenOptions& Options, std::string& Error,
                             mDocumentFile::cOpenReport& Report) {
            const std::shared_future<void> gate = Gates[std::size_t(Asked++)];
            bool held = false;
            // Held on the loading thread only: a worker of the pool held would hold up others.
            const std::thread::id loading = std::this_thread::get_id();
            if (Options.Shown && Until)
                Options.Shown->Observe([&](const cDecodeProgress& p) {
                    if (held || std::this_thread::get_id() != loading || !Until(p)) return;
                    held = true;
                    Holding = true;
                    gate.wait();
                    Holding = false;
                });
            const bool ok = mDocumentFile::Open(Doc, Name, Error, Options, &Report);
            if (!held) gate.wait();
            return ok;
        };
    }
    bool AllEnded() const { return m_alive.expired(); }

  private:
    std::array<bool, 2> m_released{};
    std::weak_ptr<int> m_alive;
};

// An opening whose decode waits until Release, at the first rows published (those First gives
// come first, when given) that Until takes.
struct cHeldOpening {
    cHeldLoads Loads;
    std::unique_ptr<cOpening> Opening;
    explicit cHeldOpening(const QString& file,
                          std::function<bool(const cDecodeProgress&)> Until = {},
                          cDecodeProgress::cFirstRows First = {}) {
        Loads.Until = std::move(Until);
        Opening = std::make_unique<cOpening>(file.toStdString(), Loads.Loader(), std::move(First));
    }
    void Release() { Loads.Release(); }
};

// The window given the decode of File held back, as named at start or chosen in File > Open;
// true when it shows the picture while it decodes.
bool StartHeld(fMain& w, cHeldLoads& loads, const QString& file, bool fromOpen) {
    if (!fromOpen) {
        auto opening = std::make_unique<cOpening>(file.toStdString(), loads.Loader());
        return w.ShowWhileOpening(opening) && !opening;
    }
    w.SetOpeningLoader(loads.Loader());
    const std::unique_ptr<cModalAnswer> answer(AnswerFileDialog(file));
    w.Action("Open")->trigger();
    return answer->Answered() && w.Decoding();
}

// An opening whose decode, once released, stops when it has published half the picture's rows,
// until Finish.
struct cHalfwayOpening {
    std::promise<void> Go, Halfway, Rest;
    std::unique_ptr<cOpening> Opening;
    explicit cHalfwayOpening(const QString& file, int height) {
        std::shared_future<void> go = Go.get_future().share();
        std::shared_future<void> rest = Rest.get_future().share();
        Opening = std::make_unique<cOpening>(
            file.toStdString(), [go](cDocument& Doc, const std::string& Name,
                                     const mDocumentFile::cOpenOptions& Options, std::string& Error,
                                     mDocumentFile::cOpenReport& Report) {
                go.wait();
                return mDocumentFile::Open(Doc, Name, Error, Options, &Report);
            });
        Opening->Progress().Observe([this, rest, height](const cDecodeProgress& p) {
            if (m_stopped || p.Reached() < height / 2) return;
            m_stopped = true;
            Halfway.set_value();
            rest.wait();
        });
        Go.set_value();
        Halfway.get_future().wait();
    }
    ~cHalfwayOpening() { Finish(); }
    void Finish() {
        if (!m_finished) Rest.set_value();
        m_finished = true;
    }

  private:
    bool m_stopped = false, m_finished = false;
};

} // namespace

class tst_fMain_opening : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_fixture.SetUp()); }
    void cleanup() { m_fixture.Close(); }

    void TheFirstViewIsWhatTheWholePictureShowsThere() {
        // Held once the view's rows are published, before the whole.
        const QString file = m_fixture.Path(QStringLiteral("big.jpg"));
        QVERIFY(WriteJpeg(file, 2400, 1800));
        fMain& w = m_fixture.NewWindow();
        int top = 0, bottom = 0;
        QVERIFY(mFirstView::Rows({}, w.Canvas().height(), 0)(2400, 1800, top, bottom));
        cHeldOpening held(
            file,
            [top, bottom](const cDecodeProgress& p) {
                return p.Shown().Top <= top && p.Shown().Bottom >= bottom;
            },
            mFirstView::Rows({}, w.Canvas().height(), 0));
        const cDecodeProgress& progress = held.Opening->Progress();
        QVERIFY(w.ShowWhileOpening(held.Opening));
        QVERIFY(!held.Opening);
        QTRY_VERIFY(held.Loads.Holding);
        QVERIFY(progress.Reached() < 1800);
        QVERIFY(w.Decoding());
        QVERIFY(!w.Document().HasImage());
        const QImage first = w.Canvas().grab().toImage();
        held.Release();
        QTRY_VERIFY(!w.Decoding() && w.Document().HasImage());
        QTRY_COMPARE(w.Canvas().grab().toImage(), first);
    }

    void ACommandAndAKeyWaitAndRunOnTheWholePicture_data() { HowOpened(); }
    void ACommandAndAKeyWaitAndRunOnTheWholePicture() {
        QFETCH(bool, fromOpen);
        const QString file = m_fixture.Path(QStringLiteral("big.jpg"));
        QVERIFY(WriteJpeg(file, 2400, 1800));
        cDocument whole;
        std::string error;
        QVERIFY(mDocumentFile::Open(whole, file.toStdString(), error));
        cHeldLoads held;
        fMain& w = m_fixture.NewWindow();
        QVERIFY(StartHeld(w, held, file, fromOpen));
        QCOMPARE(w.windowTitle(), QStringLiteral("Pixmoor - big.jpg"));

        // Given during the decode: enabled, kept, nothing run yet.
        QAction* negative = w.Action("Negative");
        QVERIFY(negative && negative->isEnabled());
        negative->trigger();
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_Right);
        QCoreApplication::processEvents();
        QVERIFY(w.Decoding());
        QVERIFY(!w.Document().HasImage());
        QCOMPARE(w.UndoPos(), 0);

        held.Release();
        QTRY_VERIFY(!w.Decoding() && w.Document().HasImage());
        // The negative ran on the whole picture: the history holds the open and the negative.
        QTRY_COMPARE(w.UndoPos(), 2);
        Pixels expected = PixelsOf(whole.DIB);
        for (std::uint32_t& p : expected) p = ~p & 0xFFFFFF;
        Pixels got = PixelsOf(w.Document().DIB);
        for (std::uint32_t& p : got) p &= 0xFFFFFF;
        QVERIFY(got == expected);
        // The arrow scrolled the whole picture's view from where it opened, the middle.
        int hMax = 0, vMax = 0, hPos = 0, vPos = 0;
        w.Canvas().GetScrollInfo(hMax, vMax, hPos, vPos);
        QCOMPARE(hPos, mMath::RoundHalfEven(hMax / 2.0) + 10);
    }

    void ALargePngShowsItsRowsAsTheyComeAndACommandWaitsForTheWhole() {
        const QString file = m_fixture.Path(QStringLiteral("big.png"));
        const int W = 2600, H = 1700;
        QVERIFY(WritePicture(file, W, H));
        cDocument whole;
        std::string error;
        QVERIFY(mDocumentFile::Open(whole, file.toStdString(), error));
        fMain& w = m_fixture.NewWindow();
        const QImage before = w.Canvas().grab().toImage();
        cHalfwayOpening held(file, H);
        const int rows = int(held.Opening->Progress().Reached());
        QVERIFY(w.ShowWhileOpening(held.Opening));
        QVERIFY(w.Decoding());

        // At 1:1 the middle of the picture (laid out again when the window changes size), its
        // rows decoded so far as the whole picture shows them, the rest the margin; the bar at
        // the share decoded.
        const QSize canvas = w.Canvas().size();
        w.resize(w.width() + 37, w.height() + 23);
        QTRY_VERIFY(w.Canvas().size() != canvas);
        QTRY_VERIFY(w.Progress().Value() >= 1000 * rows / H);
        QVERIFY(w.Progress().Value() < 1000);
        const QImage partial = w.Canvas().grab().toImage();
        w.Action("Negative")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(w.UndoPos(), 0);
        held.Finish();
        QTRY_VERIFY(!w.Decoding() && w.Document().HasImage());
        QTRY_COMPARE(w.UndoPos(), 2);
        QCOMPARE(w.Progress().Value(), 0);
        // The view as the whole picture shows it, but for the negative run since.
        const QImage final = w.Canvas().grab().toImage();
        QCOMPARE(partial.size(), final.size());
        int hMax = 0, vMax = 0, hPos = 0, vPos = 0;
        w.Canvas().GetScrollInfo(hMax, vMax, hPos, vPos);
        const int shownRows = rows - vPos; // the view's rows that show decoded rows
        QVERIFY(shownRows > 0 && shownRows < partial.height());
        const QRgb margin = w.Canvas().MarginColor().rgb();
        int wrong = 0;
        for (int y = 0; y < partial.height(); ++y)
            for (int x = 0; x < partial.width(); ++x)
                wrong +=
                    partial.pixel(x, y) != (y < shownRows ? final.pixel(x, y) ^ 0xFFFFFFu : margin);
        QCOMPARE(wrong, 0);
        QVERIFY(before != partial);
        // The negative ran on the whole picture.
        Pixels expected = PixelsOf(whole.DIB);
        for (std::uint32_t& p : expected) p = ~p & 0xFFFFFF;
        Pixels got = PixelsOf(w.Document().DIB);
        for (std::uint32_t& p : got) p &= 0xFFFFFF;
        QVERIFY(got == expected);
    }

    void AnOpenInTheWindowDecodesTheViewWhereTheCanvasPutsIt() {
        const QString first = m_fixture.Path(QStringLiteral("first.jpg"));
        const QString second = m_fixture.Path(QStringLiteral("second.jpg"));
        QVERIFY(WriteJpeg(first, 2400, 1800));
        QVERIFY(WriteJpeg(second, 3001, 1203));
        fMain& w = m_fixture.NewWindow();
        QVERIFY(OpenWhole(w, first));
        struct cCase {
            int H, V; // the first picture's view, scrolled there
        };
        for (const cCase c : {cCase{0, 0}, cCase{37, 11}, cCase{1 << 20, 1 << 20}}) {
            QVERIFY(OpenWhole(w, first));
            w.Canvas().SetScrollInfo(c.H, c.V);
            mFirstView::cPlace before;
            w.Canvas().GetScrollInfo(before.HMax, before.VMax, before.HPos, before.VPos);
            mFirstView::cFirstView view;
            view.Width = 3001;
            view.Height = 1203;
            mFirstView::Place(w.Canvas().width(), w.Canvas().height(), false, before, view);
            QVERIFY(OpenWhole(w, second));
            int hMax = 0, vMax = 0, hPos = 0, vPos = 0;
            w.Canvas().GetScrollInfo(hMax, vMax, hPos, vPos);
            QCOMPARE(hPos, view.Left);
            QCOMPARE(vPos, view.Top);
        }
    }

    // Named at start, into the empty window; opened in the window, over a picture it keeps.
    void AFailedDecodeSaysSoAndDropsWhatWaited_data() { HowOpened(); }
    void AFailedDecodeSaysSoAndDropsWhatWaited() {
        QFETCH(bool, fromOpen);
        const QString previous = m_fixture.Path(QStringLiteral("previous.bmp"));
        QVERIFY(WritePicture(previous, 40, 30));
        const QString file = m_fixture.Path(QStringLiteral("cut.jpg"));
        QVERIFY(WriteJpeg(file, 2400, 1800));
        cHeldLoads held;
        held.Until = [](const cDecodeProgress&) { return true; }; // before the file is all read
        fMain& w = m_fixture.NewWindow();
        if (fromOpen) QVERIFY(OpenWhole(w, previous));
        const Pixels before = PixelsOf(w.Document().DIB);
        QTRY_COMPARE(w.UndoPos(), int(fromOpen));
        QVERIFY(StartHeld(w, held, file, fromOpen));
        // No longer a picture by the time the decode reads it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("not a picture") > 0);
        f.close();
        w.Action("Negative")->trigger();
        cModalAnswer ok(QMessageBox::Ok);
        held.Release();
        QTRY_VERIFY(!w.Decoding());
        QCOMPARE(ok.Text(), QStringLiteral("Unexpected error loading image"));
        // The picture before, as it was (the negative asked of the other one dropped), and the
        // commands follow it.
        QCOMPARE(w.Document().HasImage(), fromOpen);
        QVERIFY(PixelsOf(w.Document().DIB) == before);
        QCOMPARE(w.UndoPos(), int(fromOpen));
        QCOMPARE(w.Action("Negative")->isEnabled(), fromOpen);
        QCOMPARE(w.windowTitle(),
                 fromOpen ? QStringLiteral("Pixmoor - previous.bmp") : QStringLiteral("Pixmoor"));
    }

    void ASecondOpenEndsOnTheSecondPicture() {
        const QString first = m_fixture.Path(QStringLiteral("first.jpg"));
        const QString second = m_fixture.Path(QStringLiteral("second.jpg"));
        QVERIFY(WriteJpeg(first, 2400, 1800));
        QVERIFY(WriteJpeg(second, 3001, 1403));
        cHeldLoads held;
        fMain& w = m_fixture.NewWindow();
        QVERIFY(StartHeld(w, held, first, true));
        QTRY_COMPARE(held.Asked.load(), 1); // the first load holds gate 0
        w.Action("Negative")->trigger();    // asked of the first picture: it goes with it
        {
            const std::unique_ptr<cModalAnswer> answer(AnswerFileDialog(second));
            w.Action("Open")->trigger();
            QVERIFY(answer->Answered());
        }
        QVERIFY(w.Decoding());
        QCOMPARE(w.windowTitle(), QStringLiteral("Pixmoor - second.jpg"));
        w.SetOpeningLoader({});
        held.Release(1);
        QTRY_VERIFY(!w.Decoding() && w.Document().HasImage());
        QCOMPARE(w.Document().DIB.Width(), 3001);
        // The first one ending later changes nothing.
        held.Release(0);
        QTRY_VERIFY(held.AllEnded());
        QCoreApplication::processEvents();
        QCOMPARE(w.Document().DIB.Width(), 3001);
        QCOMPARE(w.LastFilename(), second);
        QTRY_COMPARE(w.UndoPos(), 1);
        QVERIFY(w.Saved());
    }

    // Page Down given while a picture decodes walks on from it, the next one shown as it decodes.
    void PageDownWaitsThenWalksFromThePictureOpened() {
        const QString folder = m_fixture.Path(QStringLiteral("walk"));
        QVERIFY(QDir().mkpath(folder));
        const QString first = folder + QStringLiteral("/p1.jpg");
        const QString second = folder + QStringLiteral("/p2.jpg");
        QVERIFY(WriteJpeg(first, 2400, 1800));
        QVERIFY(WriteJpeg(second, 3001, 1403));
        cHeldLoads held;
        fMain& w = m_fixture.NewWindow();
        QVERIFY(StartHeld(w, held, first, true));
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageDown);
        held.Release(0);
        QTRY_VERIFY(w.Decoding() && held.Asked == 2);
        QCOMPARE(w.windowTitle(), QStringLiteral("Pixmoor - p2.jpg"));
        QCOMPARE(w.Document().DIB.Width(), 2400);
        held.Release(1);
        QTRY_VERIFY(!w.Decoding());
        QCOMPARE(w.Document().DIB.Width(), 3001);
        QCOMPARE(w.LastFilename(), second);
    }

    // Closed, the window goes at once, its settings written, the decode left to run.
    void ExitDoesNotWait_data() { HowOpened(); }
    void ExitDoesNotWait() {
        QFETCH(bool, fromOpen);
        const QString file = m_fixture.Path(QStringLiteral("big.jpg"));
        QVERIFY(WriteJpeg(file, 2400, 1800));
        cHeldLoads held;
        fMain& w = m_fixture.NewWindow();
        QVERIFY(StartHeld(w, held, file, fromOpen));
        w.resize(640, 480);
        QFile::remove(m_fixture.Ini());
        w.Action("Exit")->trigger();
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(w.Decoding());
        QVERIFY(w.LeaveOpenings());
        m_fixture.Close();
        mSettings::cMain stored;
        mSettings::LoadMainSettings(stored, 1e6f, 1e6f);
        QCOMPARE(stored.Width, 640 * mSettings::kTwipsPerPixel);
        QCOMPARE(stored.Height, 480 * mSettings::kTwipsPerPixel);
        held.Release();
        QTRY_VERIFY(held.AllEnded());
    }

    void NothingToShowAtOnceLeavesTheOpeningToTheCaller() {
        // A picture the canvas holds whole has no first view, and too few rows to show as they
        // come: the caller waits for it.
        const QString file = m_fixture.Path(QStringLiteral("small.jpg"));
        QVERIFY(WriteJpeg(file, 40, 30));
        auto opening = std::make_unique<cOpening>(file.toStdString());
        fMain& w = m_fixture.NewWindow();
        QVERIFY(!w.ShowWhileOpening(opening));
        QVERIFY(opening);
        QVERIFY(!w.Decoding());
    }

  private:
    static void HowOpened() {
        QTest::addColumn<bool>("fromOpen");
        QTest::newRow("named at start") << false;
        QTest::newRow("File > Open") << true;
    }
    cWindowFixture m_fixture;
};

QTEST_MAIN(tst_fMain_opening)
#include "tst_fMain_opening.moc"
