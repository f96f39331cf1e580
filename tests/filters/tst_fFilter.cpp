// The filter browser through the real main window: its rows, its button states, Preview,
// Apply and Close against the undo history, colour picking, the wheel, and every entry
// against its pixmoor-cli step.
#include "app/fMain.h"
#include "app/mColors.h"
#include "app/mDocumentFile.h"
#include "app/mINI.h"
#include "filters/fFilter.h"
#include "filters/mRandom.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "view/mDevicePixels.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cstring>
#include <random>

namespace {

// Small enough for the before canvas to show the picture unscaled, which PressOnBefore relies on.
// The points picked in the tests, up to x 20 and y 9, must stay inside these bounds.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

// Takes a deep copy of the raw pixel bytes, so a result saved before an action stays as it was
// when the picture changes later. Width and height are not part of it.
QByteArray Cells(const cDIB& d) {
    return QByteArray(reinterpret_cast<const char*>(d.lpBits()), int(d.Size()));
}

// The shared random sequence back at its start, where a fresh pixmoor-cli finds it. The
// sequence runs through all 2^32 states, and the low k bits of the state repeat every 2^k
// draws, so the number of draws made so far is found bit by bit; 2^32 minus that many more
// draws come round to the start.
void RewindRandom() {
    // Bit k of the count is settled once the lower bits are known. After 5 draws: k = 0 differs
    // from the start, so drawn becomes 1; k = 1 compares two bits and agrees, since 5 and 1 are
    // equal modulo 4; k = 2 compares three bits and differs, so drawn becomes 5; the higher bits
    // then all agree.
    const std::uint32_t now = mRandom::State();
    std::uint64_t drawn = 0;
    for (int k = 0; k < 32; ++k) {
        const std::uint32_t mask = k == 31 ? 0xFFFFFFFFu : (2u << k) - 1;
        if ((mRandom::Advance(mRandom::kStart, drawn) & mask) != (now & mask))
            drawn |= std::uint64_t{1} << k;
    }
    // The subtraction needs 64 bits because 2^32 does not fit in 32. With nothing drawn yet, this
    // takes one whole cycle and ends where it began.
    mRandom::Take((std::uint64_t{1} << 32) - drawn);
    // A failure here returns from this helper alone: the test is marked as failed, but its caller
    // carries on.
    QCOMPARE(mRandom::State(), mRandom::kStart);
}

// A main window with a random true-colour picture opened from a BMP file.
class cMain {
  public:
    // ColorsItem: a Colors menu item the file's picture was reduced with before it was saved.
    explicit cMain(cWindowFixture& Fixture, int ColorsItem = -1, QSize Size = {kWidth, kHeight})
        : Main(Fixture.NewWindow()) {
        // Builds the picture in a separate document and sends it through a file, so that the
        // window loads it by its normal open path and pixmoor-cli can later read the very same
        // input.
        cDocument doc;
        // The fixed seed gives the same picture on each run, so a failing comparison can be
        // repeated.
        std::mt19937 rng(20261222);
        doc.DIB.Create(Size.width(), Size.height());
        for (int y = 0; y < Size.height(); ++y)
            for (int x = 0; x < Size.width(); ++x) doc.DIB.Row(y)[x] = rng() & 0x00FFFFFF;
        doc.DIBbpp = 24;
        // The default of -1 skips the reduction and leaves a 24-bit file; a Colors item such as
        // kGreys256 makes the window open at a palette depth instead.
        if (ColorsItem >= 0) mColors::Run(doc, ColorsItem, nullptr);
        std::string error;
        Input = Dir.filePath(QStringLiteral("in.bmp"));
        // Saving and opening report through Saved and Opened instead of failing here, so each test
        // has to check Opened before it uses the window.
        Saved = mDocumentFile::Save(doc, Input.toStdString(), 90, error);
        // A shown window takes the first undo snapshot as soon as the file is open.
        Opened = Saved && Main.OpenFile(Input);
        // The baseline is read back from the window, not from doc, so later comparisons start from
        // what was really loaded.
        Original = Cells(Main.Document().DIB);
    }
    // Holds in.bmp and, in the command line test, out.bmp; the directory and its files go when
    // this object does.
    QTemporaryDir Dir;
    QString Input;
    // A reference to a window made by the fixture. It is not destroyed with this object; cleanup()
    // has the fixture close it after the test function has returned.
    fMain& Main;
    QByteArray Original;
    bool Saved = false;
    bool Opened = false;

