// The main window's command table through the real window: the undo history, the enabling
// rules, zoom, keys, the wheel, the settings file, walking a folder, a second instance and
// the offer after a crash.
#include "app/fMain.h"
#include "app/mColors.h"
#include "app/mDocumentFile.h"
#include "app/mINI.h"
#include "app/mSteps.h"
#include "app/mZoomSteps.h"
#include "image/cDIBSave.h"
#include "image/cPyramid.h"
#include "image/mAreaAverage.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "tests/mTestPictures.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <csignal>

namespace {

// Closes every window that comes up modal while it lives: a message box is answered No where
// there is a No, else OK, and its text kept; any other dialog is cancelled.
class cCloseEvery {
  public:
    // Polls with a timer because a modal window blocks the code that opened it; the timer still
    // fires inside the modal event loop. Each tick deals with at most one window, so a chain of
    // boxes is answered one by one.
    cCloseEvery() {
        m_timer.setInterval(5);
        // The connection belongs to m_timer, a member, so it ends with this object and the
        // captured this can't be used after it is gone.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A dialog not yet visible is left for a later tick, 5 ms on.
            if (!modal || !modal->isVisible()) return;
            // A QMessageBox is a QDialog too, so it has to be tested first; in the other order it
            // would be rejected and its text lost.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                Texts << box->text();
                // button() gives null where the box has no No button, and then OK is pressed. A
                // box met here must have one of the two.
                QAbstractButton* b = box->button(QMessageBox::No);
                (b ? b : box->button(QMessageBox::Ok))->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        m_timer.start();
    }
    // Message texts in the order the boxes came up; a test can compare the whole list or clear it
    // between commands. Dialogs that are not message boxes leave no entry.
    QStringList Texts;

  private:
    QTimer m_timer;
};

} // namespace

// Drives the real main window through its menu actions, quick bar, keys and wheel, then checks
// document, history, panels and settings file. Qt Test calls init and cleanup around each test and
// each data row, so a row starts with no settings file and ends with its window closed. All tests
// share m_fixture, which supplies the window and the paths. Inside a test the settings file
// survives Close and NewWindow, which is how the settings tests carry values from one window to
// the next.
class tst_fMain_commands : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ThreeFiltersTwoUndosThenAFourth();
    void ThirtyFiltersDropTheOldestState();
    void UndoOfAColourReductionRestoresDepthAndChecks();
    void AFailedSnapshotReadChangesNothing();
    void EnablingRules_data();
    void EnablingRules();
    void TheEditMenuFollowsTheCountersWhenItOpens();
    void ColorsItemsThatReduceNothing();
    void ZoomLimits();
    void ZoomFromFitMode();
    void AHalfViewEndsOnTheLevelsOfTheLastChange();
    void FitAndWorkModesStayInStepWithTheQuickBar();
    void Keys_data();
    void Keys();
    void WheelZoomsWhileThereIsAPicture();
    void FilterItemsGiveTheStepsPixels();
    void EveryEnabledCommandRunsOnTheSamplePicture();
    void SettingsFirstRunAndRoundTrip();
    void SettingsMaximisedCloseKeepsTheNormalPlace();
    void SettingsOptionsAndGarbage_data();
    void SettingsOptionsAndGarbage();
    void APlaceOffEveryScreenIsBroughtBack();
    void WalkingAFolderOfMixedFiles();
    void ASecondInstanceAndTheOfferAfterItWasKilled();

  private:
    QString Picture(const QString& name, int w = 40, int h = 30, int bpp = 24);
    // Asks the window that is open now, so the fixture must have one. Files count from 0 and
    // history positions from 1: the state at UndoPos 3 is in Snapshot(2).
    QString Snapshot(int n) const {
        return QString::fromStdString(m_fixture.Window()->History().SnapshotName(n));
    }
    // trigger() on a disabled action does nothing and says nothing, so the check comes first.
    // QVERIFY returns from this helper only: a failure is recorded, but the calling test goes on.
    void Trigger(QAction* action) {
        QVERIFY(action->isEnabled());
        action->trigger();
    }

    // Holds the window in use; a reference from NewWindow must not be used after Close.
    cWindowFixture m_fixture;
};

// A failure here makes Qt Test skip every test of the class.
void tst_fMain_commands::initTestCase() {
    QVERIFY(m_fixture.SetUp());
}

// Without this, sizes and options saved by one test would be the starting values of the next, and
// the checks of the defaults would fail.
void tst_fMain_commands::init() {
    QFile::remove(m_fixture.Ini());
}

// Also runs when a test has returned early from a failed check, so its window doesn't reach into
// the next one.
void tst_fMain_commands::cleanup() {
    m_fixture.Close();
}

// Gives an empty path when the picture can't be written. The default size and depth are those the
// tests expect in the info panel as 40x30x24bpp.
QString tst_fMain_commands::Picture(const QString& name, int w, int h, int bpp) {
    const QString path = m_fixture.Path(name);
    return WritePicture(path, w, h, bpp) ? path : QString();
}

