// The main window through its own flows: opening every format from files other programs
// wrote, the Save and Save as names, the status texts, paste, the questions before a
// change is lost, drag and drop, and loads and saves that fail.
#include "app/fAbout.h"
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "app/mFolderWalk.h"
#include "filters/cDIBFilter.h"
#include "io/fDialogEx.h"
#include "io/mDialogEx.h"
#include "io/mFileBytes.h"
#include "io/mFormats.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "tests/io/cMemoryFigures.h"
#include "tests/mAnswerFileDialog.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

// The trailing slash lets a fixture's name be appended as it is. The folder belongs to the source
// tree, so a test that saves over its picture works on a Copy of the fixture.
const QString kFixtures = QStringLiteral(PIXMOOR_SOURCE_DIR "/tests/io/fixtures/");

// What the other program's reader made of a fixture: a PAM file, 8-bit RGB or grey.
QImage ReadPam(const QString& path) {
    // A null image is the answer for a file that can't be opened, a header that ends early or too
    // few pixel bytes, so callers check isNull() before they compare.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    int w = 0, h = 0, depth = 0;
    // Reads the header line by line up to ENDHDR. Lines with other keywords match none of the
    // three tests and are passed over, but a WIDTH, HEIGHT or DEPTH line must have a number after
    // one space, since parts[1] is read unchecked.
    for (QByteArray line; (line = f.readLine().trimmed()) != "ENDHDR";) {
        // At the end of the file readLine gives an empty line again and again, which would never
        // equal ENDHDR, so a header without its end would loop for ever. An empty line earlier in
        // the file is merely skipped.
        if (line.isEmpty() && f.atEnd()) return {};
        const QList<QByteArray> parts = line.split(' ');
        if (parts[0] == "WIDTH") w = parts[1].toInt();
        if (parts[0] == "HEIGHT") h = parts[1].toInt();
        if (parts[0] == "DEPTH") depth = parts[1].toInt();
    }
    const QByteArray bytes = f.readAll();
    // This bound is what makes the raw pointer below stay inside bytes. The product is widened
    // before it is multiplied; 13 x 7 at depth 3, for instance, needs 273 bytes.
    if (bytes.size() < qsizetype(w) * h * depth) return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixels lie row after row without padding, so the pixel at (2, 1) of a 13 wide
            // picture of depth 3 starts at byte (1 * 13 + 2) * 3 = 45.
            const auto* p =
                reinterpret_cast<const uchar*>(bytes.constData()) + (qsizetype(y) * w + x) * depth;
            // With a depth of 3 or more the first three bytes are red, green and blue and a fourth
            // is ignored. Below 3 the first byte is a grey used for all three channels.
            image.setPixel(x, y, depth >= 3 ? qRgb(p[0], p[1], p[2]) : qRgb(p[0], p[0], p[0]));
        }
    return image;
}

// The largest difference of one channel between the document and the picture.
int LargestDifference(const cDIB& dib, const QImage& image) {
    // Walks the size of the picture, not of the document, so the document must be at least as
    // large. OpensEveryFormat compares both sizes before it calls this.
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The two sides keep their channels in opposite order, red being the low byte here and
            // the high colour byte in a QRgb, so the values can't be compared whole. The
            // document's 0x003264C8 is red 200, green 100, blue 50.
            const std::uint32_t ref = dib.GetPixel(x, y); // 0x00BBGGRR
            const QRgb want = image.pixel(x, y);
            // Each masked byte is cast to int before the subtraction, because an unsigned 10 - 12
            // would wrap to a huge number instead of giving -2.
            worst = std::max({worst, std::abs(int(ref & 0xFF) - qRed(want)),
                              std::abs(int((ref >> 8) & 0xFF) - qGreen(want)),
                              std::abs(int((ref >> 16) & 0xFF) - qBlue(want))});
        }
    return worst;
}

// Makes an answer that cancels the file dialog. The handler returns false while no visible dialog
// is there and sets *opened just before it rejects one, so a test can tell whether the dialog came
// at all. The caller owns the result, and the bool behind opened must live as long as it.
cModalAnswer* CancelFileDialog(bool* opened) {
    return new cModalAnswer([opened](QWidget*) {
        QFileDialog* dialog = mDialogEx::CurrentDialog();
        if (!dialog || !dialog->isVisible()) return false;
        *opened = true;
        dialog->reject();
        return true;
    });
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, and a slot ending in _data fills
// the rows for the test of the same name. Each test and each row gets a window of its own through
// init and cleanup, but they share the fixture's folder, so a test that depends on a file being
// absent removes it first.
class tst_fMain : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void StartsWithOnlyOpenEnabled();
    void MenusHoldEveryItem_data();
    void MenusHoldEveryItem();
    void OpensEveryFormat_data();
    void OpensEveryFormat();
    void AFailedLoadChangesNothing_data();
    void AFailedLoadChangesNothing();
    void APictureTheMemoryCantHoldSaysWhatItNeeds();
    void AFileOpensByWhatItHolds();
    void FileNamedAtStartIsShownBeforeItsSnapshot();
    void StatusTexts();
    void SaveNames_data();
    void SaveNames();
    void SaveAsWritesTheChosenType_data();
    void SaveAsWritesTheChosenType();
    void SaveAsAsksAboutTheFileItWrites();
    void DialogsListTheTypes_data();
    void DialogsListTheTypes();
    void AFailedSaveChangesNothing();
    void AFullDiskLosesNothing();
    void PasteReplacesTheDocument();
    void CopyAndPasteKeysFollowTheClipboardAndThePicture();
    void PasteAsksAboutChanges_data();
    void PasteAsksAboutChanges();
    void CloseAsksOnlyAboutChanges();
    void ACancelledSaveCancelsTheOpenAndThePaste();
    void ChangesWithoutUndoStillCount();
    void DroppedFileOpens();
    void DropAsksAboutChanges();
    void PrintWithoutPrinters();
    void AboutNamesVersionAndLicence();

  private:
    QString Copy(const QString& fixture, const QString& name);
    // One change to the document, as a filter menu command makes it.
    void Change();

    // Lives as long as the test object, so files that one test leaves in its folder are still
    // there for the next.
    cWindowFixture m_fixture;
    // Points at the window m_fixture made for the running test or row. It is null before the first
    // init and after each cleanup.
    fMain* m_window = nullptr;
};

void tst_fMain::initTestCase() {
    // When this check fails Qt Test runs none of the tests, which is right, since they all take
    // their window from the fixture.
    QVERIFY(m_fixture.SetUp());
    // No printer can be found through a daemon that isn't there.
    qputenv("CUPS_SERVER", QFile::encodeName(m_fixture.Path(QStringLiteral("no-cups.sock"))));
}

void tst_fMain::init() {
    // Qt Test calls init before every row of a data-driven test too, so no row sees the document
    // or the undo states of the row before.
    m_window = &m_fixture.NewWindow();
}

void tst_fMain::cleanup() {
    // Whatever a test left unsaved is dropped without a question.
    m_fixture.Close();
    // Cleared so that a use between two tests fails at once instead of reaching the window just
    // closed.
    m_window = nullptr;
}

QString tst_fMain::Copy(const QString& fixture, const QString& name) {
    const QString path = m_fixture.Path(name);
    // QFile::copy refuses to write over an existing file, so a copy of the same name left by an
    // earlier test or row has to go first.
    QFile::remove(path);
    // A null string tells that the copy failed; kFixtures already ends in a slash.
    if (!QFile::copy(kFixtures + fixture, path)) return {};
    return path;
}