    bool CanUndo() { return Main.History().CanUndo(); }
};

// Works as a colour pick only while Pick color is checked: the left button then sets the From
// swatch and the right button the To swatch, where the filter has one.
void PressOnBefore(fFilter& dlg, Qt::MouseButton button, QPoint imagePoint) {
    // The picture is smaller than the canvas and fitted at 1:1, so image pixels are window
    // pixels of the image window.
    QTest::mousePress(dlg.iBfrCanvas->ImageWindow(), button, Qt::NoModifier, imagePoint);
    QTest::mouseRelease(dlg.iBfrCanvas->ImageWindow(), button, Qt::NoModifier, imagePoint);
}

// Expects red in the lowest byte, as GetPixel returns it: 0x001EC80A gives red 10, green 200, blue
// 30. The cells read through Row have red in the high byte instead and must not be passed here.
QColor Colour(std::uint32_t colorRef) {
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// The dialog shows a chosen colour as the label's background, so the palette is where a test can
// read it back.
QColor Swatch(const fFilter& dlg, int i) {
    return dlg.lblColor[i]->palette().color(QPalette::Window);
}

// Writes a colour the way the step arguments take it, red first: 0x001EC80A becomes "#0AC81E".
QString ColourText(std::uint32_t colorRef) {
    return Colour(colorRef).name().toUpper();
}

// A delta of 120 is one notch of an ordinary wheel, positive away from the user. The event is
// delivered before this returns, so the caller can read the new value at once.
void Wheel(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// One expected parameter row: its label, the range of its scroll bar and the value it starts with.
struct sRow {
    const char* name;
    int min, max, value;
};

// The arg of an action counts for two kinds: the list index for Select and the value of the first
// scroll bar for Change. The others ignore it.
enum eAction { Select, Change, Pick, PreviewIt, ApplyIt, CloseIt, UndoIt };
struct sAction {
    eAction what;
    int arg;
};

} // namespace

// Lets the two list types travel through the test tables, which keep their cells as QVariant. The
// macro has to stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(QList<sRow>)
Q_DECLARE_METATYPE(QList<sAction>)

class tst_fFilter : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs these slots by name: a slot ending in _data fills the table for the slot
    // without that ending, and init() and cleanup() run around each row, so each row gets a new
    // window and no stored settings.
    void initTestCase();
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void states_data();
    void states();
    void previewThenCloseLeavesNoUndoStep();
    void escapeClosesWithTheFocusOnTheBeforePicture();
    void applyKeptOpenRecordsOneStep();
    void resetValuesAfterPreview();
    void afterBoxCoalescesABurst();
    void afterBoxIsInDevicePixels();
    void picking_data();
    void picking();
    void chooserOnASwatch_data();
    void chooserOnASwatch();
    void settingsComeBack();
    void wheelStaysInTheRange();
    void zoomStopsAtTen();
    void undoToAPaletteDepthDisablesTheControls();
    void entriesAgainstTheCommandLine_data();
    void entriesAgainstTheCommandLine();
    void openedByTheWindowsCommands_data();
    void openedByTheWindowsCommands();

  private:
    // Shared by all tests, so whatever one leaves behind in it is undone by init() and cleanup(),
    // not by a new fixture.
    cWindowFixture m_fixture;
};

void tst_fFilter::initTestCase() {
    // If the set-up fails here, Qt Test runs none of the test functions.
    QVERIFY(m_fixture.SetUp());
}

// Every test starts from a first run: the dialog writes its boxes when it closes.
void tst_fFilter::init() {
    // The result is ignored on purpose: before the first dialog has closed there may be no file to
    // remove.
    QFile::remove(m_fixture.Ini());
}

void tst_fFilter::cleanup() {
    // Runs after a failed test too. The dialogs are locals of the test functions, so they are
    // already destroyed when the window they refer to is closed.
    m_fixture.Close();
}

// Each identifier's rows: names, ranges, initial values, their tops, and the colour selection.
void tst_fFilter::rows_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<sRow>>("rows");
    QTest::addColumn<int>("colours"); // 0 none, 1 From and To, 2 From only
    // Shared by Blur, Sharpen and Soften, whose single row is the same.
    const QList<sRow> level25 = {{"Level", 1, 25, 1}};
    QTest::newRow("0") << 0 << "<None>" << QList<sRow>{} << 0;
    QTest::newRow("1") << 1 << "Blur" << level25 << 0;
    QTest::newRow("2") << 2 << "Brightness" << QList<sRow>{{"Level", -255, 255, 0}} << 0;
    // One of the few entries whose rows do not start at their minimum or at zero: saturation
    // starts in the middle and luminosity at the top.
    QTest::newRow("3") << 3 << "Colorize"
                       << QList<sRow>{{"Hue", 0, 100, 0},
                                      {"Saturation", 0, 100, 50},
                                      {"Luminosity", 0, 100, 100}}
                       << 0;
    QTest::newRow("4") << 4 << "Contour" << QList<sRow>{} << 0;
    QTest::newRow("5") << 5 << "Contrast" << QList<sRow>{{"Level", -100, 250, 0}} << 0;
    QTest::newRow("6") << 6 << "Despeckle" << QList<sRow>{} << 0;
    QTest::newRow("7") << 7 << "Despeckle more" << QList<sRow>{} << 0;
    QTest::newRow("8") << 8 << "Diffuse"
                       << QList<sRow>{{"Horizontal factor", 0, 100, 0},
                                      {"Vertical factor", 0, 100, 0},
                                      {"Step", 1, 10, 1}}
                       << 0;
    QTest::newRow("9") << 9 << "Dilate" << QList<sRow>{} << 0;
    QTest::newRow("10") << 10 << "Emboss" << QList<sRow>{{"Level", 0, 200, 0}} << 0;
    QTest::newRow("11") << 11 << "Erode" << QList<sRow>{} << 0;
    QTest::newRow("12") << 12 << "Greys" << QList<sRow>{} << 0;
    QTest::newRow("13") << 13 << "Negative" << QList<sRow>{} << 0;
    QTest::newRow("14") << 14 << "Noise" << QList<sRow>{{"Amount", 0, 200, 0}, {"Step", 1, 10, 1}}
                        << 0;
    QTest::newRow("15") << 15 << "Outline"
                        << QList<sRow>{{"Level", -100, 100, 0}, {"Shift", -50, 50, 0}} << 0;
    QTest::newRow("16") << 16 << "Pixelaze" << QList<sRow>{{"Pixel size", 1, 25, 1}} << 0;
    QTest::newRow("17") << 17 << "Relieve" << QList<sRow>{{"Level", 1, 100, 1}} << 0;
    QTest::newRow("18") << 18 << "Replace HS"
                        << QList<sRow>{{"Extent", 0, 255, 0},
                                       {"H Tolerance", 0, 100, 0},
                                       {"S Tolerance", 0, 100, 0}}
                        << 1;
    QTest::newRow("19") << 19 << "Replace L"
                        << QList<sRow>{{"Extent", 0, 255, 0}, {"L Tolerance", 0, 100, 0}} << 1;
    QTest::newRow("20") << 20 << "RGB levels"
                        << QList<sRow>{{"Red", -255, 255, 0},
                                       {"Green", -255, 255, 0},
                                       {"Blue", -255, 255, 0}}
                        << 0;
    QTest::newRow("21") << 21 << "Salt'n pepper removal" << QList<sRow>{{"Threshold", 0, 255, 0}}
                        << 0;
    QTest::newRow("22") << 22 << "Saturation" << QList<sRow>{{"Level", -100, 250, 0}} << 0;
    QTest::newRow("23") << 23 << "Scanlines"
                        << QList<sRow>{{"Black point", 0, 100, 0}, {"White point", 0, 100, 0}} << 0;
    QTest::newRow("24") << 24 << "Sepia" << QList<sRow>{} << 0;
    QTest::newRow("25") << 25 << "Sharpen" << level25 << 0;
    // Shift replaces no colour by another, so it has a From swatch alone; its To swatch is present
    // but must be disabled.
    QTest::newRow("26") << 26 << "Shift"
                        << QList<sRow>{{"Amount", -255, 255, 0}, {"Extent", 0, 255, 0}} << 2;
    QTest::newRow("27") << 27 << "Soften" << level25 << 0;
}

