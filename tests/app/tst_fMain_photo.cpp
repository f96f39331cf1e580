// Going through a folder of photos in the real window: trash and restore (a private
// XDG_DATA_HOME), copy and move with the folder chooser answered, the recent files, the info
// panel, the thumbnail strip (a private XDG_CACHE_HOME), Save keeping the format with a
// lossless turn, and the window title.
#include "app/fMain.h"
#include "app/mColors.h"
#include "app/mDocumentFile.h"
#include "app/mGeometry.h"
#include "app/mINI.h"
#include "app/mSettings.h"
#include "io/mThumbnailCache.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucPhotoInfo.h"
#include "view/ucThumbStrip.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <random>

namespace {

// A photo of random colours (64 x 48: whole JPEG blocks), with a make and an orientation.
bool WritePhoto(const QString& path, unsigned seed, int orientation = 1) {
    // The same seed gives the same pixels on each run, and callers pass a different seed for each
    // photo of a folder so that no two hold the same picture. Returns false if the image can't be
    // made or saved, or if exiv2 doesn't end with 0, which includes its not being installed.
    cDocument doc;
    if (!doc.DIB.Create(64, 48, 0)) return false;
    std::mt19937 rng(seed);
    // 64 x 48 is also 4 x 3 blocks of 16 pixels, so it stays whole when the colour planes are
    // stored at half size. The tests run jpegtran with -perfect, which fails rather than leave a
    // partial edge block unturned.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) doc.DIB.Row(y)[x] = rng() & 0xFFFFFF;
    doc.DIBbpp = 24;
    std::string error;
    if (!mDocumentFile::Save(doc, path.toStdString(), 90, error)) return false;
    // The tags go in after the save because exiv2 edits the finished file in place. The pixels
    // stay as they are: with orientation 6 the file still holds 64 x 48, and the tag alone says
    // that it should be shown turned.
    return QProcess::execute(
               "exiv2",
               {"-q", "-M", "set Exif.Image.Make Pixcam", "-M",
                QStringLiteral("set Exif.Image.Orientation Short %1").arg(orientation), path}) == 0;
}

// A turn as the Orientation dialog makes it.
void Turn(fMain& w, bool Rotate90, bool FlipH, bool FlipV) {
    // The picture is changed first and the window told afterwards, with Shape because a quarter
    // turn swaps width and height. The file on disk isn't touched, so the document has unsaved
    // changes until a Save. Rotate90 without flips matches jpegtran's -rotate 270, a quarter turn
    // to the left.
    mGeometry::Orientation(w.Document(), Rotate90, FlipH, FlipV, &w.Listener());
    w.EndOfOperation(cDialogHost::eChange::Shape);
}

// Answers the next folder chooser with Folder.
cModalAnswer* ChooseFolder(const QString& folder) {
    // The caller owns the result and must keep it alive while the action that opens the chooser
    // runs. The folder is captured by value because the lambda runs after this function has
    // returned. Returning false for a widget that isn't a file dialog leaves it to another answer,
    // so this one can wait beside a message box answer.
    return new cModalAnswer([folder](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return false;
        d->setDirectory(folder);
        d->selectFile(folder);
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
        return true;
    });
}

} // namespace

// Qt Test runs the private slots: initTestCase() once at the start, then init() and cleanup()
// around each test function, and around each row of the one with data. The fixture and its private
// folders last for the whole run, while the settings file and the photo folder start anew in
// init().
class tst_fMain_photo : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void TrashOpensTheNextAndRestoreBringsItBack();
    void CopyAndMoveThroughTheChooser();
    void RecentFilesAreKeptAndAGoneOneIsDropped();
    void InfoPanelFollowsThePicture();
    void ThumbnailStripShowsTheFolderAndOpensAClick();
    void ThePanesStepAsideInFullScreen();
    void ThePanesShowAPictureTakenBeforeTheWindowShows();
    void SaveKeepsTheFormatAndTurnsLosslessly();
    void TheQuickBarsDiskSavesInPlaceWhenSaveKeepsTheFormat_data();
    void TheQuickBarsDiskSavesInPlaceWhenSaveKeepsTheFormat();
    void UndoneTurnsSaveLosslessly();

  private:
    QString Photo(const QString& name, unsigned seed, int orientation = 1);
    cWindowFixture m_fixture;
    QString m_photos;
};