void tst_fMain::Change() {
    // The filter writes straight into the document's pixels, of which the window learns nothing.
    // EndOfOperation below reports the change, and it is this that makes it count:
    // PasteAsksAboutChanges expects the undo position to go from 1 to 2 and the question about
    // saving to come.
    cDIBFilter().Negative(m_window->Document().DIB);
    m_window->EndOfOperation(cDialogHost::eChange::Pixels);
}

void tst_fMain::StartsWithOnlyOpenEnabled() {
    QVERIFY(m_window->Action("Open")->isEnabled());
    // Exit is expected to be disabled along with the commands that need a picture, as long as
    // nothing has been opened.
    for (const char* name : {"Save", "SaveAs", "Print", "Exit"})
        QVERIFY2(!m_window->Action(name)->isEnabled(), name);
    // Separators are actions as well and say nothing about a command, so they are left out of the
    // check.
    for (QAction* a : m_window->Menu("Adjust")->actions())
        if (!a->isSeparator()) QVERIFY(!a->isEnabled());
    for (QAction* a : m_window->Menu("Filter")->actions())
        if (!a->isSeparator()) QVERIFY(!a->isEnabled());
    ucToolbar& quick = m_window->Quick();
    QCOMPARE(quick.ButtonsCount(), 21);
    QVERIFY(quick.IsButtonEnabled(1));
    // Buttons are addressed by number, and the number is printed on failure. Those named nowhere
    // in this test, such as 7 to 11, carry no expectation here.
    for (int b : {2, 3, 4, 5, 12, 13, 14, 17, 21})
        QVERIFY2(!quick.IsButtonEnabled(b), qPrintable(QString::number(b)));
    QVERIFY(quick.IsButtonChecked(6));
    QVERIFY(m_window->Action("ScrollMode")->isChecked());
    QVERIFY(m_window->Action("QuickBar")->isChecked());
    QCOMPARE(m_window->Info().TextZoom(), QString("100%"));
    QCOMPARE(m_window->windowTitle(), QString("Pixmoor"));
}

void tst_fMain::MenusHoldEveryItem_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items"); // caption, then "\t" and the shortcut
    // In the rows "-" stands for a separator and "&" marks the access key. The two separators in a
    // row near the end of File enclose the recent files, which are hidden while none has been
    // opened.
    QTest::newRow("File") << "&File"
                          << QStringList{"&Open...\tCtrl+O",
                                         "&Save\tCtrl+S",
                                         "Save &as...\tCtrl+A",
                                         "Save &keeps the format",
                                         "-",
                                         "Move to &trash\tDel",
                                         "R&estore from trash",
                                         "&Copy to...\tF7",
                                         "&Move to...\tShift+F7",
                                         "-",
                                         "&Print...\tCtrl+P",
                                         "-",
                                         "-",
                                         "E&xit"};
    QTest::newRow("Edit") << "&Edit" << QStringList{"&Undo\tCtrl+Z", "&Redo\tCtrl+Y",   "-",
                                                    "&Copy\tCtrl+C", "&Paste\tCtrl+V",  "-",
                                                    "Re&size...",    "Orien&tation...", "-",
                                                    "Scro&ll mode",  "Cr&op mode"};
    QTest::newRow("Zoom") << "&Zoom"
                          << QStringList{"Zoom &in", "Zoom &out", "1 : 1", "-", "&Fit mode"};
    QTest::newRow("Colors") << "&Colors"
                            << QStringList{"Black and White", "16 greys",  "256 greys",  "-",
                                           "2 colors",        "16 colors", "256 colors", "-",
                                           "True color"};
    QTest::newRow("Adjust") << "&Adjust"
                            << QStringList{"&Brightness...\tF2", "&Contrast...\tF3",
                                           "&Saturation...\tF4", "-", "Filter browser...\tF12"};
    // An item that opens a submenu is listed by the submenu's title; the rows below then check
    // what each of these four holds.
    QTest::newRow("Filter") << "Fi&lter"
                            << QStringList{"&Color", "&Definition", "&Edges", "-", "&Special"};
    QTest::newRow("Color filters")
        << "&Color" << QStringList{"&Greys",       "&Negative",      "&Sepia",        "-",
                                   "&Colorize...", "Replace &HS...", "Replace &L...", "Sh&ift..."};
    QTest::newRow("Definition") << "&Definition"
                                << QStringList{"&Blur", "&Soften",    "S&harpen",
                                               "-",     "&Diffuse",   "&Pixelaze",
                                               "-",     "Despec&kle", "Despeckle &more"};
    QTest::newRow("Edges") << "&Edges"
                           << QStringList{"&Contour", "&Emboss", "&Outline", "&Relieve"};
    QTest::newRow("Special") << "&Special"
                             << QStringList{"&Noise", "&Scanlines",   "-", "&Dilate", "&Erode",
                                            "-",      "&Texturize..."};
    QTest::newRow("View") << "&View"
                          << QStringList{"&Quick bar\tF5",
                                         "Panoramic &view\tF6",
                                         "&Color management",
                                         "&Full screen\tF11",
                                         "S&lideshow\tF9",
                                         "Slideshow &options...",
                                         "P&ause\tP",
                                         "&Smooth when shrinking",
                                         "&Info panel\tI",
                                         "&Thumbnails\tT",
                                         "-",
                                         "&Properties...\tF8"};
    QTest::newRow("Help") << "&Help" << QStringList{"&About"};
}

void tst_fMain::MenusHoldEveryItem() {
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    // Menus are found by their place: the bar, then the Filter menu's submenus.
    QList<QMenu*> menus;
    // The places follow the menu bar: 0 is File, 1 Edit, 2 Zoom, 3 Colors, 4 Adjust and 5 Filter.
    // A menu put in before Filter shifts the fixed index used below.
    for (QAction* a : m_window->menuBar()->actions()) menus << a->menu();
    // actions() hands back a list of its own and is called once, so menus can grow inside the
    // loop. The four submenus of Filter end up behind the menus of the bar.
    for (QAction* a : menus[5]->actions())
        if (a->menu()) menus << a->menu();
    QMenu* found = nullptr;
    for (QMenu* m : menus)
        if (m->title() == menu && (menu != "&Color" || m != menus[3])) found = m;
    QVERIFY(found);
    // Rebuilds the menu in the notation of the rows, so one list comparison checks captions,
    // order, separators and shortcuts together. toString gives the portable form, such as Ctrl+O,
    // which does not depend on the language of the system.
    QStringList got;
    for (QAction* a : found->actions()) {
        if (!a->isVisible()) continue; // the recent files not yet opened
        if (a->isSeparator())
            got << "-";
        else if (a->shortcut().isEmpty())
            got << (a->menu() ? a->menu()->title() : a->text());
        else
            got << a->text() + "\t" + a->shortcut().toString();
    }
    QCOMPARE(got, items);
}

