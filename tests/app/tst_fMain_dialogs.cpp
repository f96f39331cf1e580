// The tool dialogs through the real window: Resize, Orientation and Properties opened from
// their menu items and quick buttons, their results through the command code, one undo step
// for a change and none for nothing; the canvas's crop, which ends the same way; the
// panoramic view from the View menu.
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "app/mZoomSteps.h"
#include "dialogs/fOrientation.h"
#include "dialogs/fResize.h"
#include "io/fProperties.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "tests/mTestPictures.h"
#include "view/fPanView.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucProgress.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Runs Open on the modal dialog of type T that the next command shows: Fill sets it up, then
// its OK (or Cancel) is clicked. False when no such dialog came.
template <class T> struct cDialogAnswer {
    std::function<void(T&)> Fill;
    const char* Button = "cmdOK";
    bool Seen = false;
    cModalAnswer Answer{[this](QWidget* w) {
        auto* dialog = qobject_cast<T*>(w);
        if (!dialog || !dialog->isVisible()) return false;
        Seen = true;
        if (Fill) Fill(*dialog);
        QTest::mouseClick(dialog->template findChild<QPushButton*>(Button), Qt::LeftButton);
        return true;
    }};
};

void SetText(QWidget& dialog, const char* name, const QString& text) {
    auto* box = dialog.findChild<QLineEdit*>(name);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

} // namespace

class tst_fMain_dialogs : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void itemsNeedAPicture();
    void resize_data();
    void resize();
    void orientation_data();
    void orientation();
    void theFittedZoomFollowsTheShape();
    void properties_data();
    void properties();
    void cropIsOneStepAt24Bits();
    void panoramicView();

  private:
    fMain& NewWindow(int Width = 40, int Height = 30);
    // The menu item or the quick button (0 for the item).
    void Run(QAction* Item, int Button) {
        if (Button)
            m_fixture.Window()->Quick().ButtonClick(Button, 0, 0);
        else
            Item->trigger();
    }

    cWindowFixture m_fixture;
};

void tst_fMain_dialogs::initTestCase() {
    QVERIFY(m_fixture.SetUp());
}

void tst_fMain_dialogs::cleanup() {
    m_fixture.Close();
}

// A window with a Width x Height 24-bit picture of a few colours opened in it.
fMain& tst_fMain_dialogs::NewWindow(int Width, int Height) {
    fMain& w = m_fixture.NewWindow();
    if (Width > 0) {
        cDocument doc;
        doc.DIB.Create(Width, Height, 0x00336699);
        for (int x = 0; x < Width; ++x) doc.DIB.Row(Height - 1)[x] = 0x0000FF00; // the top row
        doc.DIBbpp = 24;
        const QString path = m_fixture.Path("picture.bmp");
        std::string error;
        if (!mDocumentFile::Save(doc, path.toStdString(), 90, error)) qWarning("no picture");
        if (!w.OpenFile(path)) qWarning("not opened");
    }
    return w;
}

void tst_fMain_dialogs::itemsNeedAPicture() {
    for (const bool picture : {false, true}) {
        fMain& w = NewWindow(picture ? 40 : 0);
        QCOMPARE(w.Action("Resize")->isEnabled(), picture);
        QCOMPARE(w.Action("Orientation")->isEnabled(), picture);
        QCOMPARE(w.Action("Properties")->isEnabled(), picture);
        QCOMPARE(w.Quick().IsButtonEnabled(12), picture);
        QCOMPARE(w.Quick().IsButtonEnabled(13), picture);
    }
}

void tst_fMain_dialogs::resize_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("undoPos");
    QTest::newRow("menu, half") << 0 << "20" << false << QSize(20, 15) << 2;
    QTest::newRow("quick button, double") << 12 << "80" << false << QSize(80, 60) << 2;
    QTest::newRow("same size") << 0 << "40" << false << QSize(40, 30) << 1;
    QTest::newRow("cancel") << 12 << "20" << true << QSize(40, 30) << 1;
}

