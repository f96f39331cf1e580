// The file dialogs with their preview pane, the folder browser, the colour chooser and the
// path helpers, driven as a user drives them.
#include "app/mDocumentFile.h"
#include "io/fDialogEx.h"
#include "io/mBrowseFolder.h"
#include "io/mChooseColor.h"
#include "io/mDialogEx.h"
#include "io/mMisc.h"
#include "tests/cModalAnswer.h"
#include "tests/mIccProfiles.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// Caption and pattern pairs, all parted by "|". A type's place among the pairs, counted from one,
// is what ShowFileDialog reports in its index: PNG is the fifth pair, so 5. The first pair holds
// several patterns, so it stands for no single extension.
const QString kOpenFilter = QStringLiteral(
    "Supported files|*.bmp;*.gif;*.jpg;*.png;*.tif|Bitmap files (*.bmp)|*.bmp|GIF files "
    "(*.gif)|*.gif|JPEG files (*.jpg)|*.jpg|PNG files (*.png)|*.png|TIFF files (*.tif)|*.tif");
// No pair for all supported files here, since a save needs one definite type. The places therefore
// differ from kOpenFilter: JPEG is the third here and the fourth there.
const QString kSaveFilter = QStringLiteral(
    "Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png|TIFF "
    "(*.tif)|*.tif");

// Found by the object name that Qt's own widget dialog gives its name box. findChild gives null
// when there is no such child, and the callers use the result unchecked.
QLineEdit* NameBox(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Runs `act` on the dialog ShowFileDialog shows, once it is up.
cModalAnswer OnDialog(std::function<void(QFileDialog*)> act) {
    // False means that the dialog isn't up and `act` has not run. `act` itself is copied, but what
    // it captures by reference isn't, so the tests declare those locals before the cModalAnswer.
    return cModalAnswer([act](QWidget*) {
        QFileDialog* dialog = mDialogEx::CurrentDialog();
        if (!dialog || !dialog->isVisible()) return false;
        act(dialog);
        return true;
    });
}

// The file becomes the current one of the list, as a click or an arrow key makes it.
void Select(QFileDialog* dialog, const QString& path) {
    // The signal is emitted by hand so that what listens to currentChanged hears of the file
    // whatever selectFile itself emits.
    dialog->selectFile(path);
    emit dialog->currentChanged(path);
}

// The caption must match an entry whole, as findText does by default. A failed check here returns
// only from this helper: the failure is recorded, but the calling lambda goes on.
void ChooseType(QFileDialog* dialog, const QString& caption) {
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    const int at = types->findText(caption);
    QVERIFY2(at >= 0, qPrintable(caption));
    // As a user's choice in the type box arrives.
    types->setCurrentIndex(at);
    // Qt keeps these two signals for a choice made by the user; setCurrentIndex alone doesn't emit
    // them, so a handler connected to either would miss the change.
    emit types->activated(at);
    emit types->textActivated(caption);
}

// QImage::save picks the format from the path's suffix. One flat colour lets a test check any
// pixel of the result.
bool SavePicture(const QString& path, int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

} // namespace

// Each dialog test first sets up a cModalAnswer and then makes the call that shows the dialog. The
// lambda runs while the dialog is up, copies what it sees into the test's locals and closes it;
// most checks follow once the call has returned. The tests of the pane alone call LoadPreview and
// wait for PreviewDone instead. All of them share the folder that initTestCase fills.
class tst_fDialogEx : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void OpenStartsOnTheInitialFilesType();
    void TypeBoxShowsTheCaptions();
    void TheListShowsSizeTypeAndDateWhole();
    void SaveAsAddsTheChosenExtension();
    void TypeChangeCutsTheTypedExtension();
    void QualityBoxKeepsToItsRange();
    void PreviewShowsTheSelectedFile();
    void PreviewOffAndFolderChangeEmptyIt();
    void AStalePreviewIsDropped();
    void PreviewShowsAProfiledPictureInItsColours();
    void PaneSettingsComeBack();
    void BrowseRemembersTheLastFolder();
    void ColourChooserKeepsItsCustomColours();
    void FileExists();
    void CompactPath_data();
    void CompactPath();

  private:
    // Shared by all the tests and removed with the object. Files made by one test stay for the
    // later ones, so none may leave a .tif here: FileExists expects "*.tif" to match nothing.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other slots and skips them if it fails. The two pictures differ in
// size and colour, so that the size label alone tells which one a preview shows.
void tst_fDialogEx::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(SavePicture(m_dir.filePath("small.png"), 64, 48, qRgb(200, 30, 30)));
    QVERIFY(SavePicture(m_dir.filePath("other.bmp"), 20, 10, qRgb(30, 30, 200)));
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
}