// The fixture is set up first because the paths below come from it. Both variables must be in
// place before a window is made, so that trashed files and thumbnails land in the test's folders
// and not in those of the user running it.
void tst_fMain_photo::initTestCase() {
    QVERIFY(m_fixture.SetUp());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_fixture.Path("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_fixture.Path("cache")));
}

// Closing a window writes its settings, so the settings file is removed to start each test from
// the defaults; that it may not exist yet is fine. The folder is named after the test function, so
// the pictures of one test are not walked or listed in another. Rows of a data test share that
// name and need subfolders of their own.
void tst_fMain_photo::init() {
    QFile::remove(m_fixture.Ini());
    m_photos = m_fixture.Path(QStringLiteral("photos-%1").arg(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(m_photos));
}

// Qt Test calls this after a failed test too, so a window left open by an early return from a
// QVERIFY doesn't reach the next test. Tests that closed their window themselves come here as
// well.
void tst_fMain_photo::cleanup() {
    m_fixture.Close();
}

// Gives the full path of the new photo, or an empty string if it couldn't be written.
QString tst_fMain_photo::Photo(const QString& name, unsigned seed, int orientation) {
    const QString path = QDir(m_photos).filePath(name);
    return WritePhoto(path, seed, orientation) ? path : QString();
}

// With a, b and c in the folder and b open, the steps are: trash b, c opens; trash c, nothing
// follows it, so a opens; restore, and c is back and open. Then c is turned, to see the question
// about unsaved changes answered both ways.
void tst_fMain_photo::TrashOpensTheNextAndRestoreBringsItBack() {
    const QString a = Photo("a.jpg", 1), b = Photo("b.jpg", 2), c = Photo("c.jpg", 3);
    fMain& w = m_fixture.NewWindow();
    QCOMPARE(w.windowTitle(), QStringLiteral("Pixmoor"));
    QVERIFY(!w.Action("MoveToTrash")->isEnabled());
    QVERIFY(!w.Action("RestoreFromTrash")->isEnabled());
    QVERIFY(w.OpenFile(b));
    QCOMPARE(w.windowTitle(), QStringLiteral("Pixmoor - b.jpg"));

    w.Action("MoveToTrash")->trigger(); // no question: nothing unsaved
    QVERIFY(!QFileInfo::exists(b));
    const QString trash = m_fixture.Path("data/Trash");
    QVERIFY(QFileInfo::exists(trash + "/files/b.jpg"));
    QFile info(trash + "/info/b.jpg.trashinfo");
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(info.readAll());
    // The path is compared as it is, which holds as long as it has no characters that the trash
    // format writes percent-encoded. The date changes from run to run, so the comparison stops
    // just before it.
    QVERIFY2(text.startsWith("[Trash Info]\nPath=" + QFile::encodeName(b) + "\nDeletionDate="),
             qPrintable(text));
    QCOMPARE(QString::fromStdString(w.Document().Filename), c); // the next one
    QVERIFY(w.Action("RestoreFromTrash")->isEnabled());

    // The last picture: the one before it opens.
    w.Action("MoveToTrash")->trigger();
    QCOMPARE(QString::fromStdString(w.Document().Filename), a);
    w.Action("RestoreFromTrash")->trigger(); // the last one trashed
    QVERIFY(QFileInfo::exists(c));
    QCOMPARE(QString::fromStdString(w.Document().Filename), c);
    // One step of restoring is kept: b is still in the trash, but after c came back the action is
    // off.
    QVERIFY(!w.Action("RestoreFromTrash")->isEnabled());

    // Unsaved changes are asked about; No keeps everything.
    Turn(w, true, false, false);
    QVERIFY(!w.Saved());
    {
        // The answer must exist before trigger(), which doesn't return until the question is
        // closed. The block ends its life, so it can't take the question that comes next.
        cModalAnswer no(QMessageBox::No);
        w.Action("MoveToTrash")->trigger();
        QVERIFY(no.Answered());
        QVERIFY(no.Text().contains("lose its changes"));
    }
    QVERIFY(QFileInfo::exists(c));
    // The only picture left of a folder: an empty window.
    QVERIFY(QFile::remove(a));
    {
        // b is in the trash and a was just deleted, so once c goes too there is no neighbour to
        // open.
        cModalAnswer yes(QMessageBox::Yes);
        w.Action("MoveToTrash")->trigger();
        QVERIFY(yes.Answered());
    }
    QVERIFY(!w.HasPicture());
    QCOMPARE(w.windowTitle(), QStringLiteral("Pixmoor"));
}

void tst_fMain_photo::CopyAndMoveThroughTheChooser() {
    const QString a = Photo("a.jpg", 1), b = Photo("b.jpg", 2);
    const QString kept = m_fixture.Path("kept");
    QVERIFY(QDir().mkpath(kept));
    QFile original(a);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Read before the window touches anything, to compare the copy with the file as it was.
    const QByteArray bytes = original.readAll();
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(a));
    {
        std::unique_ptr<cModalAnswer> choose(ChooseFolder(kept));
        w.Action("CopyTo")->trigger();
        QVERIFY(choose->Answered());
    }
    QFile copy(kept + "/a.jpg");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes); // the file's bytes, not encoded again
    QCOMPARE(QString::fromStdString(w.Document().Filename), a);

    // Move onto the copy: asked whether to replace; then the next picture opens.
    {
        // Two dialogs come up during one trigger(), so both answers are set up beforehand. The
        // folder answer turns down anything but a file dialog, which leaves the question about
        // replacing to the Yes.
        cModalAnswer yes(QMessageBox::Yes);
        std::unique_ptr<cModalAnswer> choose(ChooseFolder(kept));
        w.Action("MoveTo")->trigger();
        QVERIFY(yes.Answered());
        QVERIFY(yes.Text().contains("already exists"));
    }
    QVERIFY(!QFileInfo::exists(a));
    QVERIFY(QFileInfo::exists(kept + "/a.jpg"));
    // After a move the file is no longer in the walked folder, so b opens as it would after
    // trashing; the copy above left a open.
    QCOMPARE(QString::fromStdString(w.Document().Filename), b);
    m_fixture.Close(); // the folder is kept in the settings
    QCOMPARE(QString::fromStdString(
                 mINI::ReadINI(m_fixture.Ini().toStdString(), "Folders", "CopyMoveFolder", "")),
             kept);
}