// states[0] is the opened picture and states[n] the one after the nth filter, so position p shows
// states[p - 1]. Quick bar button 4 is Undo and button 5 is Redo.
void tst_fMain_commands::ThreeFiltersTwoUndosThenAFourth() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    QCOMPARE(w.UndoPos(), 1);
    QVERIFY(!w.Quick().IsButtonEnabled(4));
    QVERIFY(!w.Quick().IsButtonEnabled(5));
    std::vector<Pixels> states{PixelsOf(w.Document().DIB)};
    for (QAction* a : {w.Action("Blur"), w.Action("Negative"), w.Action("Sharpen")}) {
        Trigger(a);
        states.push_back(PixelsOf(w.Document().DIB));
    }
    QCOMPARE(w.UndoPos(), 4);
    w.Undo();
    w.Undo();
    // Two undos move the position from 4 to 2 and leave the top at 4, so positions 3 and 4 can
    // still be redone. Position 2 is states[1], the blurred picture.
    QCOMPARE(w.UndoPos(), 2);
    QCOMPARE(w.UndoTop(), 4);
    QVERIFY(PixelsOf(w.Document().DIB) == states[1]);
    QVERIFY(w.Quick().IsButtonEnabled(4));
    QVERIFY(w.Quick().IsButtonEnabled(5));

    // A change made after an undo takes the next position, 2 + 1 = 3, and cuts the top from 4 to
    // 3: the negative and sharpened states can't be reached any more.
    Trigger(w.Action("Soften"));
    QCOMPARE(w.UndoPos(), 3);
    QCOMPARE(w.UndoTop(), 3);
    QVERIFY(!w.Quick().IsButtonEnabled(5));
    // Position 3 is file 2, now the softened picture; file 3 held the sharpened one and must be
    // gone with its state.
    QVERIFY(QFile::exists(Snapshot(2)));
    QVERIFY(!QFile::exists(Snapshot(3)));
    w.Quick().ButtonClick(4, 0, 0); // the quick bar's Undo
    QVERIFY(PixelsOf(w.Document().DIB) == states[1]);
    w.Quick().ButtonClick(5, 0, 0);
    // The softened pixels were not kept, so the redo is checked by its difference from the blurred
    // picture and by the position.
    QVERIFY(PixelsOf(w.Document().DIB) != states[1]);
    QCOMPARE(w.UndoPos(), 3);
}

// The opened picture and 30 filters make 31 states, and 25 are kept. The six oldest fall out: the
// opened picture and filters 1 to 5. The oldest one left is therefore the picture after the sixth
// filter.
void tst_fMain_commands::ThirtyFiltersDropTheOldestState() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    const Pixels opened = PixelsOf(w.Document().DIB);
    Pixels afterSixth;
    for (int i = 1; i <= 30; ++i) {
        Trigger(w.Action("Blur"));
        if (i == 6) afterSixth = PixelsOf(w.Document().DIB);
    }
    QCOMPARE(w.UndoPos(), 25);
    QCOMPARE(w.UndoTop(), 25);
    // The file numbers stay within 0 to 24 however many changes were made.
    for (int n = 0; n <= 24; ++n) QVERIFY2(QFile::exists(Snapshot(n)), qPrintable(Snapshot(n)));
    QVERIFY(!QFile::exists(Snapshot(25)));
    // From position 25, 24 undos reach position 1, the oldest state kept.
    for (int i = 0; i < 24; ++i) w.Undo();
    QCOMPARE(w.UndoPos(), 1);
    QVERIFY(PixelsOf(w.Document().DIB) == afterSixth);
    QVERIFY(PixelsOf(w.Document().DIB) != opened);
    QVERIFY(!w.Quick().IsButtonEnabled(4));
    w.Undo(); // nothing left to undo
    QVERIFY(PixelsOf(w.Document().DIB) == afterSixth);
}

// Undo and Redo must bring back the depth along with the pixels, as the checked Colors item, the
// filter menus and the info text all depend on it. Filters are on at 24 bits only, so they go off
// at 4 bits and return with the undo.
void tst_fMain_commands::UndoOfAColourReductionRestoresDepthAndChecks() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    Trigger(w.Action("Colors16"));
    QCOMPARE(w.DIBbpp(), 4);
    QVERIFY(w.Action("Colors16")->isChecked());
    QVERIFY(!w.Menu("Filter/Color")->menuAction()->isEnabled());
    QVERIFY(!w.Quick().IsButtonEnabled(14));
    QCOMPARE(w.Info().TextInfo(), QString("40x30x4bpp"));
    w.Undo();
    QCOMPARE(w.DIBbpp(), 24);
    QVERIFY(w.Action("TrueColor")->isChecked());
    QVERIFY(!w.Action("Colors16")->isChecked());
    QVERIFY(w.Menu("Filter/Color")->menuAction()->isEnabled());
    QVERIFY(w.Quick().IsButtonEnabled(14));
    QCOMPARE(w.Info().TextInfo(), QString("40x30x24bpp"));
    w.Redo();
    QCOMPARE(w.DIBbpp(), 4);
    QVERIFY(w.Action("Colors16")->isChecked());
}

// Undo from position 2 has to read file 0. When that read fails, neither the position nor the
// picture may change, or the two would no longer agree and a later undo would start from the wrong
// state.
void tst_fMain_commands::AFailedSnapshotReadChangesNothing() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    Trigger(w.Action("Negative"));
    const Pixels changed = PixelsOf(w.Document().DIB);
    QFile damaged(Snapshot(0));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Begins with the two letters of a BMP file, but no usable header follows. It is closed before
    // Undo so that the text is really in the file.
    damaged.write("BM not a picture");
    damaged.close();
    w.Undo();
    QCOMPARE(w.UndoPos(), 2);
    QVERIFY(PixelsOf(w.Document().DIB) == changed);
    QVERIFY(w.Quick().IsButtonEnabled(4));
}

// "checked" is the index of the checked item in the Colors menu. With -1 no index matches, so no
// item may be checked.
void tst_fMain_commands::EnablingRules_data() {
    QTest::addColumn<int>("bpp"); // 0: no picture
    QTest::addColumn<int>("checked");
    QTest::newRow("no picture") << 0 << -1;
    QTest::newRow("true colour") << 24 << 8;
    QTest::newRow("256 colours") << 8 << 6;
    QTest::newRow("16 greys") << 4 << 1;
}