void tst_fFilter::rows() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QList<sRow>, rows);
    QFETCH(int, colours);
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    // Initialize() selects the entry and fills the rows. The dialog is shown afterwards because
    // isVisible() is false for every child of a hidden window.
    dlg.Initialize(id);
    dlg.show();
    QCOMPARE(dlg.cbFilter->count(), 28);
    QCOMPARE(dlg.cbFilter->currentIndex(), id);
    QCOMPARE(dlg.cbFilter->currentText(), text);
    QCOMPARE(dlg.FilterID(), id);
    QVERIFY(dlg.fraParams->isVisible());
    // Indexed by the number of rows, then by the row. Rows are 22 pixels apart and the group is
    // placed around the middle: one row sits at 42, two at 29 and 51, three at 20, 42 and 64. The
    // empty first list is never read, since the loop skips unused rows first.
    const QList<QList<int>> tops = {{}, {42}, {29, 51}, {20, 42, 64}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dlg.fraParam[i]->isVisible(), i < rows.size());
        if (i >= rows.size()) continue;
        QCOMPARE(dlg.lblParamName[i]->text(), QString::fromUtf8(rows[i].name));
        QCOMPARE(dlg.sbParam[i]->minimum(), rows[i].min);
        QCOMPARE(dlg.sbParam[i]->maximum(), rows[i].max);
        QCOMPARE(dlg.sbParam[i]->value(), rows[i].value);
        QCOMPARE(dlg.lblParamValue[i]->text(), QString::number(rows[i].value));
        QCOMPARE(dlg.sbParam[i]->pageStep(), 5);
        QCOMPARE(dlg.fraParam[i]->y(), tops[rows.size()][i]);
    }
    QCOMPARE(dlg.fraColorSelection->isVisible(), colours != 0);
    if (colours) {
        QVERIFY(dlg.lblColor[0]->isEnabled());
        // The To swatch and its caption must agree with each other: both enabled for a replacing
        // filter, both disabled when the filter has a From colour alone.
        QCOMPARE(dlg.lblColor[1]->isEnabled(), colours == 1);
        QCOMPARE(dlg.lblColorT[1]->isEnabled(), colours == 1);
    }
    // Choosing a filter is enough to allow Preview, but Apply has to wait until a preview has been
    // made.
    QCOMPARE(dlg.cmdPreview->isEnabled(), id > 0);
    QVERIFY(!dlg.cmdApply->isEnabled());
    // Without a filter, or before any change, the after box shows the scaled before image.
    if (id == 0 || id == 21) {
        // The expected picture is scaled by the same call into a bitmap of the same size, so any
        // difference comes from a filter having run, not from the scaling.
        cDIB scaled;
        scaled.Create(dlg.DIBAfter().Width(), dlg.DIBAfter().Height());
        scaled.LoadDIBBlt(dlg.iBfrCanvas->DIB());
        QCOMPARE(Cells(dlg.DIBAfter()), Cells(scaled));
    }
}

// The button states after each action: No filter (neither), Filter chosen (Preview),
// Previewed (Apply), Closed (the dialog gone).
void tst_fFilter::states_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("noClose");
    QTest::addColumn<QList<sAction>>("actions");
    // The letter at position n is the state after action n, so the string must be as long as the
    // action list. Applying closes the dialog unless noClose is set.
    QTest::addColumn<QString>("states"); // per action: N, F, P or C
    // Selects the entry that is already current first, which must leave the state at no filter.
    QTest::newRow("none, then an entry")
        << 0 << false << QList<sAction>{{Select, 0}, {Select, 13}, {Select, 0}} << "NFN";
    QTest::newRow("preview, change, preview, apply")
        << 2 << false << QList<sAction>{{PreviewIt, 0}, {Change, 7}, {PreviewIt, 0}, {ApplyIt, 0}}
        << "PFPC";
    QTest::newRow("colour change after preview")
        << 18 << false << QList<sAction>{{PreviewIt, 0}, {Pick, 0}, {CloseIt, 0}} << "PFC";
    // Traced: the change gives F, the preview P; Apply stays open and returns to F because the
    // result is now the picture to filter; the second preview gives P again, Undo drops it to F,
    // and Close ends with C.
    QTest::newRow("apply kept open, undo")
        << 10 << true << QList<sAction>{{Change, 50},   {PreviewIt, 0}, {ApplyIt, 0},
                                        {PreviewIt, 0}, {UndoIt, 0},    {CloseIt, 0}}
        << "FPFPFC";
    QTest::newRow("select in previewed")
        << 13 << false << QList<sAction>{{PreviewIt, 0}, {Select, 12}, {Select, 0}} << "PFN";
}