void tst_fMain::OpensEveryFormat_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("tolerance"); // JPEG decoders may round their colour transform apart
    QTest::newRow("BMP 24 bits") << "bmp-24bit.bmp" << 24 << 0;
    QTest::newRow("BMP 8 bits") << "bmp-8bit.bmp" << 8 << 0;
    QTest::newRow("BMP 4 bits") << "bmp-4bit.bmp" << 4 << 0;
    QTest::newRow("BMP 1 bit") << "bmp-1bit.bmp" << 1 << 0;
    QTest::newRow("GIF 16 colours") << "gif-16colours-4bit.gif" << 4 << 0;
    QTest::newRow("GIF 2 colours") << "gif-2colours-1bit.gif" << 1 << 0;
    QTest::newRow("JPEG baseline") << "jpeg-baseline-420.jpg" << 24 << 2;
    QTest::newRow("JPEG progressive") << "jpeg-progressive-444.jpg" << 24 << 2;
    QTest::newRow("PNG") << "png-rgb-8bit.png" << 24 << 0;
    // A PNG with a palette is expected as a 24-bit document, while the BMP and GIF rows above keep
    // the depth of their files.
    QTest::newRow("PNG palette") << "png-palette-8bit.png" << 24 << 0;
    QTest::newRow("TIFF LZW") << "tiff-rgb-lzw.tif" << 24 << 0;
    // Lossy, and still with no tolerance: the reference holds the pixels another reader decoded
    // from this very file, not the picture that was once encoded.
    QTest::newRow("WebP lossy") << "webp-lossy.webp" << 24 << 0;
    // The 12 bits per channel of the file come down to 8 in the document, and the result has to
    // match the reference exactly.
    QTest::newRow("AVIF 12 bits") << "avif-12bit-422.avif" << 24 << 0;
    QTest::newRow("HEIC") << "heic-8bit.heic" << 24 << 0;
    QTest::newRow("JPEG XL turned") << "jxl-turned.jxl" << 24 << 0;
}

void tst_fMain::OpensEveryFormat() {
    QFETCH(QString, fixture);
    QFETCH(int, bpp);
    QFETCH(int, tolerance);
    const QString file = kFixtures + fixture;
    // The reference lies beside the fixture: bmp-24bit.bmp becomes bmp-24bit and then
    // bmp-24bit.ref.pam. Two fixtures that differ only in their extension would therefore share
    // one reference.
    const QImage ref = ReadPam(kFixtures + QFileInfo(fixture).completeBaseName() + ".ref.pam");
    QVERIFY(!ref.isNull());
    // No message box should come. If one does, this answers it, so the test doesn't hang in a
    // modal loop, and the check on Answered() below then fails.
    cModalAnswer none(QMessageBox::Ok);
    QVERIFY(m_window->OpenFile(file));
    QVERIFY(!none.Answered());
    const cDIB& dib = m_window->Document().DIB;
    // The sizes are compared before the pixels because LargestDifference reads the document at
    // every position of the reference.
    QCOMPARE(dib.Width(), ref.width());
    QCOMPARE(dib.Height(), ref.height());
    QVERIFY(LargestDifference(dib, ref) <= tolerance);
    QCOMPARE(m_window->DIBbpp(), bpp);
    // For the 13 x 7 PNG, for example, the text is 13x7x24bpp.
    QCOMPARE(m_window->Info().TextInfo(),
             QString("%1x%2x%3bpp").arg(ref.width()).arg(ref.height()).arg(bpp));
    QCOMPARE(m_window->LastFilename(), file);
    // The picture as opened is itself the first undo state, so the position is 1 before any change
    // has been made.
    QCOMPARE(m_window->UndoPos(), 1);
    // Compares addresses, not pixels: the canvas has to show the document's own DIB, so that a
    // change to the document needs no copying to be seen.
    QCOMPARE(&m_window->Canvas().DIB(), &m_window->Document().DIB);
    QCOMPARE(m_window->Action("Save")->isEnabled(), true);
    // The colour filters are offered for 24-bit documents alone, so the rows with 1, 4 and 8 bits
    // expect the submenu to be disabled.
    QCOMPARE(m_window->Menu("Filter/Color")->menuAction()->isEnabled(), bpp == 24);
    QCOMPARE(m_window->Action("TrueColor")->isChecked(), bpp == 24);
}

void tst_fMain::AFailedLoadChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // what the file holds; no file is made when null
    // That size claims 60000 * 60000 * 3 = 10.8 billion bytes, more than 32 bits can count, in a
    // file of 54 bytes. The load has to fail on the size rather than overflow or try to hold it.
    QByteArray hugeBmp("BM", 2);           // 60000 x 60000 at 24 bits, and no pixels
    hugeBmp +=
        QByteArray::fromHex("36000000000000003600000028000000"
                            "60ea000060ea0000010018000000000000000000000000000000000000000000"
                            "00000000");
    QFile jpeg(kFixtures + "jpeg-baseline-420.jpg");
    QVERIFY(jpeg.open(QIODevice::ReadOnly));
    // The signature is right, so the file is recognised as a PNG, and the failure has to come from
    // what follows it.
    QTest::newRow("PNG cut after its signature")
        << "damaged.png" << QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x');
    // The first 400 bytes still begin like a JPEG, so this row fails inside the picture, while the
    // next one has nothing of a JPEG but its name.
    QTest::newRow("JPEG cut short") << "cut.jpg" << jpeg.read(400);
    QTest::newRow("words named .jpg") << "notes.jpg" << QByteArray("just some words");
    // An empty array is not a null one: this row makes a file of no bytes, whereas the null arrays
    // of the last two rows make no file.
    QTest::newRow("empty file") << "empty.bmp" << QByteArray("");
    QTest::newRow("BMP too large to hold") << "huge.bmp" << hugeBmp;
    QTest::newRow("missing file") << "missing.gif" << QByteArray();
    QTest::newRow("a folder") << "folder.png" << QByteArray();
}

void tst_fMain::AFailedLoadChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString good = kFixtures + "bmp-24bit.bmp";
    QVERIFY(m_window->OpenFile(good));
    const std::uint32_t before = m_window->Document().DIB.GetPixel(1, 1);
    const QString bad = m_fixture.Path(name);
    QFile::remove(bad);
    // QFile::remove above doesn't remove a folder, and mkpath also succeeds when the folder
    // already exists, so the row can be run again.
    if (name == "folder.png") QVERIFY(QDir(m_fixture.Folder()).mkpath(name));
    if (!bytes.isNull()) {
        // The block around f matters: its end closes the file and writes out what is buffered, so
        // OpenFile below sees all the bytes.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    cModalAnswer ok(QMessageBox::Ok);
    QVERIFY(!m_window->OpenFile(bad));
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QString("Unexpected error loading image"));
    QCOMPARE(ok.Icon(), QMessageBox::Warning);
    QCOMPARE(ok.Title(), QString("Pixmoor"));
    // From here on everything must still describe the good file: name, pixels, depth and undo
    // position. A loader that wrote into the open document before it knew the outcome would be
    // caught by these.
    QCOMPARE(m_window->LastFilename(), good);
    QCOMPARE(m_window->Document().DIB.GetPixel(1, 1), before);
    QCOMPARE(m_window->DIBbpp(), 24);
    QCOMPARE(m_window->UndoPos(), 1);
    // Null means that no override cursor is left, so a wait cursor set for the load has to be
    // taken back on the failing path too.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void tst_fMain::APictureTheMemoryCantHoldSaysWhatItNeeds() {
    const QString good = kFixtures + "bmp-24bit.bmp";
    QVERIFY(m_window->OpenFile(good));
    {
        // 13 x 7 cells and the headroom: 40 MiB and 364 bytes.
        const cMemoryFigures tight(std::uint64_t{40} << 20);
        cModalAnswer ok(QMessageBox::Ok);
        QVERIFY(!m_window->OpenFile(kFixtures + "png-rgb-8bit.png"));
        // The cells take 13 * 7 * 4 = 364 bytes. Those few bytes over 40 MiB are enough to refuse
        // the picture, and the text rounds the need up to 41 MB.
        QCOMPARE(ok.Text(), QString("Not enough memory to open png-rgb-8bit.png: it needs 41 MB"));
        QCOMPARE(ok.Icon(), QMessageBox::Warning);
    }
    QCOMPARE(m_window->LastFilename(), good);
    // The made-up memory figures ended with the block above, so the same file now opens, which
    // shows that nothing but the figures had stopped it.
    QVERIFY(m_window->OpenFile(kFixtures + "png-rgb-8bit.png"));
}