// The & in the second name is there on purpose: in a menu text a single & marks the shortcut
// letter, so the name must show it doubled, while the "&2 " in front is a real shortcut.
void tst_fMain_photo::RecentFilesAreKeptAndAGoneOneIsDropped() {
    const QString a = Photo("a.jpg", 1), b = Photo("b & c.jpg", 2);
    {
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(a));
        QVERIFY(w.OpenFile(b));
        QVERIFY(w.OpenFile(a));
        // Three openings give two entries: a, b, a again moves a to the front instead of listing
        // it twice.
        QCOMPARE(w.RecentFiles(), (std::vector<std::string>{a.toStdString(), b.toStdString()}));
        QVERIFY(w.Action("Recent1")->isVisible());
        QVERIFY(w.Action("Recent2")->text().startsWith("&2 "));
        QVERIFY(w.Action("Recent2")->text().endsWith("b && c.jpg"));
        QVERIFY(!w.Action("Recent3")->isVisible());
        m_fixture.Close();
    }
    QCOMPARE(QString::fromStdString(
                 mINI::ReadINI(m_fixture.Ini().toStdString(), "Recent", "Recent2", "")),
             b);
    fMain& w = m_fixture.NewWindow();
    QCOMPARE(w.RecentFiles().size(), 2u);
    // The list read back is a, b, so Recent2 is b. Opening it makes the list b, a, and that is why
    // the same action stands for a in the next steps.
    w.Action("Recent2")->trigger();
    QCOMPARE(QString::fromStdString(w.Document().Filename), b);
    QCOMPARE(QString::fromStdString(w.RecentFiles().front()), b);
    QVERIFY(QFile::remove(a));
    // a is deleted by now: its entry is dropped, b stays open, and the list shrinks from two to
    // one, which hides Recent2.
    w.Action("Recent2")->trigger();
    QCOMPARE(QString::fromStdString(w.Document().Filename), b); // nothing opened
    QCOMPARE(w.RecentFiles().size(), 1u);
    QVERIFY(w.Info().TextFile().contains("a.jpg is gone"));
    QVERIFY(!w.Action("Recent2")->isVisible());
}