void tst_fFilter::states() {
    QFETCH(int, id);
    QFETCH(bool, noClose);
    QFETCH(QList<sAction>, actions);
    QFETCH(QString, states);
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(id);
    dlg.chkNoClose->setChecked(noClose);
    // Set explicitly because the Pick action depends on it; without pick mode a press on the
    // before picture would not change the colour.
    dlg.chkPickColor->setChecked(true);
    dlg.show();
    for (int n = 0; n < actions.size(); ++n) {
        const sAction a = actions[n];
        switch (a.what) {
        case Select:
            dlg.cbFilter->setCurrentIndex(a.arg);
            break;
        case Change:
            dlg.sbParam[0]->setValue(a.arg);
            break;
        case Pick:
            PressOnBefore(dlg, Qt::LeftButton, QPoint(3, 4));
            break;
        case PreviewIt:
            dlg.cmdPreview->click();
            break;
        case ApplyIt:
            dlg.cmdApply->click();
            break;
        case CloseIt:
            dlg.cmdClose->click();
            break;
        case UndoIt:
            // Emits the toolbar's own signal instead of aiming a click at a button. Button 1 is
            // Undo and button 2 is Redo.
            emit dlg.Command->ButtonClick(1, 0, 0);
            break;
        }
        const QChar want = states[n];
        const QString at = QStringLiteral("after action %1").arg(n);
        // A closed dialog has no button states worth checking, so the visible check is all that is
        // made for this letter.
        if (want == QLatin1Char('C')) {
            QVERIFY2(!dlg.isVisible(), qPrintable(at));
            continue;
        }
        QVERIFY2(dlg.isVisible(), qPrintable(at));
        // Two comparisons cover three states: F allows Preview alone, P allows Apply alone, and N
        // matches neither letter, so both buttons must be disabled.
        QVERIFY2(dlg.cmdPreview->isEnabled() == (want == QLatin1Char('F')), qPrintable(at));
        QVERIFY2(dlg.cmdApply->isEnabled() == (want == QLatin1Char('P')), qPrintable(at));
    }
}

void tst_fFilter::previewThenCloseLeavesNoUndoStep() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    // The snapshot taken on opening is the starting point of the history and must not itself count
    // as something to undo.
    QVERIFY(!m.CanUndo());
    fFilter dlg(m.Main, &m.Main);
    QVERIFY(!dlg.Previewing());
    dlg.Initialize(13);
    dlg.show();
    dlg.cmdPreview->click();
    QVERIFY(Cells(m.Main.Document().DIB) != m.Original);
    // The preview has changed the main picture, yet it must not enter the history before Apply.
    QVERIFY(!m.CanUndo());
    // A change leaves the preview on the main image; closing still takes it back.
    dlg.cbFilter->setCurrentIndex(12);
    dlg.cmdClose->click();
    QCOMPARE(Cells(m.Main.Document().DIB), m.Original);
    QVERIFY(!m.CanUndo());
}

// Escape closes the browser as Close does (a preview put back) wherever the focus is, the
// before picture too.
void tst_fFilter::escapeClosesWithTheFocusOnTheBeforePicture() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(13);
    dlg.show();
    // The dialog has to be on screen and active before the picture can take the focus, and window
    // systems grant that with a delay; hence the waiting here and at the focus check.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.cmdPreview->click();
    QVERIFY(Cells(m.Main.Document().DIB) != m.Original);
    QWidget* before = dlg.iBfrCanvas->ImageWindow();
    QApplication::setActiveWindow(&dlg);
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    // The key goes to the inner image window, not to the dialog, so this fails if the canvas keeps
    // Escape to itself.
    QTest::keyClick(before, Qt::Key_Escape);
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(Cells(m.Main.Document().DIB), m.Original);
}

void tst_fFilter::applyKeptOpenRecordsOneStep() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(1);
    dlg.chkNoClose->setChecked(true);
    dlg.show();
    dlg.sbParam[0]->setValue(5);
    dlg.cmdPreview->click();
    const QByteArray previewed = Cells(m.Main.Document().DIB);
    dlg.cmdApply->click();
    QVERIFY(dlg.isVisible());
    QVERIFY(m.CanUndo());
    // After Apply the before canvas must hold the filtered picture, because it is what the next
    // preview starts from.
    QCOMPARE(Cells(dlg.iBfrCanvas->DIB()), previewed);
    QCOMPARE(dlg.sbParam[0]->value(), 5);
    // A further preview filters the result again.
    dlg.cmdPreview->click();
    QVERIFY(Cells(m.Main.Document().DIB) != previewed);
    dlg.cmdClose->click();
    // Closing takes back only the second, unapplied preview; the applied first one stays.
    QCOMPARE(Cells(m.Main.Document().DIB), previewed);
    // A single Undo must reach the opened picture and leave nothing further to undo, which proves
    // that neither preview added a step of its own.
    m.Main.Undo();
    QCOMPARE(Cells(m.Main.Document().DIB), m.Original);
    QVERIFY(!m.CanUndo());
}

void tst_fFilter::resetValuesAfterPreview() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(20);
    // With this box checked a preview is followed by the rows returning to their initial values,
    // which are 0 for all three here.
    dlg.chkResetValues->setChecked(true);
    dlg.show();
    dlg.sbParam[0]->setValue(-30);
    dlg.sbParam[2]->setValue(40);
    dlg.cmdPreview->click();
    const QByteArray previewed = Cells(m.Main.Document().DIB);
    QVERIFY(previewed != m.Original);
    // The return to 0 must not be taken for a change by the user: that would put the state back to
    // filter chosen and disable Apply.
    for (int i = 0; i < 3; ++i) QCOMPARE(dlg.sbParam[i]->value(), 0);
    QVERIFY(dlg.cmdApply->isEnabled());
    dlg.cmdApply->click();
    QVERIFY(!dlg.isVisible());
    // Apply must keep the picture made with -30 and 40. Filtering again with the values now shown,
    // all 0, would lose it.
    QCOMPARE(Cells(m.Main.Document().DIB), previewed);
    QVERIFY(m.CanUndo());
}

