// An animation playing in the window alongside the rest of it: a modal window holds it (and the
// slideshow), a later frame is a true-colour picture of its own, and stopping on a frame to
// copy, trash or save it is no change of the file.
#include "app/fMain.h"
#include "app/mColors.h"
#include "app/mDocumentFile.h"
#include "app/mINI.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "tests/mAnswerFileDialog.h"
#include "tests/mBytesRead.h"
#include "view/ucCanvas.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr std::uint32_t kGreys = 0xFF000000; // not a colour: all 256 greys, one after another

// A picture of one colour (0x00RRGGBB, as the rows hold it), or kGreys on a palette of 256
// greys, written as its extension says.
bool SaveFlat(const QString& path, int w, int h, std::uint32_t colour) {
    cDocument doc;
    if (!doc.DIB.Create(w, h, 0)) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            doc.DIB.Row(y)[x] = colour == kGreys ? 0x010101u * ((y * w + x) & 255) : colour;
    doc.DIBbpp = 24;
    if (colour == kGreys) mColors::Run(doc, mColors::kGreys256, nullptr);
    std::string error;
    return mDocumentFile::Save(doc, path.toStdString(), 90, error);
}

// An animated GIF of 30 x 20 frames, one flat colour each, 20 ms apart.
bool WriteAnimation(const QString& path, std::initializer_list<std::uint32_t> colours,
                    const char* loops) {
    QString frames;
    int k = 0;
    for (std::uint32_t colour : colours) {
        const QString name = path + QString(".%1.gif").arg(k++);
        if (!SaveFlat(name, 30, 20, colour)) return false;
        frames += " '" + name + "'";
    }
    return std::system(qPrintable(
               QString("gifsicle -w -d2 --loopcount=%1%2 -o '%3'").arg(loops, frames, path))) == 0;
}

} // namespace