void tst_fMain_commands::EnablingRules() {
    QFETCH(int, bpp);
    QFETCH(int, checked);
    fMain& w = m_fixture.NewWindow();
    // The first row opens nothing, and the empty window reports a depth of 0, so the comparison
    // below holds for that row too.
    if (bpp) QVERIFY(w.OpenFile(Picture(QStringLiteral("p.bmp"), 40, 30, bpp)));
    QCOMPARE(w.DIBbpp(), bpp);
    const bool image = bpp != 0, trueColour = bpp == 24;
    QVERIFY(w.Action("Open")->isEnabled());
    // Exit belongs to this list: it is disabled while there is no picture.
    for (const char* name : {"Save", "SaveAs", "Print", "Exit", "Copy"})
        QCOMPARE(w.Action(name)->isEnabled(), image);
    // A picture just opened has no step to undo or redo.
    for (const char* name : {"Undo", "Redo"}) QVERIFY(!w.Action(name)->isEnabled());
    // Positions in the menu's action list, in which separators count as well; 3 and 7 are passed
    // over. Index 8 is checked for a 24-bit picture, 6 for 8 bits and 1 for 16 greys.
    for (int i : {0, 1, 2, 4, 5, 6, 8}) {
        QAction* item = w.Menu("Colors")->actions()[i];
        QCOMPARE(item->isEnabled(), image);
        QCOMPARE(item->isChecked(), i == checked);
        // One of a kind: drawn as radio items.
        QVERIFY(item->actionGroup() && item->actionGroup()->isExclusive());
        // Every item must share the group of "True color"; two groups, each exclusive, would allow
        // two checked items at once.
        QCOMPARE(item->actionGroup(), w.Action("TrueColor")->actionGroup());
    }
    for (QAction* a : w.Menu("Filter")->actions())
        if (!a->isSeparator()) QCOMPARE(a->isEnabled(), trueColour);
    // Three kinds of button: 14 to 16 follow the filters and need true colour, 2 and 3 need a
    // picture of any depth, and the last list works without one.
    for (int b : {14, 15, 16}) QCOMPARE(w.Quick().IsButtonEnabled(b), trueColour);
    for (int b : {2, 3}) QCOMPARE(w.Quick().IsButtonEnabled(b), image);
    for (int b : {1, 6, 7, 8, 9, 10, 11}) QVERIFY(w.Quick().IsButtonEnabled(b));
    for (QAction* a : w.Menu("Zoom")->actions())
        if (!a->isSeparator()) QVERIFY(a->isEnabled());
    QVERIFY(w.Action("QuickBar")->isEnabled());
    QVERIFY(w.Action("PanView")->isEnabled());
    // A palette document becomes true colour and the filters come back.
    if (bpp && !trueColour) {
        // Starts from 8 or 4 bits; the conversion alone must switch the filter menus on again,
        // without a new open.
        Trigger(w.Action("TrueColor"));
        QCOMPARE(w.DIBbpp(), 24);
        QVERIFY(w.Menu("Filter/Definition")->menuAction()->isEnabled());
        QVERIFY(w.Action("TrueColor")->isChecked());
    }
}

// The signal is emitted by hand because the menu is not popped up here; Undo and Redo are brought
// up to date when it arrives. After Greys and one undo the position is 1 of 2, so only Redo is
// possible; after the redo it is 2 of 2, so only Undo is.
void tst_fMain_commands::TheEditMenuFollowsTheCountersWhenItOpens() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    Trigger(w.Action("Greys"));
    w.Undo();
    emit w.Menu("Edit")->aboutToShow();
    QVERIFY(!w.Action("Undo")->isEnabled()); // UndoPos 1
    QVERIFY(w.Action("Redo")->isEnabled());  // a redo entry
    QVERIFY(w.Action("Copy")->isEnabled());
    w.Redo();
    emit w.Menu("Edit")->aboutToShow();
    QVERIFY(w.Action("Undo")->isEnabled());
    QVERIFY(!w.Action("Redo")->isEnabled());
}

void tst_fMain_commands::ColorsItemsThatReduceNothing() {
    // At 16 greys: the checked item does nothing at all, and "16 colors" keeps the greys (the
    // document stays grey) without a new state.
    fMain& w = m_fixture.NewWindow();
    // A 4-bit picture from the helper opens as greys, which the next line makes sure of, since the
    // rest of the test depends on it.
    QVERIFY(w.OpenFile(Picture(QStringLiteral("g.bmp"), 40, 30, 4)));
    QVERIFY(w.Action("Greys16")->isChecked());
    const Pixels before = PixelsOf(w.Document().DIB);
    for (const char* item : {"Greys16", "Colors16"}) {
        // The dash shows whether the command writes the panel. It stays after "Greys16", which
        // returns without doing anything, and is replaced after "Colors16", which writes the text
        // again though the picture is the same.
        w.Info().SetTextInfo(QStringLiteral("-"));
        Trigger(w.Action(item));
        QCOMPARE(w.UndoPos(), 1);
        QCOMPARE(w.DIBbpp(), 4);
        QVERIFY(w.Action("Greys16")->isChecked());
        QVERIFY(!w.Action("Colors16")->isChecked());
        QVERIFY(PixelsOf(w.Document().DIB) == before);
        QCOMPARE(w.Info().TextInfo(),
                 item == std::string("Greys16") ? QString("-") : QString("40x30x4bpp"));
    }
}