// A burst of changes, as a dragged scroll bar gives, is recomputed once, with the last values.
void tst_fFilter::afterBoxCoalescesABurst() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(2);
    dlg.show();
    QSignalSpy spy(&dlg, &fFilter::AfterUpdated);
    // Each value differs from the one before, so each call is a real change, and the event loop
    // does not run in between.
    for (int v = 1; v <= 40; ++v) dlg.sbParam[0]->setValue(v);
    // The number beside the scroll bar follows at once; only the picture is put off.
    QCOMPARE(dlg.lblParamValue[0]->text(), QStringLiteral("40"));
    QVERIFY(spy.wait());
    QCOMPARE(spy.count(), 1);
    cDocument want;
    // Repeats what the after box does: scale the before picture first, then filter the small copy.
    // Brightness 40 is the same shift of 40 on red, green and blue.
    want.DIB.Create(dlg.DIBAfter().Width(), dlg.DIBAfter().Height());
    want.DIB.LoadDIBBlt(dlg.iBfrCanvas->DIB());
    QVERIFY(mSteps::RunStep(want, "ShiftRGB=40,40,40", nullptr));
    QCOMPARE(Cells(dlg.DIBAfter()), Cells(want.DIB));
    // Gives a second, late update the chance to arrive before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

// CTest runs this at QT_SCALE_FACTOR 2 too: the after picture fills the box's device pixels,
// each of its pixels on one of them, so it is as sharp as the screen.
void tst_fFilter::afterBoxIsInDevicePixels() {
    // Large enough to fill the after box; its 4:3 shape makes the width the limiting side.
    cMain m(m_fixture, -1, QSize(400, 300));
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    // Without a filter the box shows the plainly scaled picture, so the comparison tests nothing
    // but the drawing.
    dlg.Initialize(0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.FlushAfter();
    const double ratio = dlg.devicePixelRatioF();
    const QRect inner = dlg.iAft->contentsRect(), at = dlg.AfterRect();
    const cDIB& after = dlg.DIBAfter();
    QCOMPARE(QSize(after.Width(), after.Height()), at.size());
    QCOMPARE(at.width(), mDevicePixels::ToDevice(inner.width(), ratio)); // 4:3 in a square
    const QImage shot = dlg.iAft->grab(inner).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.width(), at.width());
    // The screen counts rows from the top and the bitmap from the bottom, so screen row 0 is
    // compared with Row(Height() - 1). The mask drops the top byte, which holds no colour.
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            QCOMPARE(shot.pixel(at.x() + x, at.y() + y) & 0xFFFFFF,
                     after.Row(after.Height() - 1 - y)[x] & 0xFFFFFF);
}

void tst_fFilter::picking_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("fromSet");
    QTest::addColumn<bool>("toSet"); // to the picked colour
    QTest::newRow("Replace HS left") << 18 << false << int(Qt::LeftButton) << true << false;
    QTest::newRow("Replace HS right") << 18 << false << int(Qt::RightButton) << false << true;
    QTest::newRow("Replace HS left, locked") << 18 << true << int(Qt::LeftButton) << true << true;
    QTest::newRow("Replace L left, locked") << 19 << true << int(Qt::LeftButton) << true << true;
    // Shift has no To colour, so the right button sets nothing here, and in the next row the lock
    // has no second swatch to copy the pick to.
    QTest::newRow("Shift right") << 26 << false << int(Qt::RightButton) << false << false;
    QTest::newRow("Shift left, locked") << 26 << true << int(Qt::LeftButton) << true << false;
}

void tst_fFilter::picking() {
    QFETCH(int, id);
    QFETCH(bool, lock);
    QFETCH(int, button);
    QFETCH(bool, fromSet);
    QFETCH(bool, toSet);
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(id);
    dlg.chkFit->setChecked(true);
    dlg.chkPickColor->setChecked(true);
    dlg.chkLock->setChecked(lock);
    dlg.show();
    // Mode 2 is colour picking; with the Pick color box unchecked the canvas is in mode 0.
    QCOMPARE(dlg.iBfrCanvas->WorkMode(), 2);
    // Finishes the update still due from opening, so the signal awaited further down can only come
    // from the press.
    dlg.FlushAfter();
    QSignalSpy spy(&dlg, &fFilter::AfterUpdated);
    const QPoint at(11, 7);
    const QColor picked = Colour(dlg.iBfrCanvas->DIB().GetPixel(at.x(), at.y()));
    // The swatches start black, so picking a black pixel could not be told from picking nothing.
    QVERIFY(picked != QColor(Qt::black));
    PressOnBefore(dlg, Qt::MouseButton(button), at);
    QCOMPARE(Swatch(dlg, 0), fromSet ? picked : QColor(Qt::black));
    QCOMPARE(Swatch(dlg, 1), toSet ? picked : QColor(Qt::black));
    // The after box is refreshed in every case, also when nothing could be picked.
    QVERIFY(spy.wait());
    // Holds for the right button on Shift as well: a press that sets no colour still leaves the
    // filter ready to preview.
    QCOMPARE(dlg.State().State(), cFilterBrowserState::eState::FilterChosen);
}

void tst_fFilter::chooserOnASwatch_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