void tst_fMain::AFileOpensByWhatItHolds() {
    // A PNG named .jpg is read as the PNG it is.
    const QString file = Copy("png-rgb-8bit.png", "really-a-png.jpg");
    cModalAnswer none(QMessageBox::Ok);
    QVERIFY(m_window->OpenFile(file));
    QVERIFY(!none.Answered());
    // The name ends in .jpg but the pixels must match the PNG's reference exactly.
    const QImage ref = ReadPam(kFixtures + "png-rgb-8bit.ref.pam");
    QCOMPARE(LargestDifference(m_window->Document().DIB, ref), 0);
}

void tst_fMain::FileNamedAtStartIsShownBeforeItsSnapshot() {
    cDocument loaded;
    std::string error;
    const QString file = kFixtures + "png-rgb-8bit.png";
    // The document is loaded before there is a window and then handed over with OpenLoaded, a
    // different path from OpenFile, which loads by itself.
    QVERIFY(mDocumentFile::Open(loaded, file.toStdString(), error));
    fMain window;
    window.OpenLoaded(loaded);
    QCOMPARE(window.LastFilename(), file);
    QCOMPARE(window.Info().TextInfo(), QString("%1x%2x24bpp")
                                           .arg(window.Document().DIB.Width())
                                           .arg(window.Document().DIB.Height()));
    // The name and the texts are there at once, but the snapshot waits for the first paint, so the
    // position is still 0. QTRY_COMPARE below runs the event loop until the paint has happened and
    // the position is 1.
    QCOMPARE(window.UndoPos(), 0);
    window.show();
    QTRY_COMPARE(window.UndoPos(), 1);

    // A picture larger than the canvas covers it with the image window, whose paint counts.
    cDocument large;
    QVERIFY(large.DIB.Create(3000, 2000, 0x00808080));
    // Create makes the pixels; the depth is a field of the document beside them and has to be set
    // by hand here.
    large.DIBbpp = 24;
    fMain second;
    second.OpenLoaded(large);
    second.show();
    QTRY_COMPARE(second.UndoPos(), 1);
}

void tst_fMain::StatusTexts() {
    // A long path is shortened in the middle and keeps its file name.
    const QString deep = m_fixture.Path("a-folder-with-a-rather-long-name/and-another-one-below-it/"
                                        "and-a-third-to-make-sure");
    QVERIFY(QDir().mkpath(deep));
    const QString file = deep + "/beach.png";
    QVERIFY(QFile::copy(kFixtures + "png-rgb-8bit.png", file));
    QVERIFY(m_window->OpenFile(file));
    const QString text = m_window->Info().TextFile();
    // Both ends of the rule are checked: dots where the middle was cut, and the file name whole
    // with the slash before it.
    QVERIFY2(text.contains("...") && text.endsWith("/beach.png"), qPrintable(text));
    // The text has to fit by its width in pixels in the window's font, not by a number of
    // characters.
    QVERIFY(m_window->fontMetrics().horizontalAdvance(text) <= m_window->Info().TextFileWidth());
    // A wider window has room for more of it.
    m_window->resize(1400, m_window->height());
    // The new width reaches the label through events, so the check is repeated until the text has
    // grown; text still holds the shorter version.
    QTRY_VERIFY(m_window->Info().TextFile().size() > text.size());
    QCOMPARE(m_window->Info().TextZoom(), QString("100%"));
    const cDIB& dib = m_window->Document().DIB;
    QCOMPARE(m_window->Info().TextInfo(),
             QString("%1x%2x24bpp").arg(dib.Width()).arg(dib.Height()));
}

void tst_fMain::SaveNames_data() {
    QTest::addColumn<QString>("opened"); // "" for a pasted document
    QTest::addColumn<bool>("bmpExists");
    QTest::addColumn<QString>("written"); // "" when the Save as dialog comes instead
    QTest::newRow("jpg beside no bmp") << "photo.jpg" << false << "photo.bmp";
    // The last three characters of the name are replaced by bmp, whatever the length of the
    // extension: photo.jpeg loses "peg", keeps the j and becomes photo.jbmp.
    QTest::newRow("four-letter extension") << "photo.jpeg" << false << "photo.jbmp";
    QTest::newRow("upper case") << "PHOTO.PNG" << false << "PHOTO.bmp";
    // Writing over a BMP is fine without a dialog when that file is the document's own.
    QTest::newRow("bmp over itself") << "photo.bmp" << true << "photo.bmp";
    // The photo.bmp already there is another picture, so Save must not replace it unasked and the
    // dialog comes instead.
    QTest::newRow("jpg beside a bmp") << "photo.jpg" << true << "";
    QTest::newRow("pasted") << "" << false << "";
}

void tst_fMain::SaveNames() {
    QFETCH(QString, opened);
    QFETCH(bool, bmpExists);
    QFETCH(QString, written);
    // The pictures of the last row go; the snapshots' folder stays.
    for (const QFileInfo& f : QDir(m_fixture.Folder()).entryInfoList(QDir::Files))
        QVERIFY(QFile::remove(f.filePath()));
    if (opened.isEmpty()) {
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        QApplication::clipboard()->setImage(image);
        m_window->Paste();
        QCOMPARE(m_window->LastFilename(), QString("[Untitled]"));
    } else {
        // endsWith minds the case, so PHOTO.PNG matches here as spelt; the names that match
        // neither test get the JPEG.
        const QString fixture = opened.endsWith("bmp")   ? "bmp-24bit.bmp"
                                : opened.endsWith("PNG") ? "png-rgb-8bit.png"
                                                         : "jpeg-baseline-420.jpg";
        QVERIFY(m_window->OpenFile(Copy(fixture, opened)));
    }
    const QString bmp = m_fixture.Path(QFileInfo(opened).completeBaseName() + ".bmp");
    // Puts a foreign BMP where Save would write. The row that opens photo.bmp needs none, since
    // Copy has already made that file.
    if (bmpExists && !opened.endsWith("bmp")) QVERIFY(QFile::copy(kFixtures + "bmp-8bit.bmp", bmp));
    // Kept to show later that a cancelled Save left the file alone. Without such a file this is
    // empty, and the later read then has to be empty as well.
    const QByteArray before = [&] {
        QFile f(bmp);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Change();

    bool dialogOpened = false;
    // Has to stand ready before Save, because Save does not return while the modal dialog is open.
    // It is made for every row, so that an unexpected dialog is cancelled and reported by the
    // check below.
    std::unique_ptr<cModalAnswer> cancel(CancelFileDialog(&dialogOpened));
    m_window->Save();
    QCOMPARE(dialogOpened, written.isEmpty());
    if (written.isEmpty()) {
        QVERIFY(!m_window->Saved());
        QFile f(bmp);
        QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before);
        return;
    }
    const QString path = m_fixture.Path(written);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(m_window->Saved());
    QCOMPARE(m_window->LastFilename(), path);
    QVERIFY(m_window->Info().TextFile().endsWith(written));
    // The BMP holds the changed document.
    fMain reader;
    // A second window reads the file back from the disk, so the comparison tests what was written
    // and not what the first window still holds in memory.
    QVERIFY(reader.OpenFile(path));
    QCOMPARE(reader.Document().DIB.GetPixel(2, 2), m_window->Document().DIB.GetPixel(2, 2));
    // Saved: closing asks nothing.
    cModalAnswer none(QMessageBox::Cancel);
    QVERIFY(m_window->close());
    QVERIFY(!none.Answered());
}