// Zoom() counts whole enlargements and Shrink() the n of 1/n; each has its limit at 25, and 1:1 is
// 1 in both.
void tst_fMain_commands::ZoomLimits() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    // More steps than the range has, so the limit is reached and then pushed against.
    for (int i = 0; i < 30; ++i) w.Action("ZoomIn")->trigger();
    QCOMPARE(w.Canvas().Zoom(), 25);
    w.Info().SetTextZoom(QStringLiteral("-"));
    w.Quick().ButtonClick(8, 0, 0); // at 25: no change, but the text is written again
    QCOMPARE(w.Canvas().Zoom(), 25);
    QCOMPARE(w.Info().TextZoom(), QString("2500%"));
    w.Action("ZoomOut")->trigger();
    QCOMPARE(w.Info().TextZoom(), QString("2400%"));
    w.Action("OneToOne")->trigger();
    QCOMPARE(w.Canvas().Zoom(), 1);
    QCOMPARE(w.Info().TextZoom(), QString("100%"));
    // Below 1:1: 1/2, 1/3, ... down to 1/25, where it stays.
    const std::pair<int, const char*> kOut[] = {{2, "50%"}, {3, "33%"}, {4, "25%"}, {5, "20%"}};
    // The text is a whole percentage: 1/3 is 33.3 and shows as 33%.
    for (auto [n, text] : kOut) {
        w.Action("ZoomOut")->trigger();
        QCOMPARE(w.Canvas().Shrink(), n);
        QCOMPARE(w.Info().TextZoom(), QString(text));
    }
    // From 1/5, 30 more steps would lead to 1/35; the shrink stops at 25, which is 4%.
    for (int i = 0; i < 30; ++i) w.Action("ZoomOut")->trigger();
    QCOMPARE(w.Canvas().Shrink(), 25);
    QCOMPARE(w.Info().TextZoom(), QString("4%"));
    // One step in from the limit must work at once: the extra steps above were not stored up.
    w.Action("ZoomIn")->trigger();
    QCOMPARE(w.Canvas().Shrink(), 24);
    w.Action("OneToOne")->trigger();
    QCOMPARE(w.Canvas().Shrink(), 1);
    QCOMPARE(w.Info().TextZoom(), QString("100%"));
}

// In fit mode the zoom panel shows the fitted percentage, and Zoom in and out leave fit mode
// for the nearest step above and below it.
void tst_fMain_commands::ZoomFromFitMode() {
    // The default window is 556 x 404, so a 4000 x 3000 picture fits at no more than 404 / 3000,
    // about 0.135. That lies far below 1/2, among the shrinking steps.
    fMain& w = m_fixture.NewWindow();
    QVERIFY(OpenWhole(w, Picture(QStringLiteral("a.bmp"), 4000, 3000)));
    w.Action("FitMode")->trigger();
    const double fitted = w.Canvas().ScaleFactor();
    QVERIFY(fitted < 0.5);
    QCOMPARE(w.Info().TextZoom(), QString::fromStdString(mZoomSteps::FitText(fitted)));
    QVERIFY(w.Info().TextZoom() != QString("100%"));
    w.Action("ZoomIn")->trigger();
    QVERIFY(!w.Canvas().FitMode());
    // mZoomSteps writes 1/n as -n, hence the sign. For a fitted scale of 0.13, the step above is
    // 1/7 (0.143), or -7, and the step below is 1/8 (0.125), or -8.
    QCOMPARE(-w.Canvas().Shrink(), mZoomSteps::Above(fitted));
    // Back to fit mode first, so that zooming out starts from the fitted scale again and not from
    // the step just reached.
    w.Action("FitMode")->trigger();
    w.Action("ZoomOut")->trigger();
    QVERIFY(!w.Canvas().FitMode());
    QCOMPARE(-w.Canvas().Shrink(), mZoomSteps::Below(fitted));
}

// At 1/2 the window draws from the picture's first level once it is built off the interface
// thread; commands run one after another as soon as a build starts end on the view of the
// last one's picture, from its own level.
void tst_fMain_commands::AHalfViewEndsOnTheLevelsOfTheLastChange() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"), 301, 201)));
    w.Action("OneToOne")->trigger();
    w.Action("ZoomOut")->trigger();
    QCOMPARE(w.Canvas().Shrink(), 2);
    // An odd size is halved upwards: 301 x 201 gives 151 x 101 cells. Those cover 302 x 202 source
    // pixels, one column and one row more than the picture has, so the edge cells are tested as
    // well.
    const cAreaView half{0, 0, 302, 202, 151, 101};
    QCOMPARE(w.Canvas().ImageWindow()->size(), QSize(half.DstW, half.DstH));
    // Reads what the window really paints. The top byte is masked off here and in fromLevels, as
    // it holds no colour and could differ between the two.
    auto shown = [&] {
        const QImage shot = w.Canvas().ImageWindow()->grab().toImage();
        Pixels seen;
        for (int y = 0; y < half.DstH; ++y)
            for (int x = 0; x < half.DstW; ++x) seen.push_back(shot.pixel(x, y) & 0xFFFFFFu);
        return seen;
    };
    // Builds the levels anew from the document as it is at the call, apart from those the window
    // holds, so an outdated level in the window shows up as a difference.
    auto fromLevels = [&] {
        cPyramid levels;
        levels.Build(w.Document().DIB);
        Pixels out(std::size_t(half.DstW) * std::size_t(half.DstH));
        mAreaAverage::Draw(w.Document().DIB, levels, half, {0, 0, half.DstW, half.DstH}, out.data(),
                           half.DstW);
        for (std::uint32_t& cell : out) cell &= 0xFFFFFFu;
        return out;
    };
    for (const char* command : {"Negative", "Blur", "Negative"}) {
        // repaint() paints at once, while update() would wait for the event loop. The command that
        // follows then changes the picture while levels of the old one may still be in the making.
        w.Canvas().ImageWindow()->repaint(); // the levels' build starts
        Trigger(w.Action(command));
    }
    // Taken after the last command, when the document no longer changes.
    const Pixels want = fromLevels();
    // Tries again while events are processed, as the build ends on another thread and its repaint
    // comes later. Every try grabs the window afresh.
    QTRY_VERIFY(shown() == want);
}