void tst_fMain_photo::InfoPanelFollowsThePicture() {
    const QString a = Photo("a.jpg", 1);
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(a));
    QVERIFY(w.PhotoInfo().isHidden());
    QTest::keyClick(&w, Qt::Key_I);
    QVERIFY(w.Action("InfoPanel")->isChecked());
    QVERIFY(w.PhotoInfo().isVisible());
    QVERIFY(w.PhotoInfo().Lines().contains("Make: Pixcam"));
    QVERIFY(w.PhotoInfo().Lines().contains("Pixels: 64 x 48"));
    // Beside the canvas, not over it.
    QVERIFY(w.PhotoInfo().geometry().left() >= w.Canvas().geometry().right());
    // A pasted picture has no file behind it, so the panel must replace the photo's lines with a
    // single one and not keep those of a.jpg.
    QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
    w.Paste();
    QCOMPARE(w.PhotoInfo().Lines(), QStringList{"no file"});
    m_fixture.Close(); // its width and visibility are kept
    QCOMPARE(QString::fromStdString(
                 mINI::ReadINI(m_fixture.Ini().toStdString(), "Options", "InfoPanel", "")),
             QStringLiteral("True"));
    // A second window built from the same settings file shows the panel without a key press.
    fMain& again = m_fixture.NewWindow();
    QVERIFY(again.PhotoInfo().isVisible());
}

// Full screen is the picture alone: the info panel and the strip hide, I and T there keep
// their choice for the window, and back in it the strip marks the picture walked to.
void tst_fMain_photo::ThePanesStepAsideInFullScreen() {
    const QString a = Photo("a.jpg", 1), b = Photo("b.jpg", 2);
    fMain& w = m_fixture.NewWindow();
    QVERIFY(w.OpenFile(a));
    // Both panes are off by default, so one key press each turns them on.
    QTest::keyClick(&w, Qt::Key_I);
    QTest::keyClick(&w, Qt::Key_T);
    QVERIFY(w.PhotoInfo().isVisible() && w.ThumbStrip().isVisible());
    w.Action("FullScreen")->trigger();
    QVERIFY(w.PhotoInfo().isHidden());
    QVERIFY(w.ThumbStrip().isHidden());
    QCOMPARE(w.Canvas().geometry(), w.centralWidget()->rect());
    QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_PageDown);
    QCOMPARE(QString::fromStdString(w.Document().Filename), b);
    // One trigger turns the info panel's choice off; two turn the strip's off and on again.
    // Neither pane may appear while full screen lasts, but on the way out the panel stays hidden
    // and the strip returns.
    w.Action("InfoPanel")->trigger();
    w.Action("Thumbnails")->trigger();
    w.Action("Thumbnails")->trigger();
    QVERIFY(w.PhotoInfo().isHidden());
    QVERIFY(w.ThumbStrip().isHidden());
    QCOMPARE(w.Canvas().geometry(), w.centralWidget()->rect());
    w.Action("FullScreen")->trigger();
    QVERIFY(w.PhotoInfo().isHidden());
    QVERIFY(w.ThumbStrip().isVisible());
    // Index 1 is b.jpg, reached with Page Down while the strip was hidden, so the strip has to
    // catch up when it is shown.
    QCOMPARE(w.ThumbStrip().CurrentIndex(), 1);
    // QRect::bottom() is top + height - 1, so a strip directly below the canvas starts one past
    // it.
    QVERIFY(w.ThumbStrip().geometry().top() >= w.Canvas().geometry().bottom());
}