// A click on a swatch opens the colour chooser at its colour; a chosen colour is taken, a
// cancelled chooser leaves the swatch; the after box is refreshed either way.
void tst_fFilter::chooserOnASwatch() {
    QFETCH(bool, accept);
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(19);
    dlg.show();
    dlg.FlushAfter();
    QSignalSpy spy(&dlg, &fFilter::AfterUpdated);
    const QColor chosen(10, 200, 30);
    QColor shownAt;
    // Has to be in place before the click, because the chooser is modal and the click does not
    // return until it has been closed.
    cModalAnswer answer([&](QWidget* w) {
        auto* chooser = qobject_cast<QColorDialog*>(w);
        if (!chooser) return false;
        shownAt = chooser->currentColor();
        // The new colour is set even when the chooser is about to be cancelled, so the test shows
        // that a cancelled chooser's colour is not taken.
        chooser->setCurrentColor(chosen);
        if (accept)
            chooser->accept();
        else
            chooser->reject();
        return true;
    });
    QTest::mouseClick(dlg.lblColor[1], Qt::LeftButton);
    QVERIFY(answer.Answered());
    QCOMPARE(shownAt, QColor(Qt::black));
    QCOMPARE(Swatch(dlg, 1), accept ? chosen : QColor(Qt::black));
    QCOMPARE(Swatch(dlg, 0), QColor(Qt::black));
    QVERIFY(spy.wait());
}

// A first run checks Fit and Pick color and leaves the other two; what the user leaves comes
// back at the next opening, with the place of the dialog.
void tst_fFilter::settingsComeBack() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    {
        fFilter dlg(m.Main, &m.Main);
        dlg.Initialize(0);
        dlg.show();
        QVERIFY(dlg.chkFit->isChecked());
        QVERIFY(dlg.chkPickColor->isChecked());
        QVERIFY(!dlg.chkResetValues->isChecked());
        QVERIFY(!dlg.chkNoClose->isChecked());
        QVERIFY(dlg.iBfrCanvas->FitMode());
        QCOMPARE(dlg.iBfrCanvas->WorkMode(), 2);
        // While the picture is fitted its scale follows the canvas, so the zoom button must be
        // disabled.
        QVERIFY(!dlg.cmdZoomIn->isEnabled());
        // All four boxes are turned away from their first-run values, so that a box which is not
        // stored or not read back shows up below.
        dlg.chkFit->setChecked(false);
        dlg.chkPickColor->setChecked(false);
        dlg.chkResetValues->setChecked(true);
        dlg.chkNoClose->setChecked(true);
        dlg.move(40, 30);
        // Closing is what writes the boxes and the place; the second dialog must find them with
        // nothing but Initialize().
        dlg.cmdClose->click();
    }
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(0);
    QVERIFY(!dlg.chkFit->isChecked());
    QVERIFY(!dlg.chkPickColor->isChecked());
    QVERIFY(dlg.chkResetValues->isChecked());
    QVERIFY(dlg.chkNoClose->isChecked());
    QVERIFY(!dlg.iBfrCanvas->FitMode());
    QCOMPARE(dlg.iBfrCanvas->WorkMode(), 0);
    QVERIFY(dlg.cmdZoomIn->isEnabled());
    QCOMPARE(dlg.pos(), QPoint(40, 30));

    // A hand-edited place far off every screen comes back on one.
    const std::string ini = m_fixture.Path(QStringLiteral("Pixmoor.ini")).toStdString();
    // About 3e38 still fits in a float but lies far beyond the range of an int, so the place has
    // to be limited before it is used as a window position.
    mINI::WriteINI(ini, "Forms", "FilterLeft", "3e38");
    mINI::WriteINI(ini, "Forms", "FilterTop", "-3e38");
    fFilter far(m.Main, &m.Main);
    far.Initialize(0);
    QVERIFY(far.screen()->availableGeometry().intersects(far.geometry()));
}

void tst_fFilter::wheelStaysInTheRange() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(8);
    dlg.show();
    QScrollBar* step = dlg.sbParam[2];
    // Starting at the upper end makes the first turns ineffective, which has to mean no
    // recomputation either.
    step->setValue(step->maximum());
    dlg.FlushAfter();
    QSignalSpy spy(&dlg, &fFilter::AfterUpdated);
    // Turning the wheel over the frame around a row must act like turning it over the scroll bar
    // itself.
    Wheel(dlg.fraParam[2], 120);
    Wheel(step, 120);
    QCOMPARE(step->value(), 10);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    Wheel(dlg.fraParam[2], -120);
    QCOMPARE(step->value(), 9);
    // A fine wheel adds up to whole notches.
    Wheel(step, -60);
    QCOMPARE(step->value(), 9);
    Wheel(step, -60);
    QCOMPARE(step->value(), 8);
    QCOMPARE(dlg.lblParamValue[2]->text(), QStringLiteral("8"));
    QVERIFY(spy.wait());
}

void tst_fFilter::zoomStopsAtTen() {
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(0);
    // The zoom buttons work only while the picture is not fitted.
    dlg.chkFit->setChecked(false);
    dlg.show();
    QVERIFY(dlg.cmdZoomIn->isEnabled());
    // The zoom runs from 1 to 10, so twelve clicks go past the limit from any starting zoom, and
    // twelve back go past 1.
    for (int i = 0; i < 12; ++i) dlg.cmdZoomIn->click();
    QCOMPARE(dlg.iBfrCanvas->Zoom(), 10);
    for (int i = 0; i < 12; ++i) dlg.cmdZoomOut->click();
    QCOMPARE(dlg.iBfrCanvas->Zoom(), 1);
    dlg.chkFit->setChecked(true);
    QVERIFY(!dlg.cmdZoomIn->isEnabled());
    QVERIFY(dlg.iBfrCanvas->FitMode());
}