// Goes both ways: a menu item must move the quick bar button, and a button must move the menu
// item. Button 6 is scroll mode, 7 crop mode and 11 fit mode.
void tst_fMain_commands::FitAndWorkModesStayInStepWithTheQuickBar() {
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"), 2000, 1500)));
    w.Action("FitMode")->trigger();
    QVERIFY(w.Action("FitMode")->isChecked());
    QVERIFY(w.Quick().IsButtonChecked(11));
    QVERIFY(w.Canvas().FitMode());
    w.Quick().ButtonClick(11, 0, 0);
    QVERIFY(!w.Action("FitMode")->isChecked());
    QVERIFY(!w.Quick().IsButtonChecked(11));
    QVERIFY(!w.Canvas().FitMode());

    w.Action("CropMode")->trigger();
    QCOMPARE(w.Canvas().WorkMode(), int(ucCanvas::kCropMode));
    QVERIFY(w.Action("CropMode")->isChecked());
    QVERIFY(!w.Action("ScrollMode")->isChecked());
    QVERIFY(w.Quick().IsButtonChecked(7));
    QVERIFY(!w.Quick().IsButtonChecked(6));
    w.Quick().ButtonClick(6, 0, 0);
    QCOMPARE(w.Canvas().WorkMode(), int(ucCanvas::kScrollMode));
    QVERIFY(w.Action("ScrollMode")->isChecked());
    QVERIFY(!w.Action("CropMode")->isChecked());
    QVERIFY(w.Quick().IsButtonChecked(6));
    // Radio items of one group; the checked one chosen again stays checked.
    QVERIFY(w.Action("ScrollMode")->actionGroup()->isExclusive());
    QCOMPARE(w.Action("ScrollMode")->actionGroup(), w.Action("CropMode")->actionGroup());
    w.Action("ScrollMode")->trigger();
    QVERIFY(w.Action("ScrollMode")->isChecked());
    QVERIFY(w.Quick().IsButtonChecked(6));
}

// Every row starts at zoom 2 and scroll position 100, 5. An arrow key moves by 20: left gives 80,
// right 120, down 25, and up would give -15 and stops at 0. Plus and minus zoom only from the
// keypad.
void tst_fMain_commands::Keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("zoom"); // after the key, from zoom 2
    QTest::addColumn<int>("h");    // scroll position after the key, from 100, 5
    QTest::addColumn<int>("v");
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << true << 3 << 100 << 5;
    QTest::newRow("main +") << int(Qt::Key_Plus) << false << 2 << 100 << 5;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << true << 1 << 100 << 5;
    QTest::newRow("main -") << int(Qt::Key_Minus) << false << 2 << 100 << 5;
    QTest::newRow("left") << int(Qt::Key_Left) << false << 2 << 80 << 5;
    QTest::newRow("right") << int(Qt::Key_Right) << false << 2 << 120 << 5;
    QTest::newRow("up, clamped") << int(Qt::Key_Up) << false << 2 << 100 << 0;
    QTest::newRow("down") << int(Qt::Key_Down) << false << 2 << 100 << 25;
}

void tst_fMain_commands::Keys() {
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, zoom);
    QFETCH(int, h);
    QFETCH(int, v);
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("big.bmp"), 2000, 1500)));
    // From 1:1 to zoom 2. The picture is then 4000 x 3000 in a much smaller window, so position
    // 100, 5 and the steps from it lie within the scroll range.
    w.Action("ZoomIn")->trigger();
    w.Canvas().SetScrollInfo(100, 5);
    // The keypad modifier is all that tells the keypad's plus and minus from those of the main
    // keys.
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key(key),
                    keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(w.Canvas().Zoom(), zoom);
    int hMax, vMax, hPos, vPos;
    w.Canvas().GetScrollInfo(hMax, vMax, hPos, vPos);
    // Rows that change the zoom are not compared on position; their h and v only fill the columns.
    if (zoom == 2) {
        QCOMPARE(hPos, h);
        QCOMPARE(vPos, v);
    }
}

// An angle of 120 is one notch of an ordinary wheel. Without a picture a turn must change neither
// the zoom nor its text.
void tst_fMain_commands::WheelZoomsWhileThereIsAPicture() {
    fMain& w = m_fixture.NewWindow();
    // Delivered as the system delivers it: to the window, which hands it to the widget under
    // the pointer and passes it up from there.
    const auto turn = [&](int units) {
        // The middle of the canvas in the window's coordinates, so that the canvas is the widget
        // under the pointer.
        const QPointF at =
            w.Canvas().mapTo(&w, QPointF(w.Canvas().width() / 2, w.Canvas().height() / 2));
        QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, units), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&e);
        // notify, as the system's delivery does: sendEvent would mark it as the program's own.
        qApp->notify(w.windowHandle(), &e);
    };
    turn(120);
    QCOMPARE(w.Canvas().Zoom(), 1);
    QCOMPARE(w.Info().TextZoom(), QString("100%"));
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    turn(120);
    turn(120);
    QCOMPARE(w.Canvas().Zoom(), 3);
    QCOMPARE(w.Info().TextZoom(), QString("300%"));
    turn(-120);
    QCOMPARE(w.Canvas().Zoom(), 2);
    for (int i = 0; i < 3; ++i) turn(40); // a high-resolution wheel: three parts of a notch
    QCOMPARE(w.Canvas().Zoom(), 3);
    // Two notches take the zoom from 3 to 1; the other three check that Zoom() doesn't fall below
    // 1. Shrink() is not looked at here.
    for (int i = 0; i < 5; ++i) turn(-120);
    QCOMPARE(w.Canvas().Zoom(), 1);
}

