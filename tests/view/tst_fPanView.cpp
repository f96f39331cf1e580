// The panoramic view: thumbnail and marker geometry, dragging the marker to scroll the canvas,
// the zoom menu, when the thumbnail is made, and closing.
#include "app/mINI.h"
#include "tests/cWindowFixture.h"
#include "view/fPanView.h"
#include "view/mPanView.h"
#include "view/ucCanvas.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A 400 x 200 picture on a 200 x 150 canvas at zoom 2, shown from image pixel (50, 20), and a
// panoramic view whose client area is 200 x 150: thumbnail 200 x 100 at (0, 25), scale 0.5.
struct cFixture {
    ucCanvas canvas;
    std::unique_ptr<fPanView> view;

    explicit cFixture(std::uint32_t color = 0x00000000) {
        canvas.resize(200, 150);
        canvas.DIB().Create(400, 200, color);
        canvas.SetZoom(2);
        canvas.show();
        canvas.Resize();
        canvas.SetScrollInfo(100, 40);
        view = std::make_unique<fPanView>(canvas);
        view->show();
        view->resize(200, 150 + view->menuBar()->height());
        QTRY_COMPARE(view->Client()->size(), QSize(200, 150));
        view->PictureChanged();
    }
    QImage Shot() { return view->Client()->grab().toImage(); }
    QPoint Scroll() {
        int hMax, vMax, hPos, vPos;
        canvas.GetScrollInfo(hMax, vMax, hPos, vPos);
        return {hPos, vPos};
    }
    void Press(QPoint p) { QTest::mousePress(view->Client(), Qt::LeftButton, {}, p); }
    void MoveTo(QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, view->Client()->mapToGlobal(p), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view->Client(), &move);
    }
};

QRgb At(const QImage& shot, int x, int y) {
    return shot.pixel(x, y) | 0xFF000000u;
}

const QRgb kRed = qRgb(255, 0, 0);

// Rectangles by their edges, right and bottom exclusive, as the view keeps them.
QRect Q(int left, int top, int right, int bottom) {
    return cRect{left, top, right, bottom}.Q();
}
cRect Of(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

class tst_fPanView : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init() { QFile::remove(m_fixture.Ini()); }
    void marker_data();
    void marker();
    void markerOnTheWindow();
    void fitModeMarkerIsTheThumbnail();
    void noPictureIsAllBlack();
    void draggingScrollsTheCanvas();
    void pointerStaysOnTheThumbnail();
    void pressOutsideTheMarkerDoesNothing();
    void thumbnailIsMadeOncePerPicture();
    void menuZooms();
    void closingTellsTheMainWindow();
    void placeAndSizeAreKept_data();
    void placeAndSizeAreKept();

  private:
    cWindowFixture m_fixture;
};

void tst_fPanView::initTestCase() {
    QVERIFY(m_fixture.SetUp());
}

void tst_fPanView::marker_data() {
    QTest::addColumn<QRect>("thumb");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QRect>("visible"); // x1, y1 and x2, y2 as left, top, right, bottom
    QTest::addColumn<QRect>("marker");
    // 73.5 goes to the even 74.
    QTest::newRow("zoom 2") << Q(0, 25, 200, 125) << QSize(400, 200) << false
                            << QRect(QPoint(50, 20), QPoint(150, 95)) << Q(25, 35, 76, 74);
    QTest::newRow("stops at the edges")
        << Q(0, 25, 200, 125) << QSize(400, 200) << false
        << QRect(QPoint(300, 150), QPoint(400, 200)) << Q(150, 100, 200, 125);
    // Higher than wide: the scale comes from the heights.
    QTest::newRow("tall") << Q(50, 0, 100, 150) << QSize(100, 300) << false
                          << QRect(QPoint(10, 30), QPoint(20, 60)) << Q(55, 15, 61, 31);
    QTest::newRow("fit mode") << Q(0, 25, 200, 125) << QSize(400, 200) << true
                              << QRect(QPoint(50, 20), QPoint(150, 95)) << Q(0, 25, 200, 125);
}

void tst_fPanView::marker() {
    QFETCH(QRect, thumb);
    QFETCH(QSize, picture);
    QFETCH(bool, fit);
    QFETCH(QRect, visible);
    const cRect m =
        mPanView::Marker(Of(thumb), picture.width(), picture.height(), fit, visible.left(),
                         visible.top(), visible.right(), visible.bottom());
    QTEST(m.Q(), "marker");
}

void tst_fPanView::markerOnTheWindow() {
    cFixture f;
    QCOMPARE(f.view->Thumbnail().Q(), Q(0, 25, 200, 125));
    QCOMPARE(f.view->Marker().Q(), Q(25, 35, 76, 74));
    const QImage shot = f.Shot();
    // A two-pixel ring just inside (25, 35)-(76, 74), over a black picture on black.
    QCOMPARE(At(shot, 25, 35), kRed);
    QCOMPARE(At(shot, 26, 50), kRed);
    QCOMPARE(At(shot, 75, 73), kRed);
    QCOMPARE(At(shot, 50, 72), kRed);
    QCOMPARE(At(shot, 27, 37), qRgb(0, 0, 0));
    QCOMPARE(At(shot, 24, 35), qRgb(0, 0, 0));
    QCOMPARE(At(shot, 76, 74), qRgb(0, 0, 0));
}

void tst_fPanView::fitModeMarkerIsTheThumbnail() {
    cFixture f;
    f.canvas.SetFitMode(true);
    f.canvas.Resize();
    f.view->Repaint();
    QCOMPARE(f.view->Marker().Q(), f.view->Thumbnail().Q());
    const QPoint before = f.Scroll();
    f.Press({100, 75});
    f.MoveTo({150, 100});
    QCOMPARE(f.Scroll(), before);
    QCOMPARE(At(f.Shot(), 0, 25), kRed);
    QCOMPARE(At(f.Shot(), 199, 124), kRed);
}