// At start the picture is taken before the window is first shown: the panes kept open show
// it once the window is up.
void tst_fMain_photo::ThePanesShowAPictureTakenBeforeTheWindowShows() {
    const QString a = Photo("a.jpg", 1), b = Photo("b.jpg", 2);
    {
        // This window is opened just to leave both panes switched on in the settings file, which
        // closing it writes.
        fMain& w = m_fixture.NewWindow();
        QTest::keyClick(&w, Qt::Key_I);
        QTest::keyClick(&w, Qt::Key_T);
        m_fixture.Close();
    }
    // Made here and not through the fixture, so that OpenFile() can run before show(). It reads
    // the settings the first window left and is destroyed at the end of the test.
    fMain w;
    QVERIFY(w.OpenFile(a));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.PhotoInfo().Lines().contains("Pixels: 64 x 48"));
    QCOMPARE(w.ThumbStrip().Files(), (std::vector<std::string>{a.toStdString(), b.toStdString()}));
}

void tst_fMain_photo::ThumbnailStripShowsTheFolderAndOpensAClick() {
    QStringList files;
    // files[i] is p(i+1).jpg, so files[9] is p10.jpg. Plain alphabetical order would put p10, p11
    // and p12 right after p1, and p7 at index 9.
    for (int i = 1; i <= 12; ++i) files << Photo(QStringLiteral("p%1.jpg").arg(i), unsigned(i));
    fMain& w = m_fixture.NewWindow();
    w.resize(900, 600);
    QVERIFY(w.OpenFile(files[2]));
    QTest::keyClick(&w, Qt::Key_T);
    ucThumbStrip& strip = w.ThumbStrip();
    QVERIFY(strip.isVisible());
    QCOMPARE(int(strip.Files().size()), 12);
    QCOMPARE(strip.Files()[9], files[9].toStdString()); // natural order: p10 after p9
    QCOMPARE(strip.CurrentIndex(), 2);
    QVERIFY(strip.geometry().top() >= w.Canvas().geometry().bottom());
    // Thumbnails arrive while the event loop runs, so these checks poll until they hold or time
    // out instead of looking once.
    QTRY_VERIFY(strip.HasThumbnail(files[0].toStdString()));
    QTRY_VERIFY(strip.HasThumbnail(files[2].toStdString()));
    // Written to the shared cache under the name every program computes.
    const std::string uri = mThumbnailCache::FileUri(files[0].toStdString());
    QVERIFY(QFileInfo::exists(
        QString::fromStdString(mThumbnailCache::CachePath(uri, mThumbnailCache::Size::Normal))));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.CellRect(4).center());
    QCOMPARE(QString::fromStdString(w.Document().Filename), files[4]);
    QCOMPARE(strip.CurrentIndex(), 4);
    // A file deleted under the strip: its click says so, with no error box, and the strip
    // shows the folder as it is.
    QVERIFY(QFile::remove(files[6]));
    // Set up for a box that must not come: an empty Text() afterwards shows that none did, and if
    // one came it would be answered rather than block the test.
    cModalAnswer box(QMessageBox::Ok);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.CellRect(6).center());
    QCOMPARE(box.Text(), QString());
    QCOMPARE(QString::fromStdString(w.Document().Filename), files[4]);
    QVERIFY(w.Info().TextFile().contains("p7.jpg is gone"));
    // p7 leaves the list, 12 to 11. The mark stays at 4 because the removed file came after p5,
    // the picture still open.
    QCOMPARE(int(strip.Files().size()), 11);
    QCOMPARE(strip.CurrentIndex(), 4);
}