void tst_fMain_commands::FilterItemsGiveTheStepsPixels() {
    // A menu item and pixmoor-cli's step give the same pixels. (Noise and Diffuse draw from
    // the one random sequence, so two runs in one process differ.)
    fMain& w = m_fixture.NewWindow();
    const QString file = Picture(QStringLiteral("a.bmp"));
    // A question about the change left by the row before would hold up the loop; it is answered
    // No.
    cCloseEvery dropChanges;
    // The numbers in a step are the values its menu item applies by itself, so the item "Blur" has
    // to equal the step "Blur=100". A changed default on either side fails its row.
    const struct {
        QAction* Action;
        const char* Step;
    } rows[] = {
        {w.Action("Greys"), "Greys"},
        {w.Action("Negative"), "Negative"},
        {w.Action("Sepia"), "Colorize=0.5,0.25,1"},
        {w.Action("Blur"), "Blur=100"},
        {w.Action("Soften"), "Soften=95"},
        {w.Action("Sharpen"), "Sharpen=85"},
        {w.Action("Pixelize"), "Pixelize=2"},
        {w.Action("Despeckle"), "Despeckle"},
        {w.Action("DespeckleMore"), "DespeckleMore"},
        {w.Action("Contour"), "Contour"},
        {w.Action("Emboss"), "Emboss=100,1"},
        {w.Action("Outline"), "Outline=-50,5"},
        {w.Action("Relieve"), "Relieve=75"},
        {w.Action("Scanlines"), "Scanlines=20,20"},
        {w.Action("Dilate"), "RankFilterMaximum"},
        {w.Action("Erode"), "RankFilterMinimum"},
    };
    for (const auto& r : rows) {
        // Opened again for every row, so each filter starts from the stored pixels and the history
        // restarts: the position is then 2, the opened picture and one change.
        QVERIFY(w.OpenFile(file));
        Trigger(r.Action);
        QCOMPARE(w.UndoPos(), 2);
        // The same file is read and the same operation run without the window, so a difference can
        // only come from the way the command reaches the filter.
        cDocument ref;
        std::string error;
        QVERIFY(mDocumentFile::Open(ref, file.toStdString(), error));
        QVERIFY2(mSteps::RunStep(ref, r.Step, nullptr), r.Step);
        QVERIFY2(PixelsOf(w.Document().DIB) == PixelsOf(ref.DIB), r.Step);
    }
}

void tst_fMain_commands::EveryEnabledCommandRunsOnTheSamplePicture() {
    // Every enabled menu item and quick-bar button, in menu order, on the bundled picture
    // (copied, as Save writes beside it): none reports an error or loses the picture.
    const QString sample = m_fixture.Path(QStringLiteral("sample.jpg"));
    // QFile::copy doesn't overwrite, so a copy left from before would make it fail.
    QFile::remove(sample);
    QVERIFY(QFile::copy(QStringLiteral(PIXMOOR_SOURCE_DIR "/resources/sample.jpg"), sample));
    fMain& w = m_fixture.NewWindow();
    QVERIFY(OpenWhole(w, sample));
    // The one message allowed, as the machine running the tests may have no printer.
    const QStringList harmless{"Sorry, no printers installed."};
    cCloseEvery closer;
    int ran = 0;
    // Looks at the boxes that came up since the last call and then clears them, so a message is
    // put down to the command that caused it. A failed check leaves only this lambda; the loops go
    // on.
    const auto check = [&](const QString& what) {
        for (const QString& t : closer.Texts)
            QVERIFY2(harmless.contains(t), qPrintable(what + ": " + t));
        closer.Texts.clear();
        QVERIFY2(w.Document().HasImage(), qPrintable(what));
        ++ran;
    };
    const auto menu = [&](const char* path) {
        for (QAction* a : w.Menu(path)->actions()) {
            // Submenus are skipped because their items are reached by paths of their own in the
            // list below, and Exit because it would close the window under test.
            if (a->isSeparator() || a->menu() || a == w.Action("Exit")) continue; // Exit stays
            // Sent before every item, whichever menu it is in, so that Undo and Redo are enabled
            // by the current history when their turn comes.
            emit w.Menu("Edit")->aboutToShow();
            if (!a->isEnabled()) continue;
            a->trigger();
            check(a->text());
        }
    };
    // The order matters: Colors ends with "True color", which leaves the filters in the later
    // menus enabled. Reduced colours would have them all skipped.
    for (const char* path : {"File", "Edit", "Zoom", "Colors", "Adjust", "Filter/Color",
                             "Filter/Definition", "Filter/Edges", "Filter/Special", "View", "Help"})
        menu(path);
    for (int b = 1; b <= 21; ++b) {
        // Asked anew for each button, since the one before may have changed what is enabled.
        if (!w.Quick().IsButtonEnabled(b)) continue;
        w.Quick().ButtonClick(b, 0, 0);
        check(QStringLiteral("button %1").arg(b));
    }
    // The recent file opened again may still decode behind its first view: what was given
    // since runs on the whole picture once it is in.
    QTRY_VERIFY(!w.Decoding());
    check(QStringLiteral("after the open"));
    QCOMPARE(w.DIBbpp(), 24); // "True color" came last among the Colors items
    // Disabled items are skipped without a word; this keeps the test from passing when nearly
    // everything was disabled.
    QVERIFY(ran > 60);
    QVERIFY(w.UndoPos() > 1);
}

void tst_fMain_commands::SettingsFirstRunAndRoundTrip() {
    fMain& w = m_fixture.NewWindow();
    QCOMPARE(w.size(), QSize(556, 404));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The place is worked out in units of 1/15 pixel, as sizes are stored: 556 * 15 = 8340 and 404
    // * 15 = 6060. On a screen 800 wide, (12000 - 8340) / 2 / 15 = 122. The integer divisions are
    // kept in this order so that the rounding matches.
    QCOMPARE(w.pos(),
             QPoint((screen.width() * 15 - 8340) / 2 / 15, (screen.height() * 15 - 6060) / 2 / 15));
    QVERIFY(w.DialogPreview());
    QVERIFY(w.DialogFitMode());
    QCOMPARE(w.DialogJPEGquality(), 90);
    QVERIFY(!w.Quick().IsButtonEnabled(4));
    QVERIFY(w.Quick().IsButtonChecked(6));

    w.resize(600, 420);
    w.move(30, 45);
    w.SetLastPath(QStringLiteral("/pictures/a b.jpg"));
    w.SetDialogPreview(false);
    w.SetDialogJPEGquality(70);
    // The settings are on disk once the window is closed, so the file is read only after this.
    m_fixture.Close();
    const std::string ini = m_fixture.Ini().toStdString();
    // 600 pixels * 15 = 9000.
    QCOMPARE(mINI::ReadINI(ini, "Forms", "MainWidth", ""), std::string("9000"));
    QCOMPARE(mINI::ReadINI(ini, "Options", "MainDialogPreview", ""), std::string("False"));
    fMain& again = m_fixture.NewWindow();
    QCOMPARE(again.size(), QSize(600, 420));
    QCOMPARE(again.pos(), QPoint(30, 45));
    QCOMPARE(again.LastPath(), QString("/pictures/a b.jpg"));
    QVERIFY(!again.DialogPreview());
    QCOMPARE(again.DialogJPEGquality(), 70);
}