void tst_fPanView::noPictureIsAllBlack() {
    cFixture f;
    f.canvas.DIB().Destroy();
    f.canvas.Resize();
    f.view->PictureChanged();
    const QImage shot = f.Shot();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) QCOMPARE(At(shot, x, y), qRgb(0, 0, 0));
}

// k = 400 x 2 / 200 = 4 view pixels per thumbnail pixel.
void tst_fPanView::draggingScrollsTheCanvas() {
    cFixture f;
    QCOMPARE(f.Scroll(), QPoint(100, 40));
    f.Press({50, 50});
    f.MoveTo({60, 55});
    QCOMPARE(f.Scroll(), QPoint(140, 60));
    f.MoveTo({57, 52});
    QCOMPARE(f.Scroll(), QPoint(128, 48));
    QCOMPARE(f.view->Marker().left, 32);
    // Past the range the canvas clamps: the marker stops at the thumbnail's edge.
    f.MoveTo({-40, 20});
    QCOMPARE(f.Scroll(), QPoint(0, 0));
    QCOMPARE(f.view->Marker().left, 0);
    QCOMPARE(f.view->Marker().top, 25);
    QTest::mouseRelease(f.view->Client(), Qt::LeftButton, {}, {0, 25});
    f.MoveTo({100, 100});
    QCOMPARE(f.Scroll(), QPoint(0, 0));
}

// A move beyond the thumbnail counts as a move to its nearest point, so coming back starts
// from the edge (row 124), not from where the pointer would have been.
void tst_fPanView::pointerStaysOnTheThumbnail() {
    cFixture f;
    f.Press({50, 50});
    f.MoveTo({50, 140});
    QCOMPARE(f.Scroll(), QPoint(100, 250)); // the canvas's whole range
    f.MoveTo({50, 130});
    QCOMPARE(f.Scroll(), QPoint(100, 250));
    f.MoveTo({50, 120});
    QCOMPARE(f.Scroll(), QPoint(100, 250 - 4 * 4));
}

void tst_fPanView::pressOutsideTheMarkerDoesNothing() {
    cFixture f;
    f.Press({150, 100});
    f.MoveTo({160, 110});
    QCOMPARE(f.Scroll(), QPoint(100, 40));
}

// A repaint shows the thumbnail already made; only a change of the picture makes it again.
void tst_fPanView::thumbnailIsMadeOncePerPicture() {
    cFixture f(0x000000FF);
    QCOMPARE(At(f.Shot(), 150, 100), qRgb(255, 0, 0));
    f.canvas.DIB().Create(400, 200, 0x00FF0000);
    f.view->Repaint();
    QCOMPARE(At(f.Shot(), 150, 100), qRgb(255, 0, 0));
    f.view->PictureChanged();
    QCOMPARE(At(f.Shot(), 150, 100), qRgb(0, 0, 255));
}

void tst_fPanView::menuZooms() {
    cFixture f;
    QSignalSpy zoom(f.view.get(), &fPanView::ZoomClicked);
    const char* const names[] = {"mnuZoomIn", "mnuZoomOut", "mnuRealSize"};
    const char* const captions[] = {" +", " -", " 1:1"};
    for (int i = 0; i < 3; ++i) {
        auto* item = f.view->findChild<QAction*>(names[i]);
        QVERIFY(item);
        QCOMPARE(item->text(), QString(captions[i]));
        item->trigger();
        QCOMPARE(zoom.takeFirst().at(0).toInt(), i);
    }
}

void tst_fPanView::closingTellsTheMainWindow() {
    cFixture f;
    QSignalSpy closed(f.view.get(), &fPanView::Closed);
    f.view->close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.view->isVisible());
}

void tst_fPanView::placeAndSizeAreKept_data() {
    QTest::addColumn<QStringList>("stored"); // Width, Height, Top, Left in twips; empty: none
    QTest::addColumn<QRect>("place");
    QTest::newRow("first run") << QStringList() << QRect(750, 148, 215, 174);
    QTest::newRow("stored") << QStringList{"4500", "3000", "1500", "300"}
                            << QRect(20, 100, 300, 200);
    QTest::newRow("letters keep the default")
        << QStringList{"wide", "3000", "1500", "300"} << QRect(20, 100, 215, 200);
}

// Read when the window is made; written in twips when its close box closes it.
void tst_fPanView::placeAndSizeAreKept() {
    QFETCH(QStringList, stored);
    const std::string file = m_fixture.Ini().toStdString();
    const char* const keys[] = {"PanViewWidth", "PanViewHeight", "PanViewTop", "PanViewLeft"};
    for (int i = 0; i < stored.size(); ++i)
        mINI::WriteINI(file, "Forms", keys[i], stored[i].toStdString());
    ucCanvas canvas;
    fPanView view(canvas);
    QTEST(QRect(view.pos(), view.size()), "place");
    view.show();
    view.move(40, 60);
    view.resize(230, 180);
    view.close();
    QCOMPARE(mINI::ReadINI(file, "Forms", "PanViewWidth", ""), "3450");
    QCOMPARE(mINI::ReadINI(file, "Forms", "PanViewHeight", ""), "2700");
    QCOMPARE(mINI::ReadINI(file, "Forms", "PanViewTop", ""), "900");
    QCOMPARE(mINI::ReadINI(file, "Forms", "PanViewLeft", ""), "600");
}

QTEST_MAIN(tst_fPanView)
#include "tst_fPanView.moc"