void tst_fMain::SaveAsWritesTheChosenType_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("written");
    // What FileExt() must give after the save. The part behind "*." is also compared with the type
    // found in the bytes written.
    QTest::addColumn<QString>("pattern");
    // Handed on to AnswerFileDialog. It decides which side wins when name and type disagree: with
    // false, copy.gif under TIFF becomes copy.tif; with true, copy.png under Bitmap stays a PNG.
    QTest::addColumn<bool>("typeFirst");
    QTest::newRow("BMP") << "copy"
                         << "Bitmap"
                         << "copy.bmp"
                         << "*.bmp" << false;
    QTest::newRow("JPEG") << "copy"
                          << "JPEG"
                          << "copy.jpg"
                          << "*.jpg" << false;
    QTest::newRow("PNG") << "copy.png"
                         << "PNG"
                         << "copy.png"
                         << "*.png" << false;
    QTest::newRow("GIF") << "copy"
                         << "GIF"
                         << "copy.gif"
                         << "*.gif" << false;
    QTest::newRow("TIFF, the name's own extension cut") << "copy.gif"
                                                        << "TIFF"
                                                        << "copy.tif"
                                                        << "*.tif" << false;
    QTest::newRow("WebP") << "copy"
                          << "WebP"
                          << "copy.webp"
                          << "*.webp" << false;
    QTest::newRow("AVIF") << "copy"
                          << "AVIF"
                          << "copy.avif"
                          << "*.avif" << false;
    // A typed extension of a type written chooses it, whatever the type box says.
    QTest::newRow("PNG typed with Bitmap chosen") << "copy.png"
                                                  << "Bitmap"
                                                  << "copy.png"
                                                  << "*.png" << true;
    // The file keeps the extension as it was typed, capitals included, while the pattern is the
    // usual one of the type.
    QTest::newRow("JPEG's other extension") << "copy.JPEG"
                                            << "PNG"
                                            << "copy.JPEG"
                                            << "*.jpg" << true;
    // HEIC is read but not written, so .heic counts as part of the name and the extension of the
    // chosen type is added behind it.
    QTest::newRow("an extension not written") << "copy.heic"
                                              << "TIFF"
                                              << "copy.heic.tif"
                                              << "*.tif" << true;
}

// The file written is the one typed (or the type's extension added), it becomes the
// document's name in the status bar, and it opens as a picture of that type.
void tst_fMain::SaveAsWritesTheChosenType() {
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, written);
    QFETCH(QString, pattern);
    QFETCH(bool, typeFirst);
    const QString source = Copy("png-rgb-8bit.png", "source.png");
    QVERIFY(m_window->OpenFile(source));
    const QString path = m_fixture.Path(written);
    // Removed before the files are counted, so that a successful save must raise the count by
    // exactly one.
    QFile::remove(path);
    const QStringList before = QDir(m_fixture.Folder()).entryList(QDir::Files);
    std::unique_ptr<cModalAnswer> answer(AnswerFileDialog(m_fixture.Path(typed), type, typeFirst));
    QCOMPARE(m_window->SaveAs(), fMain::eSaveEnd::Written);
    QVERIFY(answer->Answered());
    QVERIFY(QFileInfo::exists(path));
    // One file more and no other: a second file under a wrong name or a temporary file left behind
    // would show here.
    QCOMPARE(QDir(m_fixture.Folder()).entryList(QDir::Files).size(), before.size() + 1);
    QCOMPARE(m_window->FileExt(), pattern);
    QVERIFY(m_window->Saved());
    QCOMPARE(m_window->LastFilename(), path);
    QVERIFY2(m_window->Info().TextFile().endsWith(written),
             qPrintable(m_window->Info().TextFile()));
    fMain reader;
    QVERIFY(reader.OpenFile(path));
    QCOMPARE(reader.Document().DIB.Width(), m_window->Document().DIB.Width());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The type is taken from the bytes, so a BMP written under the name copy.png would be found
    // out.
    const mFileBytes::Kind kind = mFileBytes::Sniff(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // The extension is passed with its length rather than as a terminated string. mid(2) drops the
    // "*.", so for *.jpg both sides are "jpg".
    QCOMPARE(QString::fromLatin1(mFormats::Of(kind).Extensions[0].data(),
                                 qsizetype(mFormats::Of(kind).Extensions[0].size())),
             pattern.mid(2));
}

// The question about replacing a file is about the file written: x.png typed with Bitmap
// chosen asks about x.png and replaces it, and never writes (or overwrites) x.png.bmp.
void tst_fMain::SaveAsAsksAboutTheFileItWrites() {
    const QString source = Copy("png-rgb-8bit.png", "source.png");
    QVERIFY(m_window->OpenFile(source));
    const QString target = m_fixture.Path("asked.png"), other = target + ".bmp";
    QFile::remove(target);
    QFile::remove(other);
    // Both names exist beforehand, so a question would come for either, and its text tells which
    // file the program means to write.
    QVERIFY(QFile::copy(kFixtures + "bmp-24bit.bmp", target));
    QVERIFY(QFile::copy(kFixtures + "bmp-24bit.bmp", other));
    const QByteArray otherBytes = [&] {
        QFile f(other);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    std::unique_ptr<cModalAnswer> answer(AnswerFileDialog(target, "Bitmap", true));
    // Takes only a message box that has a Yes button and returns false for any other widget, which
    // leaves the file dialog itself to the answer made above.
    cModalAnswer replace([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->button(QMessageBox::Yes)) return false;
        box->button(QMessageBox::Yes)->click();
        return true;
    });
    QCOMPARE(m_window->SaveAs(), fMain::eSaveEnd::Written);
    QVERIFY(replace.Answered());
    // The second half is needed because "asked.png.bmp" contains "asked.png" too and would pass
    // the first test alone.
    QVERIFY2(replace.Text().contains("asked.png") && !replace.Text().contains("asked.png.bmp"),
             qPrintable(replace.Text()));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The target held a BMP before, so a PNG signature proves both that it was replaced and that
    // the typed extension beat the chosen Bitmap.
    QVERIFY(written.read(4) == QByteArray("\x89PNG", 4));
    QFile untouched(other);
    QVERIFY(untouched.open(QIODevice::ReadOnly));
    QCOMPARE(untouched.readAll(), otherBytes);
}

void tst_fMain::DialogsListTheTypes_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("captions");
    // Goes with the captions by position, one value for each type in the list.
    QTest::addColumn<QList<bool>>("qualityShown");
    QTest::newRow("Open") << true << QStringList{"Supported files",     "Bitmap files (*.bmp)",
                                                 "GIF files (*.gif)",   "JPEG files (*.jpg)",
                                                 "PNG files (*.png)",   "TIFF files (*.tif)",
                                                 "WebP files (*.webp)", "AVIF files (*.avif)",
                                                 "HEIC files (*.heic)", "JPEG XL files (*.jxl)"}
                          << QList<bool>(10, false);
    // Read side by side, the lists show the quality box for JPEG, WebP and AVIF.
    QTest::newRow("Save as") << false
                             << QStringList{"Bitmap (*.bmp)", "GIF (*.gif)",  "JPEG (*.jpg)",
                                            "PNG (*.png)",    "TIFF (*.tif)", "WebP (*.webp)",
                                            "AVIF (*.avif)"}
                             << QList<bool>{false, false, true, false, false, true, true};
}

