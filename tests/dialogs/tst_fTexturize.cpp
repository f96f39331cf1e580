// The texturize dialog on the main window: previews computed from the backup, Cancel putting
// the picture back, Apply with the dialog kept open, the turned tile, the enabling by depth
// and the folder fallbacks.
#include "app/fMain.h"
#include "app/mColors.h"
#include "app/mINI.h"
#include "app/mTexturize.h"
#include "dialogs/fTexturize.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// The source folder is compiled in, so the sample is found from whatever directory the test runs
// in.
const QString kSample = QStringLiteral(PIXMOOR_SOURCE_DIR "/resources/sample.jpg");

// The sizes are compared first, so memcmp only runs on pictures of equal width and height. All
// bytes count, including any that do not show as colour.
bool Same(const cDIB& a, const cDIB& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.lpBits(), b.lpBits(), std::size_t(a.Size())) == 0;
}

} // namespace

// Each test runs between init() and cleanup() and so gets a new main window with the sample
// picture open. Open() shows the dialog on that window and Choose() loads a texture into its
// preview box. Results are mostly checked by pressing the same tile into a copy of the original
// with mTexturize::Press and comparing the bits, while UndoPos shows whether a step was recorded.
class tst_fTexturize : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void WeightShowsAndResetsTheState();
    void PreviewStartsFromTheBackup();
    void CancelPutsThePictureBack_data();
    void CancelPutsThePictureBack();
    void ApplyKeptOpenRecordsOneStep();
    void TurningChangesTheTileFittingDoesNot();
    void UndoToPaletteDepthDisables();
    void MissingFolderFallsBack();
    void StoredIndexBeyondTheList();
    void MenuAndQuickButtonOpenIt();
    void StoredPlaceOffEveryScreen();

  private:
    fTexturize& Open();
    void Choose(const QString& name);

    cWindowFixture m_fixture;
    fMain* m_main = nullptr;
    std::unique_ptr<fTexturize> m_dialog;
};

void tst_fTexturize::initTestCase() {
    QVERIFY(m_fixture.SetUp());
}

void tst_fTexturize::init() {
    // Removed before the window is made, so that no folder, row or position stored by an earlier
    // test is picked up.
    QFile::remove(m_fixture.Ini());
    m_main = &m_fixture.NewWindow();
    QVERIFY(OpenWhole(*m_main, kSample));
}

void tst_fTexturize::cleanup() {
    // The dialog works on the main window, so it has to go before the window is closed.
    m_dialog.reset();
    m_fixture.Close();
    m_main = nullptr;
}

fTexturize& tst_fTexturize::Open() {
    // When a dialog already exists, the new one is built before the old one is deleted. A test
    // that wants stored values read back must therefore close the old dialog first, as
    // StoredIndexBeyondTheList does.
    m_dialog = std::make_unique<fTexturize>(*m_main, m_main);
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    // Activation takes the backup; the previews below fail without it.
    if (!QTest::qWaitForWindowActive(m_dialog.get())) qWarning("texturize dialog not active");
    return *m_dialog;
}

void tst_fTexturize::Choose(const QString& name) {
    const QList<QListWidgetItem*> items = m_dialog->Textures()->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_dialog->Textures()->setCurrentItem(items.front());
    // Selecting the item must have loaded the tile, which the tests then read from the preview
    // box.
    QVERIFY(m_dialog->Preview().DIB().hDIB());
}

void tst_fTexturize::WeightShowsAndResetsTheState() {
    fTexturize& d = Open();
    QCOMPARE(d.Folder(), QString::fromStdString(mTexturize::BundledFolder()));
    QVERIFY(d.Textures()->count() >= 8);
    // With no texture selected there is nothing to preview.
    QVERIFY(!d.PreviewButton()->isEnabled());
    Choose("brick.bmp");
    QVERIFY(d.PreviewButton()->isEnabled());
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    QVERIFY(d.ApplyButton()->isEnabled());
    // A change of weight makes the shown preview out of date, so Preview comes back on and Apply
    // goes off until it is computed again.
    d.Weight()->setValue(40);
    QCOMPARE(d.WeightValue()->text(), QString("40%"));
    QVERIFY(d.PreviewButton()->isEnabled());
    QVERIFY(!d.ApplyButton()->isEnabled());
}

void tst_fTexturize::PreviewStartsFromTheBackup() {
    cDIB original;
    QVERIFY(original.CopyFrom(m_main->Document().DIB));
    const int steps = m_main->UndoPos();
    fTexturize& d = Open();
    Choose("canvas.bmp");
    d.Weight()->setValue(60);
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    // The second preview at 30 must replace the first at 60. The expected picture is the original
    // pressed once at 30, so a preview built on top of the other would differ.
    d.Weight()->setValue(30);
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);

    cDIB expected;
    QVERIFY(expected.CopyFrom(original));
    QVERIFY(mTexturize::Press(expected, d.Preview().DIB(), 30, false, nullptr));
    QVERIFY(Same(m_main->Document().DIB, expected));
    // Previews change the picture without recording an undo step.
    QCOMPARE(m_main->UndoPos(), steps);
}