// The dialog's own Undo and Redo move the main window's history; below 9 bits every control
// but the toolbar and the three buttons is disabled, and nothing can be previewed.
void tst_fFilter::undoToAPaletteDepthDisablesTheControls() {
    // Reduced to 256 greys before saving, so the file opens at 8 bits. The TrueColor command then
    // adds the one undo step that leads back to that depth.
    cMain m(m_fixture, mColors::kGreys256);
    QVERIFY(m.Opened);
    QCOMPARE(m.Main.DIBbpp(), 8);
    m.Main.Action("TrueColor")->trigger();
    QCOMPARE(m.Main.DIBbpp(), 24);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(26);
    dlg.show();
    QVERIFY(dlg.Command->IsButtonEnabled(1));
    QVERIFY(!dlg.Command->IsButtonEnabled(2));
    emit dlg.Command->ButtonClick(1, 0, 0);
    // The dialog's toolbar acts on the main window's document, so its depth falls under the open
    // dialog, which must then lock its controls.
    QCOMPARE(m.Main.DIBbpp(), 8);
    QVERIFY(!dlg.Command->IsButtonEnabled(1));
    QVERIFY(dlg.Command->IsButtonEnabled(2));
    for (QWidget* w :
         std::initializer_list<QWidget*>{dlg.cbFilter, dlg.sbParam[0], dlg.chkFit, dlg.cmdZoomIn,
                                         dlg.iBfrCanvas, dlg.lblColor[0], dlg.chkResetValues})
        QVERIFY(!w->isEnabled());
    QVERIFY(!dlg.cmdPreview->isEnabled());
    QVERIFY(!dlg.cmdApply->isEnabled());
    QVERIFY(dlg.cmdClose->isEnabled());
    QVERIFY(dlg.Command->isEnabled());
    emit dlg.Command->ButtonClick(2, 0, 0);
    QCOMPARE(m.Main.DIBbpp(), 24);
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.cbFilter, dlg.sbParam[0], dlg.chkFit,
                                                      dlg.iBfrCanvas, dlg.lblColor[0]})
        QVERIFY(w->isEnabled());
    // Shift has no To colour, whatever the depth did.
    QVERIFY(!dlg.lblColor[1]->isEnabled());
    QVERIFY(dlg.cmdPreview->isEnabled());
    // The before canvas must have been loaded again after the Redo instead of keeping the 8-bit
    // picture.
    QCOMPARE(Cells(dlg.iBfrCanvas->DIB()), Cells(m.Main.Document().DIB));
}

// Each entry at two settings, applied on the main image, gives the pixels of pixmoor-cli
// running the step with the translated arguments, written out here by hand. Colours are
// picked from the before canvas; %1 and %2 stand for them in the step.
void tst_fFilter::entriesAgainstTheCommandLine_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("step");
    const auto row = [](int id, QList<int> values, const char* step) {
        // The step is part of the row's name, so the two settings of one entry can be told apart
        // in the test output.
        QTest::addRow("%d %s", id, step) << id << values << QString::fromUtf8(step);
    };
    // The level 1 to 25 is passed on as 75 plus the level: 1 gives 76 and 25 gives 100. Sharpen
    // and Soften do the same, so Soften at 18 is 93.
    row(1, {1}, "Blur=76");
    row(1, {25}, "Blur=100");
    row(2, {-255}, "ShiftRGB=-255,-255,-255");
    row(2, {37}, "ShiftRGB=37,37,37");
    // The hue goes from percent to sixths of the circle, here with 6 taken off: 90 is 5.4, so
    // -0.6, and 100 is 6, so 0. Saturation and luminosity are divided by 100.
    row(3, {90, 33, 7}, "Colorize=-0.6,0.33,0.07");
    row(3, {100, 50, 100}, "Colorize=0,0.5,1");
    row(4, {}, "Contour");
    row(5, {-100}, "Contrast=-100");
    row(5, {250}, "Contrast=250");
    row(6, {}, "Despeckle");
    row(7, {}, "DespeckleMore");
    row(8, {0, 0, 1}, "Diffuse=0,0,1");
    row(8, {7, 3, 2}, "Diffuse=7,3,2");
    row(9, {}, "RankFilterMaximum");
    row(10, {0}, "Emboss=0,1");
    row(10, {200}, "Emboss=200,1");
    row(11, {}, "RankFilterMinimum");
    row(12, {}, "Greys");
    row(13, {}, "Negative");
    row(14, {200, 1}, "Noise=200,1");
    row(14, {30, 3}, "Noise=30,3");
    row(15, {-100, 50}, "Outline=-100,50");
    row(15, {40, -7}, "Outline=40,-7");
    row(16, {1}, "Pixelize=1");
    row(16, {6}, "Pixelize=6");
    row(17, {1}, "Relieve=1");
    row(17, {100}, "Relieve=100");
    row(18, {255, 100, 100}, "ReplaceHS=%1,%2,255,100,100");
    row(18, {60, 20, 30}, "ReplaceHS=%1,%2,60,20,30");
    row(19, {255, 100}, "ReplaceL=%1,%2,255,100");
    row(19, {80, 10}, "ReplaceL=%1,%2,80,10");
    row(20, {-255, 0, 255}, "ShiftRGB=-255,0,255");
    row(20, {10, -20, 30}, "ShiftRGB=10,-20,30");
    // The threshold runs the other way in the step, as 255 minus the value: 0 gives 255 and 230
    // gives 25.
    row(21, {0}, "SaltAndPepperRemoval=255");
    row(21, {230}, "SaltAndPepperRemoval=25");
    row(22, {-100}, "Saturation=-100");
    row(22, {120}, "Saturation=120");
    row(23, {0, 0}, "Scanlines=0,0");
    row(23, {20, 70}, "Scanlines=20,70");
    // Sepia has no step of its own; it is Colorize with fixed arguments.
    row(24, {}, "Colorize=0.5,0.25,1");
    row(25, {1}, "Sharpen=76");
    row(25, {25}, "Sharpen=100");
    row(26, {-255, 255}, "Shift=%1,-255,255");
    row(26, {90, 40}, "Shift=%1,90,40");
    row(27, {1}, "Soften=76");
    row(27, {18}, "Soften=93");
}