// Each type in its place, the quality box beside those written at a quality, and every
// pattern a type the program reads (Open: by name too, and Page Down walks to it) or writes.
void tst_fMain::DialogsListTheTypes() {
    QFETCH(bool, open);
    QFETCH(QStringList, captions);
    QFETCH(QList<bool>, qualityShown);
    // Save as is disabled while no picture is open, so one is opened for both rows.
    QVERIFY(m_window->OpenFile(Copy("png-rgb-8bit.png", "types.png")));
    QStringList shownCaptions, filters;
    QList<bool> shownQuality;
    // Runs while Open or SaveAs below waits in its modal dialog. It only collects what the dialog
    // shows, and the comparisons follow once the dialog is closed.
    cModalAnswer look([&](QWidget*) {
        QFileDialog* dialog = mDialogEx::CurrentDialog();
        if (!dialog || !dialog->isVisible()) return false;
        filters = dialog->nameFilters();
        // fileTypeCombo is the name Qt gives the type box inside its own file dialog, so this
        // needs Qt's dialog and not the one of the desktop.
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* pane = dialog->findChild<fDialogEx*>();
        for (int i = 0; i < types->count(); ++i) {
            shownCaptions << types->itemText(i);
            // Setting the index from code does not send the signals Qt keeps for a choice by the
            // user. They are sent by hand below, so that the dialog and its pane react before the
            // quality box is looked at.
            types->setCurrentIndex(i);
            emit types->activated(i);
            emit types->textActivated(types->itemText(i));
            shownQuality << pane->JPEGOptions()->isVisible();
        }
        dialog->reject();
        return true;
    });
    if (open)
        m_window->Open();
    else
        m_window->SaveAs();
    QVERIFY(look.Answered());
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownQuality, qualityShown);

    // Cuts out what stands between the last "(" and the closing bracket. In "GIF (*.gif)", 11
    // characters long, from is 5 and the length 11 - 1 - 5 = 5, which gives "*.gif"; several
    // patterns are split at the spaces.
    const auto patternsOf = [](const QString& filter) {
        const qsizetype from = filter.lastIndexOf('(') + 1;
        return filter.mid(from, filter.size() - 1 - from).split(' ');
    };
    // The first filter of the Open dialog is "Supported files", and it has to hold every pattern
    // that the single types below it name.
    const QStringList all = open ? patternsOf(filters.first()) : QStringList();
    for (const QString& filter : filters)
        for (const QString& pattern : patternsOf(filter)) {
            // Makes a file name out of a pattern by putting a letter in place of the star: "*.png"
            // becomes "a.png".
            const std::string name = (u'a' + pattern.mid(1)).toStdString();
            if (open) {
                QVERIFY2(mFormats::FromName(name) != nullptr, name.c_str());
                QVERIFY2(mFolderWalk::IsPictureName(name), name.c_str());
                QVERIFY2(all.contains(pattern), qPrintable(pattern));
            } else {
                QVERIFY2(mDocumentFile::SaveTypeFor(name) != mDocumentFile::FileType::Unknown,
                         name.c_str());
            }
        }
}

void tst_fMain::AFailedSaveChangesNothing() {
    // The bytes are a BMP's under a .jpg name, which opens because files are read by what they
    // hold.
    const QString source = Copy("bmp-24bit.bmp", "keep.jpg");
    QVERIFY(m_window->OpenFile(source));
    Change();
    // Save writes keep.bmp beside the document, in a folder that isn't there.
    m_window->SetLastFilename(m_fixture.Path("no-such-folder/keep.jpg"));
    {
        cModalAnswer ok(QMessageBox::Ok);
        // Failed is an answer of its own, different from Written, so callers can tell that the
        // document still has unsaved changes.
        QCOMPARE(m_window->Save(), fMain::eSaveEnd::Failed);
        QVERIFY(ok.Answered());
        // The message has to name the file it tried to write, keep.bmp, and not keep.jpg, the name
        // of the document.
        QVERIFY2(ok.Text().contains("no-such-folder/keep.bmp"), qPrintable(ok.Text()));
        QCOMPARE(ok.Icon(), QMessageBox::Warning);
    }
    QVERIFY(!m_window->Saved());
    QCOMPARE(m_window->LastFilename(), m_fixture.Path("no-such-folder/keep.jpg"));
}

namespace {
// While it lives, no file of this process grows past a few bytes: a full disk, as the
// writers meet it (the write fails with EFBIG instead of ENOSPC).
class cFullDisk {
  public:
    cFullDisk() {
        // The default action of this signal ends the process. Once it is ignored, a write past the
        // limit returns an error instead; it stays ignored after the object is gone.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Only the soft limit goes down to 64 bytes. The hard limit is kept, since a process
        // without privileges could not raise it again and the destructor could not restore the old
        // value.
        const rlimit tiny{64, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // The limit holds for every file the process writes, undo snapshots included, so the tests
    // keep the object in a small block and make their change before it.
    ~cFullDisk() { setrlimit(RLIMIT_FSIZE, &m_old); }

  private:
    rlimit m_old{};
};

// A file that can't be opened and an empty one give the same empty array, so tests that care about
// the difference check for the file itself.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void tst_fMain::AFullDiskLosesNothing() {
    // The pictures of the last row go; the snapshots' folder stays.
    for (const QFileInfo& f : QDir(m_fixture.Folder()).entryInfoList(QDir::Files))
        QVERIFY(QFile::remove(f.filePath()));
    const QString file = Copy("bmp-24bit.bmp", "keep.bmp");
    const QByteArray old = Bytes(file);
    QVERIFY(m_window->OpenFile(file));
    Change();
    const std::uint32_t changed = m_window->Document().DIB.GetPixel(0, 0);
    // Taken after the change and with hidden files, so a temporary file that the failed save
    // leaves in this folder shows up as a difference.
    const QStringList before = QDir(m_fixture.Folder()).entryList(QDir::AllEntries | QDir::Hidden);
    {
        cFullDisk full;
        cModalAnswer ok(QMessageBox::Ok);
        QCOMPARE(m_window->Save(), fMain::eSaveEnd::Failed);
        QVERIFY(ok.Answered());
        // The first line names the file, and the size check demands that a reason follows the line
        // break.
        QVERIFY2(ok.Text().startsWith("Unable to save " + file + "\n") &&
                     ok.Text().size() > ("Unable to save " + file + "\n").size(),
                 qPrintable(ok.Text()));
    }
    // The old picture must survive whole, so a save may not empty the file before the new contents
    // are known to be written.
    QCOMPARE(Bytes(file), old);
    QCOMPARE(QDir(m_fixture.Folder()).entryList(QDir::AllEntries | QDir::Hidden), before);
    QVERIFY(!m_window->Saved());
    QCOMPARE(m_window->LastFilename(), file);

    // Yes to the question before a paste: the save fails, so nothing is pasted.
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(qRgb(9, 9, 9));
    QApplication::clipboard()->setImage(image);
    {
        cFullDisk full;
        // Two boxes come one after the other: yes takes the question before the paste, ok the
        // message that the save failed. Paste returns nothing, so the outcome is read from the
        // document afterwards.
        cModalAnswer yes(QMessageBox::Yes), ok(QMessageBox::Ok);
        m_window->Paste();
        QVERIFY(yes.Answered());
        QVERIFY(ok.Answered());
        QVERIFY2(ok.Text().startsWith("Unable to save " + file), qPrintable(ok.Text()));
    }
    QCOMPARE(m_window->Document().DIB.GetPixel(0, 0), changed);
    QCOMPARE(m_window->LastFilename(), file);

    // Yes before exit: Save as fails, so the window stays open with the changes.
    {
        cFullDisk full;
        cModalAnswer yes(QMessageBox::Yes), ok(QMessageBox::Ok);
        // The exit goes through Save as and not Save, so a file dialog needs its own answer. The
        // name gets its extension from the type and becomes other.bmp.
        std::unique_ptr<cModalAnswer> dialog(AnswerFileDialog("other", "Bitmap"));
        QVERIFY(!m_window->close());
        QVERIFY(yes.Answered());
        QVERIFY(dialog->Answered());
        QVERIFY(ok.Answered());
        QVERIFY2(ok.Text().contains("other.bmp"), qPrintable(ok.Text()));
    }
    QVERIFY(m_window->isVisible());
    QCOMPARE(Bytes(file), old);
    // Not even the first 64 bytes that the limit allows may stay behind under the new name.
    QVERIFY(!QFileInfo::exists(m_fixture.Path("other.bmp")));
    QCOMPARE(m_window->Document().DIB.GetPixel(0, 0), changed);
}

void tst_fMain::PasteReplacesTheDocument() {
    QVERIFY(m_window->OpenFile(kFixtures + "bmp-24bit.bmp"));
    // A reference, so the checks after Paste read the new pixels; the document keeps the same DIB
    // object through the paste.
    const cDIB& dib = m_window->Document().DIB;
    // The same size as the open picture, other pixels.
    QImage image(dib.Width(), dib.Height(), QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    // One pixel that differs, in a corner, shows the direction of the rows: with the picture
    // upside down, (0, 0) would read 0x003264C8 like the rest.
    image.setPixel(0, 0, qRgb(1, 2, 3));
    QApplication::clipboard()->setImage(image);
    cModalAnswer none(QMessageBox::Cancel);
    m_window->Paste();
    QVERIFY(!none.Answered());
    // Red is the low byte, so the colour 1, 2, 3 reads 0x00030201, and 200, 100, 50, which are C8,
    // 64 and 32 in hex, read 0x003264C8 below.
    QCOMPARE(dib.GetPixel(0, 0), 0x00030201u);
    QCOMPARE(dib.GetPixel(2, 2), 0x003264C8u);
    QCOMPARE(m_window->DIBbpp(), 24);
    QCOMPARE(m_window->LastFilename(), QString("[Untitled]"));
    QCOMPARE(m_window->Info().TextFile(), QString("[Untitled]"));
    QCOMPARE(m_window->UndoPos(), 1);
    QVERIFY(m_window->Action("TrueColor")->isChecked());
}

// Ctrl+C and Ctrl+V stand as the picture and the clipboard are now, not as they were when
// the Edit menu last opened.
void tst_fMain::CopyAndPasteKeysFollowTheClipboardAndThePicture() {
    QApplication::clipboard()->clear();
    // Stands in for opening the Edit menu once, with nothing to copy or paste. It isn't sent
    // again, so later changes of the two actions have to come from the clipboard and the document.
    emit m_window->Menu("Edit")->aboutToShow();
    QAction* copy = m_window->Action("Copy");
    QAction* paste = m_window->Action("Paste");
    QVERIFY(!copy->isEnabled());
    QVERIFY(!paste->isEnabled());
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(9, 8, 7));
    QApplication::clipboard()->setImage(image);
    QVERIFY(paste->isEnabled());
    // Qt matches shortcuts against the active window, so without this the key presses below might
    // not reach the actions.
    QApplication::setActiveWindow(m_window);
    QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_window->Document().DIB.Width(), 3);
    QCOMPARE(m_window->Document().DIB.GetPixel(1, 1), 0x00070809u);
    QVERIFY(copy->isEnabled());