class tst_fMain_animation : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_fixture.SetUp()); }
    void cleanup() { m_fixture.Close(); }

    // Opening an animation reads it once: its frames play from the bytes the open read, and
    // a still is not read again to find out it is none.
    void AnOpenReadsTheFileOnce_data() {
        QTest::addColumn<int>("frames");
        QTest::newRow("animation") << 3;
        QTest::newRow("still") << 1;
    }
    void AnOpenReadsTheFileOnce() {
        QFETCH(int, frames);
        if (mBytesRead::SoFar() < 0) QSKIP("no count of the bytes read");
        QTemporaryDir made, alone;
        QString list;
        for (int k = 0; k < frames; ++k) {
            cDocument doc;
            QVERIFY(doc.DIB.Create(160, 120, 0));
            std::uint32_t noise = std::uint32_t(k + 1);
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x)
                    doc.DIB.Row(y)[x] = (noise = noise * 1664525u + 1013904223u) >> 8;
            doc.DIBbpp = 24;
            const QString name = made.filePath(QString("%1.gif").arg(k));
            std::string error;
            QVERIFY(mDocumentFile::Save(doc, name.toStdString(), 90, error));
            list += " '" + name + "'";
        }
        const QString gif = alone.filePath("a.gif"); // alone: no next picture is preloaded
        QCOMPARE(std::system(qPrintable(
                     QString("gifsicle -w -d2 --loopcount=forever -o '%1'%2").arg(gif, list))),
                 0);
        const long long size = QFileInfo(gif).size();
        fMain& w = m_fixture.NewWindow();
        const long long before = mBytesRead::SoFar();
        QVERIFY(w.OpenFile(gif));
        if (frames > 1) {
            QTRY_VERIFY(w.AnimationPlaying());
            const std::uint32_t first = w.Document().DIB.Row(0)[0];
            QTRY_VERIFY(w.Document().DIB.Row(0)[0] != first); // a later frame shown
        } else {
            QCoreApplication::processEvents(); // where the animation would have started
            QVERIFY(!w.AnimationPlaying());
        }
        const long long read = mBytesRead::SoFar() - before;
        QVERIFY2(read >= size && read < size + size / 2,
                 qPrintable(QString("read %1 of a file of %2").arg(read).arg(size)));
    }

    // While a modal window is up (Properties here, ViewOnly so the animation plays on behind
    // it), no frame is written into the document; once it closes, playback goes on.
    void AModalWindowHoldsPlayback() {
        QTemporaryDir folder;
        const QString gif = folder.filePath("a.gif");
        QVERIFY(WriteAnimation(gif, {kRed, kGreen, kBlue}, "forever"));
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(gif));
        const auto shown = [&w] { return w.Document().DIB.Row(0)[0] & 0xFFFFFF; };
        QTRY_COMPARE(shown(), kGreen);
        bool moved = false;
        std::uint32_t first = 0;
        QElapsedTimer held;
        cModalAnswer watch([&](QWidget* dialog) {
            if (!held.isValid()) {
                first = shown();
                held.start();
            }
            moved = moved || shown() != first;
            // Ten frames' delays under the dialog.
            if (held.elapsed() < 200) return false;
            qobject_cast<QDialog*>(dialog)->reject();
            return true;
        });
        w.Action("Properties")->trigger();
        QVERIFY(watch.Answered());
        QVERIFY(!moved);
        QVERIFY(w.AnimationPlaying());
        const std::uint32_t after = shown();
        QTRY_VERIFY(shown() != after);
    }

    // The slideshow's time running out under a tool dialog opens nothing: the dialog works on
    // the picture it was opened on; the next tick after it moves on.
    void AModalWindowHoldsTheSlideshow() {
        QTemporaryDir folder;
        QVERIFY(SaveFlat(folder.filePath("p1.png"), 40, 30, kRed));
        QVERIFY(SaveFlat(folder.filePath("p2.png"), 40, 30, kBlue));
        mINI::WriteINI(qEnvironmentVariable("PIXMOOR_INI").toStdString(), "Options",
                       "SlideshowSeconds", "2");
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(folder.filePath("p1.png")));
        double now = 1000;
        w.SetSlideshowClock([&now] { return now; });
        const auto shown = [&w] {
            return QFileInfo(QString::fromStdString(w.Document().Filename)).fileName();
        };
        w.Action("Slideshow")->trigger();
        QVERIFY(w.SlideshowRunning());
        QString under;
        cModalAnswer tick([&](QWidget* dialog) {
            now += 10;
            w.SlideshowTick();
            under = shown();
            qobject_cast<QDialog*>(dialog)->reject();
            return true;
        });
        w.Action("Resize")->trigger();
        QVERIFY(tick.Answered());
        QCOMPARE(under, QString("p1.png"));
        QCOMPARE(shown(), QString("p1.png"));
        w.SlideshowTick();
        QCOMPARE(shown(), QString("p2.png"));
    }

    // A later frame is the document's picture alone, a true-colour one (the filters are
    // there for it): nothing of the first frame's palette (256 greys; the red frame has a
    // palette of its own) stays to turn "256 colors" of it into greys.
    void ALaterFrameKeepsNoPaletteOfTheFirst() {
        QTemporaryDir folder;
        const QString gif = folder.filePath("a.gif");
        QVERIFY(WriteAnimation(gif, {kGreys, kRed}, "forever"));
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(gif));
        const auto shown = [&w] { return w.Document().DIB.Row(0)[0] & 0xFFFFFF; };
        QTRY_COMPARE(shown(), kRed);
        QVERIFY(w.Action("Negative")->isEnabled()); // a true-colour picture now
        w.Action("Colors256")->trigger();
        QVERIFY(!w.AnimationPlaying());
        QCOMPARE(shown(), kRed);
    }

    // Save while a later frame shows writes that frame alone, whole: as the BMP beside the file
    // at the document's depth, or as the GIF itself, kept or chosen again by Save as. Writing
    // over the animation asks first (No the default), and No leaves file and document as they
    // were; another name replaces no animation and asks nothing.
    void SaveOverAnAnimationAsks_data() {
        QTest::addColumn<bool>("keepFormat");
        QTest::addColumn<QString>("saveAs"); // the name Save as is given, "" for Save
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("written"); // "" for none
        QTest::newRow("keeping the format, yes") << true << "" << true << true << "a.gif";
        QTest::newRow("keeping the format, no") << true << "" << false << true << "";
        QTest::newRow("the BMP beside") << false << "" << false << false << "a.bmp";
        QTest::newRow("as itself, yes") << false << "a.gif" << true << true << "a.gif";
        QTest::newRow("as itself, no") << false << "a.gif" << false << true << "";
        QTest::newRow("as itself keeping the format, no") << true << "a.gif" << false << true << "";
        QTest::newRow("as another") << false << "b.gif" << false << false << "b.gif";
        QTest::newRow("as another keeping the format")
            << true << "b.gif" << false << false << "b.gif";
    }
    void SaveOverAnAnimationAsks() {
        QFETCH(bool, keepFormat);
        QFETCH(QString, saveAs);
        QFETCH(bool, yes);
        QFETCH(bool, asks);
        QFETCH(QString, written);
        QTemporaryDir folder;
        const QString gif = folder.filePath("a.gif");
        QVERIFY(WriteAnimation(gif, {kGreys, kRed}, "forever"));
        const auto bytes = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes(gif);
        fMain& w = m_fixture.NewWindow();
        // The setting lasts from one window to the next.
        if (w.Action("SaveKeepsFormat")->isChecked() != keepFormat)
            w.Action("SaveKeepsFormat")->trigger();
        QVERIFY(w.OpenFile(gif));
        const auto shown = [&w] { return w.Document().DIB.Row(0)[0] & 0xFFFFFF; };
        QTRY_COMPARE(shown(), kRed);
        const bool saved = w.Saved();
        std::unique_ptr<cModalAnswer> dialog;
        if (!saveAs.isEmpty()) dialog.reset(AnswerFileDialog(folder.filePath(saveAs), "GIF"));
        // The file dialog's own question about replacing a file gets Yes; the animation's the
        // row's answer.
        int asked = 0;
        bool noByDefault = false;
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        cModalAnswer boxes([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible()) return false;
            if (!box->text().contains("animation")) {
                box->button(QMessageBox::Yes)->click();
                return false;
            }
            ++asked;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            noByDefault =
                box->defaultButton() == qobject_cast<QPushButton*>(box->button(QMessageBox::No));
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            return false;
        });
        w.Action(saveAs.isEmpty() ? "Save" : "SaveAs")->trigger();
        QVERIFY(!w.AnimationPlaying());
        if (dialog) QVERIFY(dialog->Answered());
        QCOMPARE(asked, asks ? 1 : 0);
        if (asks) {
            QCOMPARE(text, QString("a.gif is an animation. Saving keeps only the frame shown. "
                                   "Replace it?"));
            QCOMPARE(title, QString("Pixmoor"));
            QCOMPARE(icon, QMessageBox::Warning);
            QVERIFY(noByDefault);
        }
        if (written != "a.gif") QCOMPARE(bytes(gif), before);
        if (written.isEmpty()) {
            QCOMPARE(w.Saved(), saved);
            QCOMPARE(w.Document().Filename, gif.toStdString());
            QCOMPARE(shown(), kRed);
            return;
        }
        QVERIFY(w.Saved());
        cDocument back;
        std::string error;
        QVERIFY(mDocumentFile::Open(back, folder.filePath(written).toStdString(), error));
        QCOMPARE(back.DIB.Row(0)[0] & 0xFFFFFF, kRed);
        QCOMPARE(back.DIBbpp, written.endsWith(".bmp") ? 24 : 8);
        // Written over, the file is the one frame: saving it again asks nothing.
        if (keepFormat && saveAs.isEmpty()) {
            w.Action("Save")->trigger();
            QCOMPARE(asked, 1);
        }
    }

    // Stopping on a frame to copy it is no change: nothing asks about changes on leaving it.
    // An edit after an animation has stopped by itself comes back, on Undo, to its last frame.
    void StoppingOnAFrameIsNoChange() {
        QTemporaryDir folder;
        const QString gif = folder.filePath("a.gif"), once = folder.filePath("b.gif");
        QVERIFY(WriteAnimation(gif, {kRed, kGreen, kBlue}, "forever"));
        QVERIFY(WriteAnimation(once, {kRed, kGreen, kBlue}, "1"));
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(gif));
        const auto shown = [&w] { return w.Document().DIB.Row(0)[0] & 0xFFFFFF; };
        QTRY_COMPARE(shown(), kGreen);
        w.Action("Copy")->trigger();
        QVERIFY(!w.AnimationPlaying());
        {
            cModalAnswer no(QMessageBox::No);
            QVERIFY(w.OpenFile(once));
            QVERIFY(!no.Answered());
        }
        QTRY_COMPARE(shown(), kBlue);
        QTRY_VERIFY(!w.AnimationPlaying());
        QCOMPARE(shown(), kBlue);
        w.Action("Negative")->trigger();
        QCOMPARE(shown(), ~kBlue & 0xFFFFFF);
        w.Action("Undo")->trigger();
        QCOMPARE(shown(), kBlue);
    }

    // An animation starts once its first frame has been painted; an edit made before that (or
    // the next picture opened) keeps it from starting over the edited picture.
    void AnEditBeforePlaybackStartsStays() {
        QTemporaryDir folder;
        const QString gif = folder.filePath("a.gif");
        QVERIFY(WriteAnimation(gif, {kRed, kGreen, kBlue}, "forever"));
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(gif));
        w.Action("Colors2")->trigger(); // a palette picture: no filter, but the Colors
        const std::uint32_t edited = w.Document().DIB.Row(0)[0];
        QVERIFY(edited != kRed);
        bool past = false; // timers of no delay run in order: the start's has run before this
        QTimer::singleShot(0, [&past] { past = true; });
        QTRY_VERIFY(past);
        QVERIFY(!w.AnimationPlaying());
        QCOMPARE(w.Document().DIB.Row(0)[0], edited);
        QCOMPARE(w.Document().DIBbpp, 1);
    }

  private:
    cWindowFixture m_fixture;
};

QTEST_MAIN(tst_fMain_animation)
#include "tst_fMain_animation.moc"