void tst_fFilter::entriesAgainstTheCommandLine() {
    QFETCH(int, id);
    QFETCH(QList<int>, values);
    QFETCH(QString, step);
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    fFilter dlg(m.Main, &m.Main);
    dlg.Initialize(id);
    dlg.chkFit->setChecked(true);
    dlg.chkPickColor->setChecked(true);
    dlg.show();
    for (int i = 0; i < values.size(); ++i) dlg.sbParam[i]->setValue(values[i]);
    const QPoint from(5, 9), to(20, 3);
    // Both presses are made for every entry, but the colours are used only where the step has %1
    // or %2.
    PressOnBefore(dlg, Qt::LeftButton, from);
    PressOnBefore(dlg, Qt::RightButton, to);
    const cDIB& before = dlg.iBfrCanvas->DIB();
    // Tested for %2 first, because a step with %2 contains %1 as well and needs both colours
    // filled in at once.
    if (step.contains(QLatin1String("%2")))
        step = step.arg(ColourText(before.GetPixel(from.x(), from.y())),
                        ColourText(before.GetPixel(to.x(), to.y())));
    else if (step.contains(QLatin1String("%1")))
        step = step.arg(ColourText(before.GetPixel(from.x(), from.y())));
    // An update of the after box may itself draw random numbers, for Noise or Diffuse. It has to
    // finish before the sequence is rewound, or the preview would not start where pixmoor-cli
    // does.
    dlg.FlushAfter();
    RewindRandom();
    // The preview must come straight after the rewind, since it is what filters the main picture;
    // Apply then keeps that result.
    dlg.cmdPreview->click();
    dlg.cmdApply->click();

    const QString out = m.Dir.filePath(QStringLiteral("out.bmp"));
    const QString cli = qEnvironmentVariable("PIXMOOR_BIN") + QStringLiteral("/pixmoor-cli");
    QProcess p;
    // Reads the file the window opened, so both sides filter the same pixels.
    p.start(cli, {m.Input, step, QStringLiteral("-o"), out});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    cDocument expected;
    std::string error;
    QVERIFY(mDocumentFile::Open(expected, out.toStdString(), error));
    // The other side has been through a BMP file, as the window's picture had before filtering, so
    // the two are comparable byte for byte.
    QCOMPARE(Cells(m.Main.Document().DIB), Cells(expected.DIB));
}

// The Adjust items, the colour filters with an ellipsis and the quick bar's four buttons open
// the browser with their identifier; the browser's item and button with the last one chosen.
// Apply from there records one undo step.
void tst_fFilter::openedByTheWindowsCommands_data() {
    QTest::addColumn<QString>("action"); // the window's action, or "" for the button
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("id");
    QTest::newRow("Brightness") << "Brightness" << 0 << 2;
    QTest::newRow("Contrast") << "Contrast" << 0 << 5;
    QTest::newRow("Saturation") << "Saturation" << 0 << 22;
    QTest::newRow("Filter browser") << "FilterBrowser" << 0 << 13;
    QTest::newRow("Colorize") << "Colorize" << 0 << 3;
    QTest::newRow("Replace HS") << "ReplaceHS" << 0 << 18;
    QTest::newRow("Replace L") << "ReplaceL" << 0 << 19;
    QTest::newRow("Shift") << "Shift" << 0 << 26;
    // Numbers 17 to 20 are positions on the quick bar, used when no action is named.
    QTest::newRow("quick Brightness") << "" << 17 << 2;
    QTest::newRow("quick Contrast") << "" << 18 << 5;
    QTest::newRow("quick Saturation") << "" << 19 << 22;
    QTest::newRow("quick Filter browser") << "" << 20 << 13;
}

void tst_fFilter::openedByTheWindowsCommands() {
    QFETCH(QString, action);
    QFETCH(int, button);
    QFETCH(int, id);
    cMain m(m_fixture);
    QVERIFY(m.Opened);
    // Gives the filter browser commands a known last entry to open with. The other commands expect
    // different identifiers, so they must open with their own and not with this one.
    m.Main.SetLastFilterID(13);
    const int undoPos = m.Main.UndoPos();
    // Stays at -1 if no browser opens, which matches no expected identifier.
    int shown = -1;
    // Runs while the browser is open as a modal dialog. Apply also closes it, because init()
    // removed the settings and Keep-open is unchecked on a first run, so the command that opened
    // it can return.
    cModalAnswer answer([&](QWidget* w) {
        auto* dlg = qobject_cast<fFilter*>(w);
        if (!dlg) return false;
        shown = dlg->FilterID();
        dlg->cmdPreview->click();
        dlg->cmdApply->click();
        return true;
    });
    if (!action.isEmpty()) {
        QAction* item = m.Main.Action(action.toStdString());
        QVERIFY(item && item->isEnabled());
        item->trigger();
    } else {
        QVERIFY(m.Main.Quick().IsButtonEnabled(button));
        emit m.Main.Quick().ButtonClick(button, 0, 0);
    }
    QCOMPARE(shown, id);
    // Opening by a fixed command also changes which entry the browser starts with next time.
    QCOMPARE(m.Main.LastFilterID(), id);
    QCOMPARE(m.Main.UndoPos(), undoPos + 1);
    QVERIFY(m.CanUndo());
}

// The class is defined in this source file, so its moc output has to be included here, after the
// definition.
QTEST_MAIN(tst_fFilter)
#include "tst_fFilter.moc"