void tst_fTexturize::CancelPutsThePictureBack_data() {
    QTest::addColumn<int>("after");
    QTest::newRow("right after the preview") << 0;
    // The weight changed: Apply is off, but the preview still stands on the picture.
    QTest::newRow("after a change of weight") << 1;
    // Activation takes a backup; it must not take the preview for the original.
    QTest::newRow("after the dialog was active again") << 2;
}

void tst_fTexturize::CancelPutsThePictureBack() {
    QFETCH(int, after);
    cDIB original;
    QVERIFY(original.CopyFrom(m_main->Document().DIB));
    const int steps = m_main->UndoPos();
    fTexturize& d = Open();
    Choose("stone.bmp");
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    // Makes sure the preview altered the picture; otherwise the check after closing would prove
    // nothing.
    QVERIFY(!Same(m_main->Document().DIB, original));
    if (after == 1) d.Weight()->setValue(70);
    if (after == 2) {
        // Moving to the main window and back activates the dialog a second time while a preview
        // stands on the picture.
        QApplication::setActiveWindow(m_main);
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
    }
    QTest::mouseClick(d.CloseButton(), Qt::LeftButton);
    QVERIFY(Same(m_main->Document().DIB, original));
    QCOMPARE(m_main->UndoPos(), steps);
}

void tst_fTexturize::ApplyKeptOpenRecordsOneStep() {
    const int steps = m_main->UndoPos();
    fTexturize& d = Open();
    // With this box checked, Apply leaves the dialog open for another texture.
    d.NoClose()->setChecked(true);
    Choose("wood.bmp");
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    QTest::mouseClick(d.ApplyButton(), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(m_main->UndoPos(), steps + 1);
    // Button 1 of the dialog's own bar is undo, which the depth test below also relies on; after
    // Apply there is a step for it to take back.
    QVERIFY(d.Command().IsButtonEnabled(1));
    QVERIFY(d.PreviewButton()->isEnabled());

    // A further preview textures the textured picture.
    cDIB applied, expected;
    QVERIFY(applied.CopyFrom(m_main->Document().DIB));
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    QVERIFY(expected.CopyFrom(applied));
    // Starts from the applied picture and not from the original: Apply has moved the base on which
    // previews are computed.
    QVERIFY(mTexturize::Press(expected, d.Preview().DIB(), d.Weight()->value(), false, nullptr));
    QVERIFY(Same(m_main->Document().DIB, expected));
    QCOMPARE(m_main->UndoPos(), steps + 1);
}

void tst_fTexturize::TurningChangesTheTileFittingDoesNot() {
    cDIB original;
    QVERIFY(original.CopyFrom(m_main->Document().DIB));
    fTexturize& d = Open();
    Choose("brick.bmp");
    cDIB tile;
    QVERIFY(tile.CopyFrom(d.Preview().DIB()));
    // Fitting only alters how the tile is shown; its bits must stay as they were.
    QTest::mouseClick(d.FitMode(), Qt::LeftButton);
    QVERIFY(d.Preview().FitMode());
    QVERIFY(Same(d.Preview().DIB(), tile));
    QTest::mouseClick(d.Rotate90(), Qt::LeftButton);
    // The turned tile makes any earlier preview out of date, so the buttons go to the same state
    // as after a change of weight.
    QVERIFY(d.PreviewButton()->isEnabled());
    QVERIFY(!d.ApplyButton()->isEnabled());
    tile.Orientation(true, false, false);
    QVERIFY(Same(d.Preview().DIB(), tile));
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    cDIB expected;
    QVERIFY(expected.CopyFrom(original));
    // Pressed with the test's own turned copy, so this shows that the dialog used the turned tile
    // and not the one it loaded.
    QVERIFY(mTexturize::Press(expected, tile, d.Weight()->value(), false, nullptr));
    QVERIFY(Same(m_main->Document().DIB, expected));
}

void tst_fTexturize::UndoToPaletteDepthDisables() {
    // A 256-colour document, then a texture applied at true colour, then undone from the bar.
    m_main->Action("Colors256")->trigger();
    QCOMPARE(m_main->DIBbpp(), 8);
    // Raises the depth so that the texture can be applied; the undo below still has to lead back
    // to 8 bits.
    m_main->Document().MakeTrueColor();
    fTexturize& d = Open();
    d.NoClose()->setChecked(true);
    Choose("paper.bmp");
    QTest::mouseClick(d.PreviewButton(), Qt::LeftButton);
    QTest::mouseClick(d.ApplyButton(), Qt::LeftButton);
    // Sends the bar's signal directly, which stands for a click on undo.
    emit d.Command().ButtonClick(1, 0, 0);
    QCOMPARE(m_main->DIBbpp(), 8);
    // The casts give the different widget types one common pointer type, which the braced list
    // needs.
    for (QWidget* w : {static_cast<QWidget*>(d.Textures()), static_cast<QWidget*>(d.Rotate90()),
                       static_cast<QWidget*>(d.Weight()), static_cast<QWidget*>(d.InvertTexture()),
                       static_cast<QWidget*>(d.NoClose()), static_cast<QWidget*>(d.PreviewButton()),
                       static_cast<QWidget*>(d.ApplyButton())})
        QVERIFY2(!w->isEnabled(), qPrintable(w->metaObject()->className()));
    // Fitting and closing do not texture the picture, so they stay available at palette depth.
    QVERIFY(d.FitMode()->isEnabled());
    QVERIFY(d.CloseButton()->isEnabled());
    QVERIFY(d.Command().isEnabled());
}

void tst_fTexturize::MissingFolderFallsBack() {
    {
        fTexturize& d = Open();
        // Set up before SetFolder, so that it is ready to answer the warning box the missing
        // folder brings up.
        cModalAnswer ok(QMessageBox::Ok);
        d.SetFolder(m_fixture.Path("gone"));
        QTRY_VERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QString("Last folder not found. Changing current folder to "
                                    "application folder"));
        QCOMPARE(ok.Icon(), QMessageBox::Warning);
        QCOMPARE(d.Folder(), QString::fromStdString(mTexturize::BundledFolder()));
    }
}