void tst_fDialogEx::OpenStartsOnTheInitialFilesType() {
    // Upper case on purpose: the type must be found from the extension whatever its case, here
    // "PNG" against the pattern "*.png".
    const QString initial = m_dir.filePath("SMALL.PNG");
    QFile::copy(m_dir.filePath("small.png"), initial);
    fDialogEx pane(false, true, 90);
    int index = 0;
    QString ext;
    QString selected, typed;
    bool jpegShown = true;
    cModalAnswer look = OnDialog([&](QFileDialog* d) {
        // Read while the dialog is still up; after reject() the visibility of its widgets would
        // say nothing.
        selected = d->selectedNameFilter();
        typed = NameBox(d)->text();
        jpegShown = pane.JPEGOptions()->isVisible();
        d->reject();
    });
    const QString chosen =
        mDialogEx::ShowFileDialog(nullptr, initial, kOpenFilter, index, "Open", true, &pane, ext);
    QVERIFY(look.Answered());
    QVERIFY(chosen.isEmpty());
    QVERIFY2(selected.startsWith("PNG files (*.png)"), qPrintable(selected));
    // Index and extension are filled in even though the dialog was cancelled and the returned path
    // is empty.
    QCOMPARE(index, 5);
    QCOMPARE(typed, QString("SMALL.PNG"));
    QVERIFY(!jpegShown);
    QCOMPARE(ext, QString("*.png"));
    // The pane is handed back, not destroyed with the dialog.
    QCOMPARE(pane.parentWidget(), nullptr);
}

void tst_fDialogEx::TypeBoxShowsTheCaptions() {
    fDialogEx pane(false, true, 90);
    int index = 0;
    QString ext;
    QStringList captions;
    cModalAnswer look = OnDialog([&](QFileDialog* d) {
        auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < types->count(); ++i) captions << types->itemText(i);
        d->reject();
    });
    mDialogEx::ShowFileDialog(nullptr, {}, kOpenFilter, index, "Open", true, &pane, ext);
    QCOMPARE(captions,
             (QStringList{"Supported files", "Bitmap files (*.bmp)", "GIF files (*.gif)",
                          "JPEG files (*.jpg)", "PNG files (*.png)", "TIFF files (*.tif)"}));
    // "Supported files" is a list of patterns: no single type.
    QCOMPARE(ext, QString());
}

// In the detailed list, the size, type and date columns are as wide as what they show (a
// cut one reads "518...KiB").
void tst_fDialogEx::TheListShowsSizeTypeAndDateWhole() {
    fDialogEx pane(true, true, 90);
    int index = 0;
    QString ext;
    bool checked = false;
    cModalAnswer look = OnDialog([&](QFileDialog* d) {
        // A failed QVERIFY or QTRY_VERIFY returns from the lambda at once. The guard closes the
        // dialog on that path too; otherwise ShowFileDialog would go on waiting.
        const auto close = qScopeGuard([d] { d->reject(); });
        d->setViewMode(QFileDialog::Detail);
        auto* list = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        // Qt's file model reads the folder in the background, so the rows may come some time after
        // the dialog is shown.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) >= 2);
        QHeaderView* header = list->header();
        const QAbstractItemView* view = list; // where the widest cell's width is public
        // Whatever widths an earlier session left in Qt's own settings of its dialog.
        for (int c = 1; c <= 3; ++c) header->resizeSection(c, 20);
        // Columns 1 to 3 come after the name in column 0. They were just squeezed to 20 pixels,
        // and the retry lets events run until they have been widened again.
        for (int c = 1; c <= 3; ++c)
            QTRY_VERIFY2(view->sizeHintForColumn(c) <= header->sectionSize(c),
                         qPrintable(QStringLiteral("column %1").arg(c)));
        // Reached only when the checks above have passed, since a failed one leaves the lambda
        // early.
        checked = true;
    });
    mDialogEx::ShowFileDialog(nullptr, m_dir.filePath("small.png"), kOpenFilter, index, "Open",
                              true, &pane, ext);
    QVERIFY(look.Answered());
    QVERIFY(checked);
}