    QApplication::clipboard()->clear();
    QVERIFY(!paste->isEnabled());
    // The pasted picture was not changed since, so no question is expected, and no answer stands
    // ready for one.
    QVERIFY(m_window->OpenFile(kFixtures + "bmp-24bit.bmp"));
    QVERIFY(copy->isEnabled());
    QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(paste->isEnabled());
    QCOMPARE(QApplication::clipboard()->image().size(),
             QSize(m_window->Document().DIB.Width(), m_window->Document().DIB.Height()));
}

void tst_fMain::PasteAsksAboutChanges_data() {
    // The button is carried as an int through the test data and turned back into a StandardButton
    // in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Cancel keeps everything") << int(QMessageBox::Cancel) << false;
    QTest::newRow("No pastes") << int(QMessageBox::No) << true;
}

void tst_fMain::PasteAsksAboutChanges() {
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString file = Copy("bmp-24bit.bmp", "changed.bmp");
    QVERIFY(m_window->OpenFile(file));
    Change();
    // State 1 is the picture as opened and state 2 the negative.
    QCOMPARE(m_window->UndoPos(), 2);
    const std::uint32_t changed = m_window->Document().DIB.GetPixel(0, 0);
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(qRgb(9, 9, 9));
    QApplication::clipboard()->setImage(image);
    cModalAnswer reply{QMessageBox::StandardButton(answer)};
    m_window->Paste();
    QVERIFY(reply.Answered());
    QCOMPARE(reply.Text(), QString("Save changes before Paste ?"));
    QCOMPARE(reply.Icon(), QMessageBox::Information);
    // The width tells the two documents apart, since the pasted picture is 3 wide and the opened
    // one is not.
    QCOMPARE(m_window->Document().DIB.Width() == 3, replaced);
    QCOMPARE(m_window->LastFilename(), replaced ? QString("[Untitled]") : file);
    if (!replaced) QCOMPARE(m_window->Document().DIB.GetPixel(0, 0), changed);
}

void tst_fMain::CloseAsksOnlyAboutChanges() {
    QVERIFY(m_window->OpenFile(kFixtures + "gif-16colours-4bit.gif"));
    {
        // Nothing changed since the open: no question.
        cModalAnswer none(QMessageBox::Cancel);
        // A closed window is hidden and not destroyed, so the same window is shown again below and
        // goes on with its document.
        QVERIFY(m_window->close());
        QVERIFY(!none.Answered());
    }
    m_window->show();
    Change();
    {
        cModalAnswer cancel(QMessageBox::Cancel);
        QVERIFY(!m_window->close());
        QVERIFY(cancel.Answered());
        QCOMPARE(cancel.Text(), QString("Do you want to save before exit ?"));
        QVERIFY(m_window->isVisible());
    }
    {
        // Yes runs Save as; cancelling it cancels the exit, and the change stays.
        cModalAnswer yes(QMessageBox::Yes);
        // Yes opens the Save as dialog, so two answers are needed at once: yes for the question
        // and this one to cancel the dialog.
        bool dialogOpened = false;
        std::unique_ptr<cModalAnswer> dialog(CancelFileDialog(&dialogOpened));
        QVERIFY(!m_window->close());
        QVERIFY(yes.Answered());
        QVERIFY(dialogOpened);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->Saved());
    }
    {
        cModalAnswer no(QMessageBox::No);
        QVERIFY(m_window->close());
        QVERIFY(no.Answered());
    }
}

// Yes to "Save changes before ..." on a picture that has no file yet runs Save as; cancelling
// it cancels the open or the paste too, so the change stays.
void tst_fMain::ACancelledSaveCancelsTheOpenAndThePaste() {
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(qRgb(9, 9, 9));
    QApplication::clipboard()->setImage(image);
    // A pasted picture has the name [Untitled] and no file, which is why Yes must lead to Save as
    // instead of a plain Save.
    m_window->Paste();
    Change();
    const std::uint32_t changed = m_window->Document().DIB.GetPixel(0, 0);
    // Runs a command with both answers ready and then checks that name, size, pixel and unsaved
    // state are as before. A failing check leaves only this lambda, and the test goes on behind
    // the call.
    const auto yesThenCancel = [&](const std::function<void()>& command) {
        cModalAnswer yes(QMessageBox::Yes);
        bool dialogOpened = false;
        std::unique_ptr<cModalAnswer> dialog(CancelFileDialog(&dialogOpened));
        command();
        QVERIFY(yes.Answered());
        QVERIFY(dialogOpened);
        QCOMPARE(m_window->LastFilename(), QString("[Untitled]"));
        QCOMPARE(m_window->Document().DIB.Width(), 3);
        QCOMPARE(m_window->Document().DIB.GetPixel(0, 0), changed);
        QVERIFY(!m_window->Saved());
    };
    yesThenCancel([&] { QVERIFY(!m_window->OpenFile(kFixtures + "bmp-24bit.bmp")); });
    // Another colour at the same size, so a paste that went through in spite of the cancel would
    // show in the pixel at (0, 0).
    image.fill(qRgb(200, 1, 1));
    QApplication::clipboard()->setImage(image);
    yesThenCancel([&] { m_window->Paste(); });
}