// The dialog's OK runs mGeometry::Resize on the window's document: one undo step, the canvas
// laid out for the new size, the status text and the progress bar following it; undo brings
// the picture back.
void tst_fMain_dialogs::resize() {
    QFETCH(int, button);
    QFETCH(QString, width);
    QFETCH(bool, cancel);
    QFETCH(QSize, size);
    fMain& w = NewWindow();
    w.SetDIBbpp(24);
    w.Canvas().Frame().Init(0, 0, 40, 30);
    w.Canvas().Frame().SetFrameRect(2, 2, 10, 10, true);
    QVERIFY(!w.Canvas().Frame().IsFrameEmpty());
    const Pixels before = PixelsOf(w.Document().DIB);
    cDialogAnswer<fResize> answer;
    if (cancel) answer.Button = "cmdCancel";
    answer.Fill = [&](fResize& d) {
        d.findChild<QCheckBox*>("chkAspectRatio")->setChecked(true);
        SetText(d, "txtW", width);
    };
    Run(w.Action("Resize"), button);
    QVERIFY(answer.Seen);
    QCOMPARE(QSize(w.Document().DIB.Width(), w.Document().DIB.Height()), size);
    QTEST(w.UndoPos(), "undoPos");
    if (w.UndoPos() == 1) {
        QVERIFY(PixelsOf(w.Document().DIB) == before);
        return;
    }
    QCOMPARE(w.Info().TextInfo(), QString("%1x%2x24bpp").arg(size.width()).arg(size.height()));
    QCOMPARE(w.Progress().Max(), size.height());
    QVERIFY(w.Canvas().Frame().IsFrameEmpty());
    int hMax, vMax, hPos, vPos;
    w.Canvas().GetScrollInfo(hMax, vMax, hPos, vPos);
    QCOMPARE(hMax, std::max(0, size.width() - w.Canvas().width()));
    w.Undo();
    QCOMPARE(w.Document().DIB.Width(), 40);
    QVERIFY(PixelsOf(w.Document().DIB) == before);
}

void tst_fMain_dialogs::orientation_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<bool>("flipV");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("greenAt"); // a pixel of the picture's top row, where it went
    QTest::addColumn<int>("undoPos");
    QTest::newRow("menu, 90") << 0 << true << false << QSize(30, 40) << QPoint(0, 39) << 2;
    QTest::newRow("quick button, flip")
        << 13 << false << true << QSize(40, 30) << QPoint(5, 29) << 2;
    QTest::newRow("nothing chosen") << 0 << false << false << QSize(40, 30) << QPoint(5, 0) << 1;
}

void tst_fMain_dialogs::orientation() {
    QFETCH(int, button);
    QFETCH(bool, rotate);
    QFETCH(bool, flipV);
    QFETCH(QSize, size);
    QFETCH(QPoint, greenAt);
    fMain& w = NewWindow();
    cDialogAnswer<fOrientation> answer;
    answer.Fill = [&](fOrientation& d) {
        d.findChild<QComboBox*>("cbOrientation")->setCurrentIndex(rotate ? 1 : 0);
        d.findChild<QCheckBox*>("chkFlipV")->setChecked(flipV);
    };
    Run(w.Action("Orientation"), button);
    QVERIFY(answer.Seen);
    QCOMPARE(QSize(w.Document().DIB.Width(), w.Document().DIB.Height()), size);
    QCOMPARE(w.Document().DIB.GetPixel(greenAt.x(), greenAt.y()), 0x0000FF00u);
    QTEST(w.UndoPos(), "undoPos");
    QCOMPARE(w.Info().TextInfo(), QString("%1x%2x24bpp").arg(size.width()).arg(size.height()));
    QCOMPARE(w.Progress().Max(), size.height());
    if (w.UndoPos() == 2) {
        w.Undo();
        QCOMPARE(w.Document().DIB.GetPixel(5, 0), 0x0000FF00u);
    }
}

// In fit mode the zoom panel shows the scale the picture is fitted at after every change of
// its shape or of the window's.
void tst_fMain_dialogs::theFittedZoomFollowsTheShape() {
    fMain& w = NewWindow(4000, 1000);
    w.Action("FitMode")->trigger();
    const auto fitted = [&w] {
        return QString::fromStdString(mZoomSteps::FitText(w.Canvas().ScaleFactor()));
    };
    const QString wide = w.Info().TextZoom();
    QCOMPARE(wide, fitted());
    cDialogAnswer<fOrientation> answer;
    answer.Fill = [](fOrientation& d) {
        d.findChild<QComboBox*>("cbOrientation")->setCurrentIndex(1);
    };
    w.Action("Orientation")->trigger();
    QVERIFY(answer.Seen);
    QVERIFY(fitted() != wide);
    QCOMPARE(w.Info().TextZoom(), fitted());
    w.Undo();
    QCOMPARE(w.Info().TextZoom(), wide);
    w.resize(w.width() / 2, w.height());
    QTRY_VERIFY(w.Info().TextZoom() != wide);
    QCOMPARE(w.Info().TextZoom(), fitted());
}