void tst_fDialogEx::SaveAsAddsTheChosenExtension() {
    fDialogEx pane(false, true, 75);
    int index = 0;
    QString ext;
    bool jpegShown = false;
    cModalAnswer save = OnDialog([&](QFileDialog* d) {
        ChooseType(d, "JPEG (*.jpg)");
        jpegShown = pane.JPEGOptions()->isVisible();
        NameBox(d)->setText("holiday");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    const QString chosen = mDialogEx::ShowFileDialog(
        nullptr, m_dir.filePath("small.png"), kSaveFilter, index, "Save as", false, &pane, ext);
    // The name was typed without an extension: the folder comes from the initial file, small.png,
    // and ".jpg" from the type chosen.
    QCOMPARE(chosen, m_dir.filePath("holiday.jpg"));
    QCOMPARE(ext, QString("*.jpg"));
    QVERIFY(jpegShown);
    QCOMPARE(index, 3);
}

void tst_fDialogEx::TypeChangeCutsTheTypedExtension() {
    fDialogEx pane(false, true, 90);
    int index = 0;
    QString ext, after, suffix;
    bool jpegShownForPng = true;
    cModalAnswer look = OnDialog([&](QFileDialog* d) {
        ChooseType(d, "GIF (*.gif)");
        NameBox(d)->setText("photo.gif");
        // The extension of the former type is cut, "photo.gif" to "photo", and the new one goes
        // into the default suffix, which Qt appends to a name without one when the dialog is
        // accepted.
        ChooseType(d, "PNG (*.png)");
        after = NameBox(d)->text();
        suffix = d->defaultSuffix();
        jpegShownForPng = pane.JPEGOptions()->isVisible();
        d->reject();
    });
    mDialogEx::ShowFileDialog(nullptr, m_dir.filePath("x.bmp"), kSaveFilter, index, "Save as",
                              false, &pane, ext);
    QCOMPARE(after, QString("photo"));
    QCOMPARE(suffix, QString("png"));
    QVERIFY(!jpegShownForPng);
    QCOMPARE(ext, QString("*.png"));
}

void tst_fDialogEx::QualityBoxKeepsToItsRange() {
    fDialogEx pane(true, true, 90);
    QLineEdit* box = pane.QualityBox();
    pane.show();
    box->selectAll();
    // Typed as 1, 15, 150: the last step exceeds the top of the range and becomes 100, with the
    // cursor left at the end.
    QTest::keyClicks(box, "150");
    QCOMPARE(box->text(), QString("100"));
    QCOMPARE(box->cursorPosition(), 3);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QString("0"));
    // An emptied box shows 0, and that 0 is selected so that the next digit replaces it. Typing 7
    // thus gives "7" and not "07"; the x and the minus sign are dropped.
    QCOMPARE(box->selectedText(), QString("0"));
    QTest::keyClicks(box, "7x-");
    QCOMPARE(box->text(), QString("7"));
    QCOMPARE(pane.JPEGQuality(), 7);
    box->setText("4a2"); // pasted
    // setText brings the whole text at once, past any filter on single keys, so the box has to
    // clean the text itself: "4a2" becomes "42".
    QCOMPARE(box->text(), QString("42"));
    QCOMPARE(pane.JPEGQuality(), 42);
}

void tst_fDialogEx::PreviewShowsTheSelectedFile() {
    fDialogEx pane(true, true, 90);
    QSignalSpy done(&pane, &fDialogEx::PreviewDone);
    int index = 0;
    QString ext, size;
    bool waited = false;
    cModalAnswer walk = OnDialog([&](QFileDialog* d) {
        Select(d, m_dir.filePath("small.png"));
        // wait() counts only a signal that comes during the wait, and it runs an event loop inside
        // the dialog's own so that the preview can arrive.
        waited = done.wait(5000);
        size = pane.SizeLabel()->text();
        d->reject();
    });
    mDialogEx::ShowFileDialog(nullptr, m_dir.filePath("other.bmp"), kOpenFilter, index, "Open",
                              true, &pane, ext);
    QVERIFY(waited);
    QCOMPARE(size, QString("Size: 64x48"));
    // GetPixel has red in the low byte: qRgb(200, 30, 30) is red C8, green 1E, blue 1E, read back
    // as 0x001E1EC8.
    QCOMPARE(pane.PreviewCanvas()->DIB().GetPixel(10, 10), 0x001E1EC8u);
    QVERIFY(!pane.WaitLabel()->isVisible());
}

// The preview takes the file's profile: a picture tagged Display P3 shows converted.
void tst_fDialogEx::PreviewShowsAProfiledPictureInItsColours() {
    cDocument doc;
    QVERIFY(doc.DIB.Create(64, 48, 0x003CB43C));
    doc.DIBbpp = 24;
    doc.Metadata.Icc = mIccProfiles::DisplayP3();
    std::string error;
    const QString file = m_dir.filePath("p3.png");
    // The profile goes out with the file, and the pane has to read it back from there; it never
    // sees `doc`.
    QVERIFY(mDocumentFile::Save(doc, file.toStdString(), 90, error));
    fDialogEx pane(true, true, 90);
    QSignalSpy done(&pane, &fDialogEx::PreviewDone);
    pane.show();
    pane.LoadPreview(file);
    QVERIFY(done.wait(5000));
    ucCanvas& canvas = *pane.PreviewCanvas();
    QVERIFY(canvas.PictureProfile() == doc.Metadata.Icc);
    const std::uint32_t stored = doc.DIB.Row(0)[0];
    // The expected colour comes from the same kind of transform, from the picture's profile to the
    // display's, so the test holds on whatever display profile is in use.
    std::uint32_t want = 0;
    cIccTransform::For(doc.Metadata.Icc, mScreenColour::DisplayProfile())
        ->Convert(&stored, &want, 1);
    const QImage shot = canvas.ImageWindow()->grab().toImage();
    // The centre lies within the picture, and the mask drops the top byte, which is alpha in the
    // grabbed image and carries no colour.
    QCOMPARE(shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFFu, want & 0xFFFFFFu);
    // The next file without one: none.
    QVERIFY(done.count() == 1);
    pane.LoadPreview(m_dir.filePath("small.png"));
    QVERIFY(done.wait(5000));
    QVERIFY(canvas.PictureProfile().empty());
}

void tst_fDialogEx::PreviewOffAndFolderChangeEmptyIt() {
    fDialogEx pane(true, true, 90);
    QSignalSpy done(&pane, &fDialogEx::PreviewDone);
    pane.LoadPreview(m_dir.filePath("small.png"));
    QVERIFY(done.wait(5000));
    QCOMPARE(pane.SizeLabel()->text(), QString("Size: 64x48"));
    // A folder is never previewed.
    pane.LoadPreview(m_dir.filePath("folder"));
    // The pane is never shown here, so isVisible() would be false in any case. isVisibleTo asks
    // whether the label would show if the pane did.
    QVERIFY(!pane.WaitLabel()->isVisibleTo(&pane));
    // findChild takes the first check box, the preview one; PaneSettingsComeBack reaches the fit
    // box as the second. The order of the two in the pane matters to both tests.
    pane.findChild<QCheckBox*>()->setChecked(false);
    QCOMPARE(pane.SizeLabel()->text(), QString("Size:"));
    QCOMPARE(pane.PreviewCanvas()->DIB().hDIB(), 0u);
    // Unchecked: a selection decodes nothing.
    pane.LoadPreview(m_dir.filePath("small.png"));
    QVERIFY(!pane.WaitLabel()->isVisibleTo(&pane));

    // In the dialog, entering a folder empties the name box and the preview.
    fDialogEx inDialog(true, true, 90);
    QSignalSpy shown(&inDialog, &fDialogEx::PreviewDone);
    int index = 0;
    QString ext, name, size;
    cModalAnswer walk = OnDialog([&](QFileDialog* d) {
        Select(d, m_dir.filePath("small.png"));
        QVERIFY(shown.wait(5000));
        d->setDirectory(m_dir.filePath("folder"));
        // Stands for the user's own move into the folder, as setDirectory called from code doesn't
        // announce it with this signal.
        emit d->directoryEntered(m_dir.filePath("folder"));
        name = NameBox(d)->text();
        size = inDialog.SizeLabel()->text();
        d->reject();
    });
    mDialogEx::ShowFileDialog(nullptr, m_dir.filePath("other.bmp"), kOpenFilter, index, "Open",
                              true, &inDialog, ext);
    QCOMPARE(name, QString());
    QCOMPARE(size, QString("Size:"));
}

void tst_fDialogEx::AStalePreviewIsDropped() {
    // A large picture asked for first, a small one straight after: only the small one shows.
    const QString large = m_dir.filePath("large.png");
    // Six million pixels against two hundred, so that the second request comes while the first is
    // still being worked on.
    QVERIFY(SavePicture(large, 3000, 2000, qRgb(10, 200, 10)));
    fDialogEx pane(true, true, 90);
    QSignalSpy done(&pane, &fDialogEx::PreviewDone);
    pane.LoadPreview(large);
    pane.LoadPreview(m_dir.filePath("other.bmp"));
    QVERIFY(done.wait(10000));
    QCOMPARE(pane.SizeLabel()->text(), QString("Size: 20x10"));
    // Asking again for the small one: had the large one's answer been kept, it would have come
    // before this.
    pane.LoadPreview(m_dir.filePath("other.bmp"));
    QVERIFY(done.wait(10000));
    // Three requests but two signals: the one overtaken by a newer request is dropped without a
    // PreviewDone.
    QCOMPARE(done.count(), 2);
    QCOMPARE(pane.SizeLabel()->text(), QString("Size: 20x10"));
}

void tst_fDialogEx::PaneSettingsComeBack() {
    // The arguments are preview, fit and JPEG quality, in that order. The fit setting must reach
    // the canvas as well, both from the constructor and from the check box.
    fDialogEx pane(false, false, 33);
    QCOMPARE(pane.Preview(), false);
    QCOMPARE(pane.FitMode(), false);
    QCOMPARE(pane.PreviewCanvas()->FitMode(), false);
    QCOMPARE(pane.JPEGQuality(), 33);
    pane.findChildren<QCheckBox*>()[1]->setChecked(true);
    QCOMPARE(pane.FitMode(), true);
    QCOMPARE(pane.PreviewCanvas()->FitMode(), true);
}

void tst_fDialogEx::BrowseRemembersTheLastFolder() {
    QVERIFY(QDir(m_dir.path()).mkpath("a/b"));
    const QString b = m_dir.filePath("a/b");
    QString startedIn;
    {
        // Moves to a/b, then cancels.
        cModalAnswer cancel([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d) return false;
            d->setDirectory(b);
            emit d->directoryEntered(b);
            d->reject();
            return true;
        });
        // Cancelling returns an empty string, yet the folder moved to is still remembered.
        QCOMPARE(mBrowseFolder::BrowseForFolder(nullptr, "Select source folder", m_dir.path()),
                 QString());
    }
    QCOMPARE(mBrowseFolder::LastFolder(), b);
    {
        cModalAnswer ok([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d) return false;
            // Read before selectFile, which may itself move the dialog to another folder.
            startedIn = d->directory().absolutePath();
            d->selectFile(b);
            QMetaObject::invokeMethod(d, "accept");
            return true;
        });
        QCOMPARE(mBrowseFolder::BrowseForFolder(nullptr, "Select source folder", QString()), b);
    }
    // With no start folder given, the dialog opens on the parent of the remembered one: last
    // folder a/b, start in a.
    QCOMPARE(QDir(startedIn), QDir(m_dir.filePath("a")));
}

