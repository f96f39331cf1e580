// The main window's view commands through the real window: full screen and back, the
// slideshow on a clock of the test's own, an animation playing, paused and stopped by an edit.
#include "app/fMain.h"
#include "app/mColors.h"
#include "app/mDocumentFile.h"
#include "app/mINI.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "tests/mTestPictures.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {} // namespace

class tst_fMain_view : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_fixture.SetUp()); }
    void cleanup() { m_fixture.Close(); }

    // F11 and Escape: the picture alone, fitted, on black; back, the window's place, zoom,
    // fit mode and bars are as they were.
    void FullScreenAndBack() {
        fMain& w = m_fixture.NewWindow();
        const QString path = m_fixture.Path(QStringLiteral("a.bmp"));
        QVERIFY(WritePicture(path, 900, 700));
        QVERIFY(w.OpenFile(path));
        w.resize(520, 410);
        w.move(30, 40);
        w.Action("ZoomIn")->trigger();
        QCOMPARE(w.Canvas().Zoom(), 2);
        QApplication::processEvents();
        const QRect before = w.geometry();
        const QRect canvasBefore = w.Canvas().geometry();

        for (int way = 0; way < 2; ++way) {
            if (way == 0)
                w.Action("FullScreen")->trigger();
            else
                QTest::keyClick(&w, Qt::Key_F11); // the shortcut, with the menu bar shown
            QVERIFY(w.IsFullScreen());
            QVERIFY(w.Action("FullScreen")->isChecked());
            QTRY_VERIFY(w.windowState() & Qt::WindowFullScreen);
            QVERIFY(w.menuBar()->isHidden());
            QVERIFY(w.Quick().isHidden());
            QVERIFY(w.Info().isHidden());
            QVERIFY(w.Canvas().FitMode());
            QTRY_COMPARE(w.Canvas().geometry(), w.centralWidget()->rect());
            // The margin around the fitted picture is black.
            const QImage shot = w.Canvas().grab().toImage();
            QCOMPARE(shot.pixel(0, 0) & 0xFFFFFF, 0u);
            if (way == 0)
                QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_Escape);
            else
                QTest::keyClick(&w, Qt::Key_F11); // with the menu bar hidden
            QVERIFY(!w.IsFullScreen());
            QTRY_COMPARE(w.geometry(), before);
            QVERIFY(!w.menuBar()->isHidden());
            QVERIFY(!w.Quick().isHidden());
            QVERIFY(!w.Info().isHidden());
            QVERIFY(!w.Canvas().FitMode());
            QCOMPARE(w.Canvas().Zoom(), 2);
            QCOMPARE(w.Canvas().geometry(), canvasBefore);
            QVERIFY(!w.Action("FullScreen")->isChecked());
        }
    }

    // The pointer hides once it has been still for a while in full screen, and shows again
    // when it moves.
    void ThePointerHidesWhenStill() {
        fMain& w = m_fixture.NewWindow();
        const QString path = m_fixture.Path(QStringLiteral("b.bmp"));
        QVERIFY(WritePicture(path, 300, 200));
        QVERIFY(w.OpenFile(path));
        w.Action("FullScreen")->trigger();
        QWidget* image = w.Canvas().ImageWindow();
        QTRY_COMPARE(image->cursor().shape(), Qt::BlankCursor);
        QTest::mouseMove(image, QPoint(5, 5));
        QTRY_VERIFY(image->cursor().shape() != Qt::BlankCursor);
        QTRY_COMPARE(image->cursor().shape(), Qt::BlankCursor);
        w.LeaveFullScreen();
        QVERIFY(image->cursor().shape() != Qt::BlankCursor);
    }

    // The folder's pictures in walk order, one every SlideshowSeconds of the show's clock,
    // round to the first again; P holds the time left; Escape ends it on the picture shown,
    // back in the window.
    void SlideshowOrderAndTiming() {
        QTemporaryDir folder;
        const QStringList names = {"p1.bmp", "p2.png", "p10.bmp"};
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(WritePicture(folder.filePath(names[i]), 60 + i, 40, 24, unsigned(i + 1)));
        mINI::WriteINI(qEnvironmentVariable("PIXMOOR_INI").toStdString(), "Options",
                       "SlideshowSeconds", "2");
        fMain& w = m_fixture.NewWindow();
        QVERIFY(w.OpenFile(folder.filePath(names[0])));
        double now = 1000;
        w.SetSlideshowClock([&now] { return now; });
        const auto shown = [&w] {
            return QFileInfo(QString::fromStdString(w.Document().Filename)).fileName();
        };
        QVERIFY(!w.Action("Pause")->isEnabled());
        QTest::keyClick(&w, Qt::Key_F9);
        QVERIFY(w.SlideshowRunning());
        QVERIFY(w.IsFullScreen());
        QVERIFY(w.Action("Pause")->isEnabled());
        // (clock, picture shown after the timer's check)
        const std::pair<double, const char*> kBeforePause[] = {
            {1001.9, "p1.bmp"}, {1002, "p2.png"}, {1003.5, "p2.png"}, {1004, "p10.bmp"}};
        for (auto [t, name] : kBeforePause) {
            now = t;
            w.SlideshowTick();
            QCOMPARE(shown(), QString(name));
        }
        now = 1005; // 1 s left
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_P);
        QVERIFY(w.SlideshowPaused());
        now = 1100;
        w.SlideshowTick();
        QCOMPARE(shown(), QString("p10.bmp"));
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_P);
        QVERIFY(!w.SlideshowPaused());
        now = 1100.9;
        w.SlideshowTick();
        QCOMPARE(shown(), QString("p10.bmp"));
        now = 1101;
        w.SlideshowTick();
        QCOMPARE(shown(), QString("p1.bmp")); // round again
        now = 1103;
        w.SlideshowTick();
        QCOMPARE(shown(), QString("p2.png"));
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_Escape);
        QVERIFY(!w.SlideshowRunning());
        QVERIFY(!w.IsFullScreen());
        QCOMPARE(shown(), QString("p2.png"));
        now = 1200;
        w.SlideshowTick();
        QCOMPARE(shown(), QString("p2.png"));
    }

    // An animated GIF plays on open, P pauses and resumes it, a filter stops it and works on
    // the frame shown (its Undo comes back to that frame), and one that plays once stops on
    // its last frame.
    void AnimationPlaysPausesAndStopsOnEdit() {
        QTemporaryDir folder;
        QString frames;
        for (int k = 0; k < 3; ++k) {
            cDocument doc;
            QVERIFY(doc.DIB.Create(30, 20, 0xFFu << (8 * k))); // red, green, blue (0x00BBGGRR)
            doc.DIBbpp = 24;
            const QString name = folder.filePath(QString("f%1.gif").arg(k));
            std::string error;
            QVERIFY(mDocumentFile::Save(doc, name.toStdString(), 90, error));
            frames += " '" + name + "'";
        }
        const QString looping = folder.filePath("forever.gif"),
                      playsOnce = folder.filePath("once.gif");
        QCOMPARE(std::system(qPrintable("gifsicle -d2 --loopcount=forever" + frames + " -o '" +
                                        looping + "'")),
                 0);
        QCOMPARE(std::system(qPrintable("gifsicle -d10 --loopcount=1" + frames + " -o '" +
                                        playsOnce + "'")),
                 0);
        fMain& w = m_fixture.NewWindow();
        const auto shown = [&w] { return w.Document().DIB.Row(0)[0] & 0xFFFFFF; };
        QVERIFY(w.OpenFile(looping));
        QTRY_VERIFY(w.AnimationPlaying()); // once the picture is shown
        QTRY_COMPARE(shown(), 0x00FF00u);  // the second frame
        QTRY_COMPARE(shown(), 0x0000FFu);
        QTRY_COMPARE(shown(), 0xFF0000u); // round again
        QVERIFY(w.Action("Pause")->isEnabled());
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_P);
        QVERIFY(w.AnimationPaused());
        QVERIFY(w.Action("Pause")->isChecked());
        QTest::keyClick(w.Canvas().ImageWindow(), Qt::Key_P);
        QVERIFY(!w.AnimationPaused());
        QTRY_COMPARE(shown(), 0x00FF00u);
        // A zoom is no edit: it plays on.
        w.Action("ZoomIn")->trigger();
        QVERIFY(w.AnimationPlaying());
        w.Action("Negative")->trigger();
        QVERIFY(!w.AnimationPlaying());
        const std::uint32_t negative = shown();
        QVERIFY(negative == 0xFF00FFu || negative == 0xFFFF00u || negative == 0x00FFFFu);
        w.Action("Undo")->trigger();
        QCOMPARE(shown(), ~negative & 0xFFFFFF);

        {
            cModalAnswer no(QMessageBox::No); // the change is not kept
            QVERIFY(w.OpenFile(playsOnce));
        }
        QTRY_VERIFY(w.AnimationPlaying());
        QTRY_VERIFY(!w.AnimationPlaying());
        QCOMPARE(shown(), 0x0000FFu);
        QCOMPARE(w.Document().DIBbpp, 24);
    }

    // Space and Backspace walk the folder as Page Down and Page Up, in the window and full
    // screen.
    void SpaceAndBackspaceWalk() {
        QTemporaryDir folder;
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            QVERIFY(WritePicture(folder.filePath(name), 30, 20));
        fMain& w = m_fixture.NewWindow();
        const auto shown = [&w] { return QFileInfo(w.LastFilename()).fileName(); };
        QVERIFY(w.OpenFile(folder.filePath("a.bmp")));
        QWidget* image = w.Canvas().ImageWindow();
        QTest::keyClick(image, Qt::Key_Space);
        QCOMPARE(shown(), QString("b.bmp"));
        QTest::keyClick(image, Qt::Key_Backspace);
        QCOMPARE(shown(), QString("a.bmp"));
        w.Action("FullScreen")->trigger();
        QTest::keyClick(image, Qt::Key_Space);
        QTest::keyClick(image, Qt::Key_Space);
        QCOMPARE(shown(), QString("c.bmp"));
        QVERIFY(w.IsFullScreen());
        QTest::keyClick(image, Qt::Key_Backspace);
        QCOMPARE(shown(), QString("b.bmp"));
    }

  private:
    cWindowFixture m_fixture;
};

QTEST_MAIN(tst_fMain_view)
#include "tst_fMain_view.moc"