// The first window stores a normal size of 500 x 380. The second closes maximised and must store
// that state without replacing the normal size by that of the screen.
void tst_fMain_commands::SettingsMaximisedCloseKeepsTheNormalPlace() {
    fMain& w = m_fixture.NewWindow();
    w.resize(500, 380);
    w.move(20, 25);
    m_fixture.Close();
    fMain& maximised = m_fixture.NewWindow();
    maximised.showMaximized();
    // Maximising may take effect only after some events, and closing earlier would store the
    // normal state.
    QTRY_VERIFY(maximised.isMaximized());
    m_fixture.Close();
    const std::string ini = m_fixture.Ini().toStdString();
    QCOMPARE(mINI::ReadINI(ini, "Forms", "MainWindowState", ""), std::string("2"));
    // 500 pixels * 15 = 7500, not the maximised width.
    QCOMPARE(mINI::ReadINI(ini, "Forms", "MainWidth", ""), std::string("7500"));
    // Made directly and never shown before the next check, so the state read there is the one set
    // from the file during construction.
    fMain restored;
    QVERIFY(restored.windowState() & Qt::WindowMaximized);
    restored.showNormal();
    QCOMPARE(restored.size(), QSize(500, 380));
}

// A value that can't be used gives the default for that entry alone: preview on, width 556,
// quality 90. That covers words, letters in a number and a quality of 101. A stored width of 7200
// is 7200 / 15 = 480 pixels.
void tst_fMain_commands::SettingsOptionsAndGarbage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("quality");
    QTest::newRow("False") << "MainDialogPreview=False\n" << false << 556 << 90;
    QTest::newRow("0 by hand") << "MainDialogPreview=0\n" << false << 556 << 90;
    QTest::newRow("True") << "MainDialogPreview=True\n" << true << 556 << 90;
    QTest::newRow("garbage") << "MainDialogPreview=maybe\nMainDialogJPEGquality=high\n"
                             << true << 556 << 90;
    QTest::newRow("quality out of range") << "MainDialogJPEGquality=101\n" << true << 556 << 90;
    QTest::newRow("quality") << "MainDialogJPEGquality=12\n" << true << 556 << 12;
    QTest::newRow("letters in a size") << "[Forms]\nMainWidth=wide\n" << true << 556 << 90;
    QTest::newRow("a size") << "[Forms]\nMainWidth=7200\n" << true << 480 << 90;
}

void tst_fMain_commands::SettingsOptionsAndGarbage() {
    QFETCH(QString, text);
    QFETCH(bool, preview);
    QFETCH(int, width);
    QFETCH(int, quality);
    QFile f(m_fixture.Ini());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A row that begins with a bracket brings its own section; the others go under [Options]. The
    // file must be complete before the window is made, as it is read then.
    f.write(text.startsWith('[') ? text.toUtf8() : ("[Options]\n" + text).toUtf8());
    f.close();
    fMain& w = m_fixture.NewWindow();
    QCOMPARE(w.DialogPreview(), preview);
    QCOMPARE(w.width(), width);
    QCOMPARE(w.DialogJPEGquality(), quality);
}

// The stored place is -150000 / 15 = -10000 pixels across and 900000 / 15 = 60000 down. Only the
// place is corrected; the file has no size, so the default size applies.
void tst_fMain_commands::APlaceOffEveryScreenIsBroughtBack() {
    QFile f(m_fixture.Ini());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Forms]\nMainLeft=-150000\nMainTop=900000\n");
    f.close();
    fMain& w = m_fixture.NewWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.intersects(w.frameGeometry()), "the window shows on a screen");
    QCOMPARE(w.size(), QSize(556, 404));
}