void tst_fDialogEx::ColourChooserKeepsItsCustomColours() {
    QList<QRgb> first;
    cModalAnswer pick([&](QWidget* w) {
        auto* d = qobject_cast<QColorDialog*>(w);
        if (!d) return false;
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            first << QColorDialog::customColor(i).rgb();
        // Qt holds the custom colours in one table for all its colour dialogs. Changing entry 3
        // here shows whether the next opening keeps it or fills in the greys again.
        QColorDialog::setCustomColor(3, QColor(1, 2, 3));
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        QMetaObject::invokeMethod(d, "accept");
        return true;
    });
    // Colours go in and out with red in the low byte: red 12, green 34, blue 56 return as
    // 0x00563412, and 0x00FF0000 going in is pure blue, as the last check confirms.
    QCOMPARE(mChooseColor::ShowColorDialog(nullptr, 0x00FF0000, true), 0x00563412);
    QCOMPARE(first.size(), 16);
    // The first opening offers sixteen even greys, from 17 * 0 = 0 (black) to 17 * 15 = 255
    // (white).
    for (int i = 0; i < 16; ++i) QCOMPARE(first[i], qRgb(17 * i, 17 * i, 17 * i));
    QRgb kept = 0;
    QColor initial;
    cModalAnswer cancel([&](QWidget* w) {
        auto* d = qobject_cast<QColorDialog*>(w);
        if (!d) return false;
        kept = QColorDialog::customColor(3).rgb();
        initial = d->currentColor();
        d->reject();
        return true;
    });
    // Cancelling gives -1, which no colour can equal because a colour's top byte is 0.
    QCOMPARE(mChooseColor::ShowColorDialog(nullptr, 0x00FF0000, true), -1);
    QCOMPARE(kept, qRgb(1, 2, 3));
    QCOMPARE(initial, QColor(0, 0, 255));
}