void tst_fMain_dialogs::properties_data() {
    QTest::addColumn<int>("how"); // 0 the menu item, 1 its key F8
    QTest::newRow("menu") << 0;
    QTest::newRow("F8") << 1;
}

// The window's document described, nothing changed.
void tst_fMain_dialogs::properties() {
    QFETCH(int, how);
    fMain& w = NewWindow(40, 20);
    QString width, colors;
    cDialogAnswer<fProperties> answer;
    answer.Fill = [&](fProperties& d) {
        width = d.findChild<QLabel*>("lblWidthV")->text();
        colors = d.findChild<QLabel*>("lblColorsUsedV")->text();
    };
    if (how == 0) {
        w.Action("Properties")->trigger();
    } else {
        QApplication::setActiveWindow(&w);
        QTest::keyClick(&w, Qt::Key_F8);
    }
    QVERIFY(answer.Seen);
    QCOMPARE(width, QString("40 pixels"));
    QCOMPARE(colors, QString("2"));
    QCOMPARE(w.UndoPos(), 1);
}

// The crop menu's Crop on a palette document: 24 bits, the new size shown, one undo step.
void tst_fMain_dialogs::cropIsOneStepAt24Bits() {
    fMain& w = NewWindow();
    w.Action("Colors256")->trigger(); // 256 colors
    QCOMPARE(w.DIBbpp(), 8);
    QCOMPARE(w.UndoPos(), 2);
    w.Canvas().Frame().Init(0, 0, 40, 30);
    w.Canvas().Frame().SetFrameRect(5, 0, 25, 10, true);
    QVERIFY(!w.Canvas().Frame().IsFrameEmpty());
    cDIB before;
    QVERIFY(before.CopyFrom(w.Document().DIB));
    QVERIFY(w.Canvas().CropToFrame());
    QCOMPARE(w.Document().DIB.Width(), 20);
    QCOMPARE(w.Document().DIB.Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            QCOMPARE(w.Document().DIB.GetPixel(x, y), before.GetPixel(5 + x, y));
    QVERIFY(w.Canvas().Frame().IsFrameEmpty());
    QCOMPARE(w.Canvas().ImageWindow()->size(), QSize(20, 10));
    QCOMPARE(w.DIBbpp(), 24);
    QVERIFY(w.Action("TrueColor")->isChecked());
    QCOMPARE(w.Info().TextInfo(), QString("20x10x24bpp"));
    QCOMPARE(w.Progress().Max(), 10);
    QCOMPARE(w.UndoPos(), 3);
    w.Undo();
    QCOMPARE(w.Document().DIB.Width(), 40);
    QCOMPARE(w.DIBbpp(), 8);
}

// View > Panoramic view shows the tool window on the document; its close box unticks the item.
void tst_fMain_dialogs::panoramicView() {
    fMain& w = NewWindow(400, 200);
    w.Action("PanView")->trigger();
    QVERIFY(w.Action("PanView")->isChecked());
    fPanView& view = w.PanView();
    QVERIFY(view.isVisible());
    QVERIFY(!view.Thumbnail().IsEmpty());
    // A resize goes through the same end of operation: the thumbnail takes the new shape.
    cDialogAnswer<fResize> answer;
    answer.Fill = [&](fResize& d) {
        d.findChild<QCheckBox*>("chkAspectRatio")->setChecked(false);
        SetText(d, "txtW", "200");
    };
    QVERIFY(view.Thumbnail().Width() > view.Thumbnail().Height());
    w.Action("Resize")->trigger();
    QVERIFY(answer.Seen);
    QCOMPARE(view.Thumbnail().Width(), view.Thumbnail().Height()); // 200 x 200 now
    view.close();
    QVERIFY(!w.Action("PanView")->isChecked());
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F6);
    QVERIFY(w.Action("PanView")->isChecked());
    QVERIFY(view.isVisible());
}

QTEST_MAIN(tst_fMain_dialogs)
#include "tst_fMain_dialogs.moc"