// Turns undone and redone around saves: the file is the original turned by what is left, from
// its coefficients (a save between changes the file the history's older steps came from).
void tst_fMain_photo::UndoneTurnsSaveLosslessly() {
    // Compares pixels and not file bytes, because the saved file may differ from jpegtran's in its
    // metadata. djpeg writes the decoded picture to its standard output.
    const auto decoded = [](const QString& file) {
        QProcess p;
        p.start("djpeg", {file});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    const QString photo = Photo("p.jpg", 7);
    const QString turned = photo + ".turned"; // a quarter turn to the left
    // Made from the untouched photo before the window opens it, as is the .orig copy, because Save
    // overwrites the photo. The shell is there for the redirection.
    QCOMPARE(QProcess::execute(
                 "sh", {"-c", "jpegtran -perfect -rotate 270 '" + photo + "' > '" + turned + "'"}),
             0);
    const QString original = photo + ".orig";
    QVERIFY(QFile::copy(photo, original));
    fMain& w = m_fixture.NewWindow();
    w.Action("SaveKeepsFormat")->trigger();
    QVERIFY(w.OpenFile(photo));
    // A turn and its undo cancel out, so the saved file must decode to the original.
    Turn(w, true, false, false);
    w.Action("Undo")->trigger();
    w.Action("Save")->trigger();
    QCOMPARE(decoded(photo), decoded(original));
    // Two turns, two undos and one redo leave one quarter turn to the left, counted from the file
    // as the first save left it. Decoding again from pixels, or counting a turn twice, would not
    // match the jpegtran result.
    Turn(w, true, false, false);
    Turn(w, true, false, false);
    w.Action("Undo")->trigger();
    w.Action("Undo")->trigger();
    w.Action("Redo")->trigger();
    w.Action("Save")->trigger();
    QCOMPARE(decoded(photo), decoded(turned));
}

void tst_fMain_photo::SaveKeepsTheFormatAndTurnsLosslessly() {
    // Orientation 6 means that the stored picture must be turned 90 degrees clockwise to stand
    // upright, so the reference is the same file turned by jpegtran, made before Save replaces it.
    const QString sideways = Photo("sideways.jpg", 5, 6);
    const QString reference = m_fixture.Path("reference.jpg");
    QCOMPARE(QProcess::execute("sh", {"-c", "jpegtran -perfect -rotate 90 '" + sideways + "' > '" +
                                                reference + "'"}),
             0);
    fMain& w = m_fixture.NewWindow();
    QVERIFY(!w.Action("SaveKeepsFormat")->isChecked());
    w.Action("SaveKeepsFormat")->trigger();
    QVERIFY(w.Action("SaveKeepsFormat")->isChecked());
    QVERIFY(w.OpenFile(sideways)); // stood upright as it opens: a turn
    // Two equal flips cancel, so what is left to save is the turn made on opening.
    Turn(w, false, true, false);
    Turn(w, false, true, false);
    QCOMPARE(w.Save(), fMain::eSaveEnd::Written);
    QVERIFY(w.Saved());
    QVERIFY(!QFileInfo::exists(m_photos + "/sideways.bmp")); // its own format, its own name
    const auto decoded = [](const QString& file) {
        QProcess p;
        p.start("djpeg", {file});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    QCOMPARE(decoded(sideways), decoded(reference));
    QProcess exiv2;
    exiv2.start("exiv2", {"-q", "-K", "Exif.Image.Orientation", "-Pv", sideways});
    exiv2.waitForFinished();
    // The stored pixels now stand upright, so the tag must be back at 1; with 6 left in place,
    // viewers would turn the picture a second time.
    QCOMPARE(exiv2.readAllStandardOutput().trimmed(), QByteArray("1"));
    // Turned again and saved again: still from the coefficients.
    Turn(w, true, false, false);
    QCOMPARE(w.Save(), fMain::eSaveEnd::Written);
    // The first save turned the file by 90 and this turn adds 270, so the expected pixels are the
    // reference turned by 270, made by jpegtran without loss.
    QCOMPARE(QProcess::execute("sh", {"-c", "jpegtran -perfect -rotate 270 '" + reference +
                                                "' > '" + reference + ".2'"}),
             0);
    QCOMPARE(decoded(sideways), decoded(reference + ".2"));

    // A palette GIF stays a palette GIF under its own name; the option off, Save writes the
    // BMP beside it as before.
    const QString gif = QDir(m_photos).filePath("palette.gif");
    {
        cDocument doc;
        QVERIFY(doc.DIB.Create(40, 30, 0));
        // Two flat halves, 20 columns each. Two colours fit a palette of 16 without change, so the
        // exact value can be checked after the file is read back.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) doc.DIB.Row(y)[x] = (x < 20 ? 0xFF0000u : 0x0000FFu);
        doc.DIBbpp = 24;
        mColors::Run(doc, mColors::kColors16, nullptr);
        std::string error;
        QVERIFY(mDocumentFile::Save(doc, gif.toStdString(), 90, error));
    }
    QVERIFY(w.OpenFile(gif));
    // 4 bits per pixel is the 16-colour palette, so the window took the file as it is and didn't
    // widen it to 24.
    QCOMPARE(w.DIBbpp(), 4);
    QCOMPARE(w.Save(), fMain::eSaveEnd::Written);
    QVERIFY(!QFileInfo::exists(QDir(m_photos).filePath("palette.bmp")));
    // The file is read into a separate document, so the checks are on what was written and not on
    // what the window holds. The mask keeps the three colour bytes.
    cDocument back;
    std::string error;
    QVERIFY(mDocumentFile::Open(back, gif.toStdString(), error));
    QCOMPARE(back.DIBbpp, 4);
    QCOMPARE(back.DIB.Row(0)[0] & 0xFFFFFF, 0xFF0000u);
    w.Action("SaveKeepsFormat")->trigger();
    QVERIFY(!w.Action("SaveKeepsFormat")->isChecked());
    QCOMPARE(w.Save(), fMain::eSaveEnd::Written);
    QVERIFY(QFileInfo::exists(QDir(m_photos).filePath("palette.bmp")));
}

// Qt Test pairs this with the test of the same name without _data and runs that once per row. The
// row names also become folder names there, so they must be valid as such.
void tst_fMain_photo::TheQuickBarsDiskSavesInPlaceWhenSaveKeepsTheFormat_data() {
    QTest::addColumn<bool>("keepFormat");
    QTest::addColumn<QString>("picture"); // a JPEG photo, a HEIC (not written) or a paste
    QTest::addColumn<bool>("inPlace");    // else Save as asks
    QTest::newRow("Save as, Save would write a BMP") << false << "jpg" << false;
    QTest::newRow("a photo in its own format") << true << "jpg" << true;
    QTest::newRow("a file of a type not written") << true << "heic" << false;
    QTest::newRow("a paste, which has no file") << true << "" << false;
}

void tst_fMain_photo::TheQuickBarsDiskSavesInPlaceWhenSaveKeepsTheFormat() {
    QFETCH(bool, keepFormat);
    QFETCH(QString, picture);
    QFETCH(bool, inPlace);
    QDir folder(m_photos);
    // init() gives the rows one common folder, so each makes its own inside it; the search for BMP
    // files at the end then sees this row's files alone.
    QVERIFY(folder.mkdir(QTest::currentDataTag()) && folder.cd(QTest::currentDataTag()));
    const QString file = folder.filePath("p." + picture);
    if (picture == "jpg") QVERIFY(WritePhoto(file, 3));
    if (picture == "heic")
        QVERIFY(QFile::copy(PIXMOOR_SOURCE_DIR "/tests/io/fixtures/exif-heic.heic", file));
    fMain& w = m_fixture.NewWindow();
    if (keepFormat) w.Action("SaveKeepsFormat")->trigger();
    // Checked before a picture is opened, so the text here depends on the option alone.
    QCOMPARE(w.Quick().GetTooltip(1), keepFormat ? QString("Save") : QString("Save as..."));
    if (picture.isEmpty()) {
        QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
        w.Paste();
    } else {
        QVERIFY(w.OpenFile(file));
    }
    // The flip gives Save something to write: without it Saved() and the unchanged bytes would say
    // nothing about what the button did.
    Turn(w, false, true, false);
    // Gives empty bytes when the file can't be opened. For a paste the file never exists, so
    // before and after are equal, as the row expects.
    const auto bytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // Cancels the file dialog if one opens, so Answered() tells whether Save as was asked for and
    // nothing is written through it.
    cModalAnswer saveAs([](QWidget* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        if (dialog) dialog->reject();
        return dialog != nullptr;
    });
    w.Quick().ButtonClick(2, 0, 0);
    // In place means no dialog, no unsaved changes and a changed file; otherwise the dialog came,
    // and cancelling it left the changes unsaved and the file as it was. No row may leave a BMP.
    QCOMPARE(saveAs.Answered(), !inPlace);
    QCOMPARE(w.Saved(), inPlace);
    QCOMPARE(bytes() != before, inPlace);
    QCOMPARE(folder.entryList({"*.bmp"}), QStringList());
}

QTEST_MAIN(tst_fMain_photo)
#include "tst_fMain_photo.moc"