void tst_fDialogEx::FileExists() {
    QVERIFY(mMisc::FileExists(m_dir.filePath("small.png")));
    QVERIFY(mMisc::FileExists(m_dir.filePath("folder")));
    QVERIFY(!mMisc::FileExists(QString()));
    QVERIFY(!mMisc::FileExists(m_dir.filePath("none.png")));
    // A pattern counts as existing when at least one file matches it: other.bmp does here. Folders
    // count too, while an empty path doesn't.
    QVERIFY(mMisc::FileExists(m_dir.filePath("*.bmp")));
    QVERIFY(!mMisc::FileExists(m_dir.filePath("*.tif")));
}

void tst_fDialogEx::CompactPath_data() {
    QTest::addColumn<QString>("path");
    // Counted in letters and not pixels, so that the rows hold whatever font the platform gives.
    QTest::addColumn<int>("room"); // in widths of "x"
    QTest::addColumn<QString>("wantEnd");
    QTest::newRow("fits") << "/home/ann/a.jpg" << 40 << "/home/ann/a.jpg";
    QTest::newRow("folders shortened")
        << "/home/ann/pictures/holiday/beach.jpg" << 24 << "/beach.jpg";
    // When even the file name doesn't fit, the name itself is cut and the dots come last; in the
    // row above, the folders give way and the name stays whole.
    QTest::newRow("name alone too long") << "/a/averyveryverylongfilename.jpg" << 10 << "...";
}

void tst_fDialogEx::CompactPath() {
    QFETCH(QString, path);
    QFETCH(int, room);
    QFETCH(QString, wantEnd);
    QWidget w;
    const QFontMetrics fm = w.fontMetrics();
    const int width = fm.horizontalAdvance(QString(room, 'x'));
    const QString shown = mMisc::CompactPath(fm, path, width);
    QVERIFY2(shown.endsWith(wantEnd), qPrintable(shown));
    QVERIFY(fm.horizontalAdvance(shown) <= width);
    // A path that was changed must show it with dots; one that fits comes back as it was.
    if (shown != path) QVERIFY(shown.contains("..."));
}

// Makes a main() with a QApplication, which the widgets need. The .moc include follows because the
// Q_OBJECT class is defined in this .cpp and its generated code must see the definition.
QTEST_MAIN(tst_fDialogEx)
#include "tst_fDialogEx.moc"