void tst_fTexturize::StoredIndexBeyondTheList() {
    QDir(m_fixture.Folder()).mkdir("two");
    const QString two = m_fixture.Path("two");
    // The two names show that both extensions are listed, and they fix the order: b.dib is row 1.
    for (const char* name : {"a.bmp", "b.dib"})
        QVERIFY(QFile::copy(QString::fromStdString(mTexturize::BundledFolder()) + "cork.bmp",
                            two + "/" + name));
    {
        fTexturize& d = Open();
        d.SetFolder(two);
        QCOMPARE(d.Textures()->count(), 2);
        // Closing must store this row along with the folder, and the next dialog has to start from
        // both.
        d.Textures()->setCurrentRow(1);
        QTest::mouseClick(d.CloseButton(), Qt::LeftButton);
    }
    {
        fTexturize& d = Open();
        QCOMPARE(d.Folder(), two);
        QCOMPARE(d.Textures()->currentRow(), 1);
        QTest::mouseClick(d.CloseButton(), Qt::LeftButton);
    }
    // One file is left, so the stored row 1 lies past the end of the list, whose last row is now
    // 0.
    QFile::remove(two + "/b.dib");
    fTexturize& d = Open();
    // The dialog then drops the stored folder as well and starts in the bundled one with nothing
    // selected.
    QCOMPARE(d.Folder(), QString::fromStdString(mTexturize::BundledFolder()));
    QCOMPARE(d.Textures()->currentRow(), -1);
    QVERIFY(!d.PreviewButton()->isEnabled());
}

void tst_fTexturize::MenuAndQuickButtonOpenIt() {
    QVERIFY(m_main->Action("Texturize")->isEnabled());
    QVERIFY(m_main->Quick().IsButtonEnabled(21));
    const int steps = m_main->UndoPos();
    // Apply from the menu's dialog closes it and leaves one step.
    cModalAnswer apply([](QWidget* w) {
        auto* d = qobject_cast<fTexturize*>(w);
        // Only the texturize dialog is handled; for any other widget the function reports that it
        // gave no answer.
        if (!d) return false;
        d->Textures()->setCurrentRow(0);
        d->PreviewButton()->click();
        d->ApplyButton()->click();
        return true;
    });
    // The dialog is worked by the answer prepared above while this call runs, so the result can be
    // checked directly afterwards.
    m_main->Action("Texturize")->trigger();
    QVERIFY(apply.Answered());
    QCOMPARE(m_main->UndoPos(), steps + 1);

    cModalAnswer close([](QWidget* w) {
        auto* d = qobject_cast<fTexturize*>(w);
        if (d) d->CloseButton()->click();
        return d != nullptr;
    });
    m_main->Quick().ButtonClick(21, 0, 0);
    QVERIFY(close.Answered());
    // Closing without a preview or an Apply adds no undo step.
    QCOMPARE(m_main->UndoPos(), steps + 1);

    // Texture needs true colour: a palette document turns off the Special menu and the button.
    m_main->Action("Colors16")->trigger();
    QCOMPARE(m_main->DIBbpp(), 4);
    QVERIFY(!m_main->Menu("Filter/Special")->menuAction()->isEnabled());
    QVERIFY(!m_main->Quick().IsButtonEnabled(21));
}

void tst_fTexturize::StoredPlaceOffEveryScreen() {
    const std::string ini = m_fixture.Path("Pixmoor.ini").toStdString();
    // Values this large do not fit an int, and converting such a float straight to int is
    // undefined in C++. They are written before Open() because the dialog reads its place on the
    // way up.
    mINI::WriteINI(ini, "Forms", "TexturizeLeft", "3e38");
    mINI::WriteINI(ini, "Forms", "TexturizeTop", "-3e38");
    const fTexturize& d = Open();
    // Some part of the dialog must lie on the usable area of its screen; it need not be wholly
    // inside.
    QVERIFY(d.screen()->availableGeometry().intersects(d.geometry()));
}

QTEST_MAIN(tst_fTexturize)
#include "tst_fTexturize.moc"