// The names test the order and the choice of files: img10 has to come after img3 by number, where
// plain text order would put it right after img1, and the text file must be passed over. The
// widths 30, 31 and 33 tell the pictures apart.
void tst_fMain_commands::WalkingAFolderOfMixedFiles() {
    const QString folder = m_fixture.Path(QStringLiteral("walk"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WritePicture(folder + "/img1.bmp", 30, 20));
    QVERIFY(WritePicture(folder + "/img2.png", 31, 20, 24, 2));
    QFile damaged(folder + "/img3.jpg");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Starts like a JPEG file and then breaks off, so it is taken for a picture by name and
    // beginning but fails to load.
    damaged.write("\xFF\xD8\xFF\xE0 cut short");
    damaged.close();
    QFile notes(folder + "/img4.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    QVERIFY(WritePicture(folder + "/img10.gif", 33, 20, 24, 3));

    fMain& w = m_fixture.NewWindow();
    QSignalSpy ready(&w, &fMain::NextPictureReady);
    QVERIFY(w.OpenFile(folder + "/img1.bmp"));
    QVERIFY(ready.wait()); // img2.png loaded in the background
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageDown);
    QCOMPARE(w.LastFilename(), folder + "/img2.png");
    QCOMPARE(w.Document().DIB.Width(), 31);
    // Going to another file starts a new history, with the picture just opened as its first state.
    QCOMPARE(w.UndoPos(), 1);
    QVERIFY(QFile::exists(Snapshot(0)));

    {
        // Has to exist before the key is sent, because keyClick doesn't return until the message
        // box is closed.
        cModalAnswer ok(QMessageBox::Ok);
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageDown);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QString("Unexpected error loading image"));
    }
    QCOMPARE(w.LastFilename(), folder + "/img2.png"); // the document stays
    QCOMPARE(w.Document().DIB.Width(), 31);
    // The walk remembers the damaged file as its place though the document stayed on img2.png. If
    // it started from the document's name, this key would run into img3.jpg again and never get
    // past it.
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageDown); // past the damaged one
    QCOMPARE(w.LastFilename(), folder + "/img10.gif");
    QCOMPARE(w.DIBbpp(), 8);
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageDown); // the last one: nothing
    QCOMPARE(w.LastFilename(), folder + "/img10.gif");

    // A change is asked about first, as Open asks; Cancel stays.
    Trigger(w.Action("TrueColor"));
    {
        cModalAnswer cancel(QMessageBox::Cancel);
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageUp);
        QVERIFY(cancel.Answered());
    }
    QCOMPARE(w.LastFilename(), folder + "/img10.gif");
    // Two boxes come from one key press here, the question and then the error, so the helper that
    // answers every box is used.
    cCloseEvery answers;
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageUp); // No, then the damaged one
    QCOMPARE(answers.Texts,
             QStringList({"Save changes before Open ?", "Unexpected error loading image"}));
    QCOMPARE(w.LastFilename(), folder + "/img10.gif");
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageUp); // past it
    QCOMPARE(w.LastFilename(), folder + "/img2.png");
}

// Runs the real program as a second process beside this window, with a shared temporary folder and
// separate settings. Its history files must be left alone while it lives, and offered for recovery
// once it was killed.
void tst_fMain_commands::ASecondInstanceAndTheOfferAfterItWasKilled() {
    const QString picture = Picture(QStringLiteral("other.bmp"), 23, 17);
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PIXMOOR_INI"), m_fixture.Path(QStringLiteral("other.ini")));
    other.setProcessEnvironment(env);
    // PIXMOOR_BIN must name the folder of the built program. The offscreen platform set above lets
    // it run without a display.
    other.start(QString::fromUtf8(qgetenv("PIXMOOR_BIN")) + "/pixmoor", {picture});
    QVERIFY(other.waitForStarted());
    // A history file is named b, the process id and a three-digit number: process 4321 has
    // b4321000.dat for its first state and b4321001.dat for the next. The id in the name tells
    // whose file it is.
    const QString theirs = m_fixture.Tmp() + "/b" + QString::number(other.processId()) + "000.dat";
    const QString cut = m_fixture.Tmp() + "/b" + QString::number(other.processId()) + "001.dat";
    // The file's appearance shows that the other process has opened its picture and stored the
    // first state; starting a program can be slow, hence the long limit.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(theirs), 20000);

    // While it runs, this window's history and its start leave the other's file alone.
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(Picture(QStringLiteral("a.bmp"))));
    Trigger(w.Action("Negative"));
    QVERIFY(QFile::exists(Snapshot(1)));
    {
        // Stands ready to say Yes, so a wrong offer would be accepted and noticed instead of
        // hanging the test.
        cModalAnswer none(QMessageBox::Yes);
        w.OfferRecovery();
        QVERIFY(!none.Answered());
    }
    m_fixture.Close();
    // Closing this window must not take the other process's files with it.
    QVERIFY(QFile::exists(theirs));

    // Killed, it can't delete its files: the next start offers its last picture.
    ::kill(pid_t(other.processId()), SIGKILL);
    // Also collects the ended child, so that its process id no longer counts as existing when the
    // next start looks for owners.
    QVERIFY(other.waitForFinished());
    QVERIFY(QFile::exists(theirs));
    // Killed while writing its next state: that newest file is cut short.
    QFile cutShort(cut);
    QVERIFY(cutShort.open(QIODevice::WriteOnly));
    cutShort.write("BM\x36\x10");
    // Five seconds newer than the whole file, so the cut one is clearly the latest. Recovery has
    // to pass over it and fall back on the older file that can be read.
    QVERIFY(cutShort.setFileTime(QFileInfo(theirs).lastModified().addSecs(5),
                                 QFileDevice::FileModificationTime));
    cutShort.close();
    fMain& next = m_fixture.NewWindow();
    {
        cModalAnswer yes(QMessageBox::Yes);
        next.OfferRecovery();
        QVERIFY(yes.Answered());
        QCOMPARE(yes.Text(),
                 QString("Pixmoor closed without saving. Open the last picture it had?"));
    }
    // 23 x 17 is the size of the picture given to the killed process, which no other picture in
    // this test has.
    QCOMPARE(next.Document().DIB.Width(), 23);
    QCOMPARE(next.Document().DIB.Height(), 17);
    // The recovered picture belongs to no file, so it has no name and starts a history of its own.
    QCOMPARE(next.LastFilename(), QString("[Untitled]"));
    QCOMPARE(next.UndoPos(), 1);
    // Both files go once the offer is taken, the unreadable one included; otherwise the next start
    // would offer them again.
    QVERIFY(!QFile::exists(theirs));
    QVERIFY(!QFile::exists(cut));
    {
        // Nothing is left to offer.
        cModalAnswer none(QMessageBox::Yes);
        next.OfferRecovery();
        QVERIFY(!none.Answered());
    }
    // The picture offered back is not saved anywhere: closing asks.
    cModalAnswer no(QMessageBox::No);
    // Closed here directly, because the question on closing is what is tested; the answer No lets
    // the close go through.
    QVERIFY(next.close());
    QVERIFY(no.Answered());
    QCOMPARE(no.Text(), QString("Do you want to save before exit ?"));
}

// Makes the application object and runs the slots. The moc include after it is needed because a
// class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(tst_fMain_commands)
#include "tst_fMain_commands.moc"