// With no folder for the undo snapshots (the temporary folder's name is a file's), a change
// still counts as unsaved, and the window says once that Undo is not available; the next
// change tries again, and once the folder is there Undo works.
void tst_fMain::ChangesWithoutUndoStillCount() {
    // The picture alone in its folder: with no next picture to preload, no worker writes its
    // snapshot into the folder while the test takes the folder away and puts it back.
    QVERIFY(QDir().mkpath(m_fixture.Path(QStringLiteral("alone"))));
    const QString picture = Copy("bmp-24bit.bmp", "alone/only.bmp");
    QVERIFY(!picture.isEmpty());
    const QString folder = m_fixture.Path(QStringLiteral("snapshots"));
    // A plain file takes the name the snapshots' folder would need, so nothing can be stored below
    // it until the file is removed.
    QFile file(folder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The variable points at the file just while the window is constructed and goes back right
    // after, so windows made later find the fixture's folder again.
    qputenv("tmp", QFile::encodeName(folder));
    fMain window;
    qputenv("tmp", QFile::encodeName(m_fixture.Tmp()));
    window.show();
    // The first snapshot waits for a paint, so the window has to be on the screen before the
    // message about it can be expected.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        cModalAnswer ok(QMessageBox::Ok);
        // The picture still opens; losing Undo is reported, but it is no reason to refuse the
        // file.
        QVERIFY(window.OpenFile(picture));
        QVERIFY(ok.Answered());
        QVERIFY2(ok.Text().startsWith("Undo is not available: ") &&
                     ok.Text().size() > QString("Undo is not available: ").size(),
                 qPrintable(ok.Text()));
    }
    {
        cModalAnswer again(QMessageBox::Ok);
        // Triggers the menu command itself, because Change works on m_window and not on this
        // window.
        window.Action("Negative")->trigger();
        QVERIFY(!again.Answered()); // said once
    }
    {
        cModalAnswer no(QMessageBox::No);
        QVERIFY(window.close());
        QVERIFY(no.Answered());
        QCOMPARE(no.Text(), QString("Do you want to save before exit ?"));
    }
    window.show();
    // The file goes and a real folder takes its name, so the next change can store its state
    // without a new window.
    QVERIFY(QFile::remove(folder) && QDir().mkdir(folder));
    const std::uint32_t before = window.Document().DIB.GetPixel(0, 0);
    window.Action("Negative")->trigger();
    window.Action("Negative")->trigger();
    // The picture as opened and the first negative stored nothing and took no position, so the two
    // changes just made are states 1 and 2.
    QCOMPARE(window.UndoPos(), 2);
    window.Undo();
    // Two negatives cancel out, so undoing one leaves the inverse of before: 0x00030201 would read
    // 0x00FCFDFE. The mask drops the top byte, which holds no colour.
    QCOMPARE(window.Document().DIB.GetPixel(0, 0), (~before) & 0xFFFFFF);
    window.Undo(); // the first state was never kept
    // Position 1 is the oldest state stored, so the second Undo has nowhere to go and stays there.
    QCOMPARE(window.UndoPos(), 1);
    // Puts the obstacle back: the folder goes with its snapshots, and file, which still carries
    // the same path, is created in its place.
    QVERIFY(QDir(folder).removeRecursively() && file.open(QIODevice::WriteOnly));
    file.close();
    {
        cModalAnswer ok(QMessageBox::Ok);
        window.Action("Negative")->trigger();
        QVERIFY(ok.Answered()); // failing anew after a success says so again
    }
    cModalAnswer no(QMessageBox::No);
    QVERIFY(window.close());
}

namespace {
// Sends what a drag from a file manager sends: an enter event, then the drop at the middle of the
// target. A check that fails here returns from this helper, not from the test that called it.
void Drop(QWidget* target, const QString& file) {
    // May live on the stack because sendEvent returns after the event has been handled. The file
    // may open later than that, which is why the tests wait for the result with QTRY.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Qt delivers a drop only to a widget that took the enter event, so accepting the drop alone
    // would not be enough.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}
} // namespace

void tst_fMain::DroppedFileOpens() {
    const QString file = kFixtures + "png-rgb-8bit.png";
    Drop(m_window, file);
    QTRY_COMPARE(m_window->LastFilename(), file);
    QVERIFY(m_window->Document().HasImage());
    // A text drag is refused.
    QMimeData text;
    text.setText("not a file");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &enter);
    QVERIFY(!enter.isAccepted());
    // A dropped file that can't be read says so and keeps the document.
    cModalAnswer ok(QMessageBox::Ok);
    // The drop is accepted although the file is missing, since the path is tried only when it is
    // opened; the message arrives through the event loop.
    Drop(m_window, m_fixture.Path("not-there.bmp"));
    QTRY_VERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QString("Unexpected error loading image"));
    QCOMPARE(m_window->LastFilename(), file);
}

void tst_fMain::DropAsksAboutChanges() {
    const QString first = kFixtures + "bmp-24bit.bmp";
    QVERIFY(m_window->OpenFile(first));
    Change();
    {
        // Ends with its block, so the second drop finds the No below and not this Cancel.
        cModalAnswer cancel(QMessageBox::Cancel);
        Drop(m_window, kFixtures + "png-rgb-8bit.png");
        QTRY_VERIFY(cancel.Answered());
        QCOMPARE(cancel.Text(), QString("Save changes before Open ?"));
    }
    QCOMPARE(m_window->LastFilename(), first);
    cModalAnswer no(QMessageBox::No);
    Drop(m_window, kFixtures + "png-rgb-8bit.png");
    QTRY_COMPARE(m_window->LastFilename(), kFixtures + "png-rgb-8bit.png");
}

void tst_fMain::PrintWithoutPrinters() {
    QVERIFY(m_window->OpenFile(kFixtures + "bmp-24bit.bmp"));
    cModalAnswer ok(QMessageBox::Ok);
    // initTestCase points CUPS at a socket that doesn't exist, so the message comes even on a
    // machine with printers.
    m_window->Print();
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QString("Sorry, no printers installed."));
    QCOMPARE(ok.Icon(), QMessageBox::Warning);
}

void tst_fMain::AboutNamesVersionAndLicence() {
    QString title, app, credits;
    // The texts are copied while the box is open, since trigger() returns only after it has been
    // accepted. Any widget other than fAbout is declined with false.
    cModalAnswer read([&](QWidget* w) {
        auto* box = qobject_cast<fAbout*>(w);
        if (!box) return false;
        title = box->windowTitle();
        app = box->lblApp->text();
        credits = box->lblCredits->text();
        box->accept();
        return true;
    });
    m_window->Action("About")->trigger();
    QVERIFY(read.Answered());
    QCOMPARE(title, QString("About Pixmoor"));
    // The blank line belongs to the check: it makes v1.0 the end of the first line, so v1.0.1
    // would not pass.
    QVERIFY2(app.startsWith("Pixmoor v1.0\n\n"), qPrintable(app));
    QVERIFY(credits.contains("GPL-3.0-or-later"));
}

// Supplies main with a QApplication and runs the slots. The .moc file is included below because a
// class with Q_OBJECT declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(tst_fMain)
#include "tst_fMain.moc"
