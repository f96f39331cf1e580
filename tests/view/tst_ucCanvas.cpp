// The canvas: layout, image coordinates, scrolling, drags, painting, progress relay.
#include "tests/image/mAreaReference.h"
#include "tests/view/mViewTest.h"
#include "view/mResources.h"
#include "view/ucCanvas.h"

#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <memory>
#include <vector>

// Drives a ucCanvas with synthetic mouse, key and zoom input and compares its state, its signals
// and grabs of its image window with values worked out here. MakeCanvas gives most tests a shown,
// laid-out canvas, and ScrollOf reads its scroll state. After a change of zoom, shrink, fit mode
// or picture size a test calls Resize() before it relies on the new layout; after new pixels of
// the same size, Repaint(). The painting tests recompute each pixel from the picture, and the last
// test also depends on the event loop, since levels built in the background arrive there.
Q_DECLARE_METATYPE(QRect)

namespace {

// A shown canvas of the given size showing a fresh picture.
std::unique_ptr<ucCanvas> MakeCanvas(int cw, int ch, int iw, int ih, int zoom = 1,
                                     bool fit = false) {
    auto canvas = std::make_unique<ucCanvas>();
    canvas->resize(cw, ch);
    // A width of 0 leaves the canvas without a picture, for tests of the empty state or ones that
    // fill the DIB themselves; the latter must then call Resize().
    if (iw > 0) mViewTest::Fill(canvas->DIB(), iw, ih);
    canvas->SetZoom(zoom);
    canvas->SetFitMode(fit);
    canvas->show();
    // QVERIFY can't be used in a function that returns a value, so failure comes back as null and
    // each caller verifies the pointer before using it.
    if (!QTest::qWaitForWindowExposed(canvas.get())) return nullptr;
    canvas->Resize();
    return canvas;
}

struct sScroll {
    int hMax, vMax, hPos, vPos;
};

// Counts the paints of the widgets it filters.
class cPaintCount : public QObject {
  public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        // The comparison adds 1 for a paint and 0 for other events. Returning false lets the event
        // go on to the widget, so counting doesn't stop the painting.
        Count += e->type() == QEvent::Paint;
        return false;
    }
};

sScroll ScrollOf(const ucCanvas& c) {
    sScroll s{};
    c.GetScrollInfo(s.hMax, s.vMax, s.hPos, s.vPos);
    return s;
}

} // namespace

class tst_ucCanvas : public QObject {
    Q_OBJECT

  private slots:
    void layout_data();
    void layout();
    void imagePoint_data();
    void imagePoint();
    void zoomKeepsRelativePlace();
    void zoomBelowOneIsOne();
    void setScrollInfoClamps();
    void visibleRect();
    void noImageHidesWindow();
    void cursorsFollowModeAndRange();
    void dragScrolls();
    void pressInMarginStartsDrag();
    void keysSuppressedWhileDragging();
    void doubleClickIsPressAtLastPoint();
    void paintShowsWholePixelBlocks_data();
    void paintShowsWholePixelBlocks();
    void fitSamplesLikeStretch_data();
    void fitSamplesLikeStretch();
    void shrunkIsTheAreaAverage_data();
    void shrunkIsTheAreaAverage();
    void shrinkLayoutAndPoints();
    void progressIsRelayed();
    void documentMayGoBeforeTheCanvas();
    void levelsArriveAndRepaint();
};

// Where the picture is smaller than the control, the window is centred and there is no range;
// where it is larger, the window fills the axis and the position opens at half the range. At zoom
// 3, 100 x 80 becomes 300 x 240: no range across, 40 down, position 20.
void tst_ucCanvas::layout_data() {
    QTest::addColumn<int>("iw");
    QTest::addColumn<int>("ih");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<int>("hPos");
    QTest::addColumn<int>("vPos");
    QTest::addColumn<float>("scale");
    // All in a 300 x 200 control.
    QTest::newRow("small at 1:1 is centred")
        << 100 << 80 << 1 << false << QRect(100, 60, 100, 80) << 0 << 0 << 0 << 0 << 1.0f;
    QTest::newRow("zoom 3 opens centred in its range")
        << 100 << 80 << 3 << false << QRect(0, 0, 300, 200) << 0 << 40 << 0 << 20 << 3.0f;
    // (300 - 141) / 2 is 79.5 and (200 - 81) / 2 is 59.5; both lose the half.
    QTest::newRow("odd margin truncates")
        << 141 << 81 << 1 << false << QRect(79, 59, 141, 81) << 0 << 0 << 0 << 0 << 1.0f;
    QTest::newRow("both axes scroll")
        << 1000 << 500 << 1 << false << QRect(0, 0, 300, 200) << 700 << 300 << 350 << 150 << 1.0f;
    QTest::newRow("range of 41 opens at 20")
        << 341 << 80 << 1 << false << QRect(0, 60, 300, 80) << 41 << 0 << 20 << 0 << 1.0f;
    QTest::newRow("fit halves") << 600 << 400 << 1 << true << QRect(0, 0, 300, 200) << 0 << 0 << 0
                                << 0 << 0.5f;
    // The smaller of 300 / 1000 and 200 / 500 wins, so the picture is shown 300 x 150 with 25 rows
    // left above it. The expected factor is a float, the precision the canvas reports.
    QTest::newRow("fit wide picture")
        << 1000 << 500 << 1 << true << QRect(0, 25, 300, 150) << 0 << 0 << 0 << 0 << float(0.3);
    QTest::newRow("fit tall picture")
        << 500 << 1000 << 1 << true << QRect(100, 0, 100, 200) << 0 << 0 << 0 << 0 << 0.2f;
    // Zoom 5 has no effect while fitting, and the factor stops at 1 though the control has room
    // for more.
    QTest::newRow("fit never enlarges")
        << 100 << 80 << 5 << true << QRect(100, 60, 100, 80) << 0 << 0 << 0 << 0 << 1.0f;
}

void tst_ucCanvas::layout() {
    QFETCH(int, iw);
    QFETCH(int, ih);
    QFETCH(int, zoom);
    QFETCH(bool, fit);
    auto canvas = MakeCanvas(300, 200, iw, ih, zoom, fit);
    QVERIFY(canvas);
    QFETCH(QRect, window);
    QCOMPARE(canvas->ImageWindow()->geometry(), window);
    const sScroll s = ScrollOf(*canvas);
    // QTEST compares with the current row's column of that name, so these values need no QFETCH.
    QTEST(s.hMax, "hMax");
    QTEST(s.vMax, "vMax");
    QTEST(s.hPos, "hPos");
    QTEST(s.vPos, "vPos");
    QTEST(canvas->ScaleFactor(), "scale");
}

void tst_ucCanvas::imagePoint_data() {
    QTest::addColumn<int>("iw");
    QTest::addColumn<int>("ih");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<QPointF>("window");
    QTest::addColumn<QPoint>("image");
    QTest::newRow("fit by half") << 600 << 400 << 1 << true << QPointF(150, 75) << QPoint(300, 150);
    // 150 / single(0.3) lies just below 500 and is floored.
    QTest::newRow("single-precision factor floors")
        << 1000 << 500 << 1 << true << QPointF(150, 75) << QPoint(499, 249);
    // The sum is divided, not the parts: (10 + 0) / 3 gives 3 across, and (10 + 20) / 3 gives 10
    // down.
    QTest::newRow("zoom 3 adds the scroll position")
        << 100 << 80 << 3 << false << QPointF(10, 10) << QPoint(3, 10); // VPos 20
    QTest::newRow("points round to the nearest pixel first")
        << 100 << 80 << 3 << false << QPointF(1.5, 0.4) << QPoint(0, 6);
    QTest::newRow("left of the picture is negative")
        << 100 << 80 << 1 << false << QPointF(-1, 5) << QPoint(-1, 5);
    // Across, -4 / 3 is -1.33 and goes to -2; down, (-61 + 20) / 3 is -13.67 and goes to -14.
    // Plain integer division would cut toward zero and give -1 and -13.
    QTest::newRow("far left at zoom 3 floors")
        << 100 << 80 << 3 << false << QPointF(-4, -61) << QPoint(-2, -14);
}

void tst_ucCanvas::imagePoint() {
    QFETCH(int, iw);
    QFETCH(int, ih);
    QFETCH(int, zoom);
    QFETCH(bool, fit);
    QFETCH(QPointF, window);
    auto canvas = MakeCanvas(300, 200, iw, ih, zoom, fit);
    QVERIFY(canvas);
    QTEST(canvas->ImagePoint(window), "image");
}

// The position keeps its share of the range when the range changes: 20 of 40 at zoom 3 becomes 60
// of 120 at zoom 4, where the picture is 320 high in a control of 200.
void tst_ucCanvas::zoomKeepsRelativePlace() {
    auto canvas = MakeCanvas(300, 200, 100, 80, 3);
    QVERIFY(canvas);
    QCOMPARE(ScrollOf(*canvas).vPos, 20);
    canvas->SetZoom(4);
    canvas->Resize();
    const sScroll s = ScrollOf(*canvas);
    QCOMPARE(s.vMax, 120);
    QCOMPARE(s.vPos, 60);
    // Fit mode keeps the last ranges; leaving it finds the same place again.
    canvas->SetFitMode(true);
    canvas->Resize();
    QCOMPARE(ScrollOf(*canvas).vPos, 60);
    canvas->SetFitMode(false);
    canvas->Resize();
    QCOMPARE(ScrollOf(*canvas).vPos, 60);
}

void tst_ucCanvas::zoomBelowOneIsOne() {
    ucCanvas canvas;
    for (int z : {0, -3}) {
        // Zoom 7 comes first so that the 1 expected below must come from the second call and can't
        // be left over from the start.
        canvas.SetZoom(7);
        canvas.SetZoom(z);
        QCOMPARE(canvas.Zoom(), 1);
    }
    // Huge factors stop where view pixels still fit, and still paint.
    canvas.SetZoom(INT_MAX);
    QCOMPARE(canvas.Zoom(), ucCanvas::kMaxZoom);
    mViewTest::Fill(canvas.DIB(), 50, 40);
    canvas.resize(300, 200);
    canvas.Resize();
    // Both positions stop at the end of their ranges. The last picture pixel then ends at the
    // window's lower right corner and is large enough to cover the window's middle, which is read
    // below.
    canvas.SetScrollInfo(INT_MAX, INT_MAX);
    const QImage shot = canvas.ImageWindow()->grab().toImage();
    QCOMPARE(mViewTest::Rgb(shot, 150, 100), mViewTest::Cell(49, 39));
}

void tst_ucCanvas::setScrollInfoClamps() {
    auto canvas = MakeCanvas(300, 200, 1000, 500);
    QVERIFY(canvas);
    QSignalSpy scroll(canvas.get(), &ucCanvas::Scroll);
    // The ranges are 700 and 300, so -5 becomes 0 and 10000 becomes 300. Setting the position from
    // code raises no Scroll signal; a drag does.
    canvas->SetScrollInfo(-5, 10000);
    const sScroll s = ScrollOf(*canvas);
    QCOMPARE(s.hPos, 0);
    QCOMPARE(s.vPos, s.vMax);
    QCOMPARE(scroll.count(), 0);
    // The stored position is the remembered one: a layout keeps it.
    canvas->Resize();
    QCOMPARE(ScrollOf(*canvas).vPos, 300);
}

void tst_ucCanvas::visibleRect() {
    auto canvas = MakeCanvas(300, 200, 1000, 500, 3);
    QVERIFY(canvas);
    canvas->SetScrollInfo(7, 32);
    int x1, y1, x2, y2;
    canvas->GetVisibleRect(x1, y1, x2, y2);
    // The far corner is the near one plus the window's size divided by the zoom, each division cut
    // on its own: 7 / 3 + 300 / 3 is 102, and 32 / 3 + 200 / 3 is 10 + 66 = 76. Dividing the sum,
    // 232 / 3, would give 77.
    QCOMPARE(QRect(QPoint(x1, y1), QPoint(x2, y2)), QRect(QPoint(2, 10), QPoint(102, 76)));
}

void tst_ucCanvas::noImageHidesWindow() {
    auto canvas = MakeCanvas(300, 200, 0, 0);
    QVERIFY(canvas);
    QSignalSpy layout(canvas.get(), &ucCanvas::LayoutChange);
    QSignalSpy down(canvas.get(), &ucCanvas::MouseDown);
    // Without a picture the layout parks the image window at (-1, -1) with no size and raises no
    // LayoutChange, yet a press on the control itself is still reported.
    canvas->Resize();
    QCOMPARE(canvas->ImageWindow()->geometry(), QRect(-1, -1, 0, 0));
    QCOMPARE(layout.count(), 0);
    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(down.count(), 1);
}

void tst_ucCanvas::cursorsFollowModeAndRange() {
    auto canvas = MakeCanvas(300, 200, 100, 80);
    QVERIFY(canvas);
    QWidget* w = canvas->ImageWindow();
    // Qt sets this attribute while a widget has a cursor of its own and clears it on
    // unsetCursor(), so it tells the inherited arrow from one set on purpose.
    QVERIFY(!w->testAttribute(Qt::WA_SetCursor)); // fits: the arrow
    canvas->SetZoom(3);
    // At zoom 3 the picture is 240 high in a control of 200. A range on one axis is enough for the
    // hand.
    canvas->Resize();
    QVERIFY(w->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(w->cursor().hotSpot(), mResources::HotSpot(mResources::kHandOver));
    canvas->SetWorkMode(ucCanvas::kCropMode);
    QVERIFY(!w->testAttribute(Qt::WA_SetCursor));
    canvas->SetWorkMode(ucCanvas::kPickColorMode);
    QCOMPARE(w->cursor().hotSpot(), QPoint(9, 23));
    QCOMPARE(w->cursor().pixmap().size(), QSize(32, 32));
    // The eyedropper's tip is the hot spot.
    const QImage dropper = w->cursor().pixmap().toImage();
    QCOMPARE(dropper.pixel(9, 23), 0xFF000000u);
    // Two pixels further out along the diagonal the picture is transparent, so the black pixel at
    // the hot spot really lies at the end of the dropper.
    QCOMPARE(qAlpha(dropper.pixel(7, 25)), 0);
}

// The view opens at (350, 150), the middle of its ranges. The hand moves by (-40, 30), and the
// position by the opposite: 350 + 40 is 390 and 150 - 30 is 120.
void tst_ucCanvas::dragScrolls() {
    auto canvas = MakeCanvas(300, 200, 1000, 500);
    QVERIFY(canvas);
    QWidget* w = canvas->ImageWindow();
    QSignalSpy scroll(canvas.get(), &ucCanvas::Scroll);
    QSignalSpy moves(canvas.get(), &ucCanvas::MouseMove);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(w->cursor().hotSpot(), mResources::HotSpot(mResources::kHandCatch));
    QTest::mouseMove(w, QPoint(60, 130));
    // The picture follows the hand: dragging left moves the view right.
    sScroll s = ScrollOf(*canvas);
    QCOMPARE(s.hPos, 390);
    QCOMPARE(s.vPos, 120);
    QCOMPARE(scroll.count(), 1);
    // A drag past the range stops at its end and raises nothing more once there.
    QTest::mouseMove(w, QPoint(-2000, 130));
    QTest::mouseMove(w, QPoint(-2500, 130));
    s = ScrollOf(*canvas);
    QCOMPARE(s.hPos, 700);
    // The first far move takes the position from 390 to 700 and raises the second signal; the next
    // one finds it already at 700 and raises none.
    QCOMPARE(scroll.count(), 2);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(-2500, 130));
    QCOMPARE(w->cursor().hotSpot(), mResources::HotSpot(mResources::kHandOver));
    // Every move was reported, with image coordinates at the new position.
    QVERIFY(moves.count() >= 3);
    // Argument 2 is the image x. At 1:1 it is the window x plus the scroll position, and it isn't
    // limited to the picture.
    QCOMPARE(moves.last().at(2).toInt(), -2500 + 700);
}

void tst_ucCanvas::pressInMarginStartsDrag() {
    auto canvas = MakeCanvas(300, 200, 100, 80, 1);
    QVERIFY(canvas);
    canvas->SetWorkMode(ucCanvas::kCropMode);
    QSignalSpy down(canvas.get(), &ucCanvas::MouseDown);
    // The picture sits at (100, 60): a press at (90, 50) of the control is image (-10, -10).
    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, QPoint(90, 50));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(2).toInt(), -10);
    QCOMPARE(down.at(0).at(3).toInt(), -10);
    // The control passes its mouse input on in image coordinates: (140, 120) less the picture's
    // place at (100, 60) is (40, 60).
    QTest::mouseMove(canvas.get(), QPoint(140, 120));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, QPoint(140, 120));
    // The drag began at (-10, -10), outside the picture, so the frame's first corner is held at
    // (0, 0).
    QCOMPARE(canvas->Frame().Frame(), (cRect{0, 0, 40, 60}));
}

void tst_ucCanvas::keysSuppressedWhileDragging() {
    auto canvas = MakeCanvas(300, 200, 1000, 500);
    QVERIFY(canvas);
    QWidget* w = canvas->ImageWindow();
    QSignalSpy keys(canvas.get(), &ucCanvas::KeyDown);
    QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
    QVERIFY(!keys.isEmpty()); // the Shift key itself comes first
    QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_Left));
    // Argument 1 is the shift state, 1 for Shift; argument 2, used at the end, tells whether the
    // key is on the keypad.
    QCOMPARE(keys.last().at(1).toInt(), 1);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 100));
    // Counted after the press, so that the comparisons below show just what the keys do: nothing
    // while the button is down, one signal for the key after its release.
    const qsizetype before = keys.count();
    QTest::keyClick(w, Qt::Key_Left);
    QCOMPARE(keys.count(), before);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(keys.count(), before + 1);
    QCOMPARE(keys.last().at(2).toBool(), true);
}

void tst_ucCanvas::doubleClickIsPressAtLastPoint() {
    auto canvas = MakeCanvas(300, 200, 100, 80, 1);
    QVERIFY(canvas);
    canvas->SetWorkMode(ucCanvas::kCropMode);
    QWidget* w = canvas->ImageWindow();
    // This drag makes a crop frame first, so that the empty frame at the end is a result of the
    // clicks.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(50, 40));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(50, 40));
    QVERIFY(!canvas->Frame().IsFrameEmpty());
    QSignalSpy down(canvas.get(), &ucCanvas::MouseDown);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseDClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(31, 29));
    // The double-click is a press with Shift 0 at the last press point.
    QCOMPARE(down.count(), 2);
    const QList<QVariant> last = down.last();
    QCOMPARE(last.at(1).toInt(), 0);
    QCOMPARE(QPoint(last.at(2).toInt(), last.at(3).toInt()), QPoint(30, 30));
    QVERIFY(canvas->Frame().IsFrameEmpty());
}

// The requested positions may lie past the range; the canvas limits them and the test reads back
// what it got. At zoom 3 the end of the range is 150 * 3 - 300 = 150 across and 90 * 3 - 200 = 70
// down.
void tst_ucCanvas::paintShowsWholePixelBlocks_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("hPos");
    QTest::addColumn<int>("vPos");
    QTest::newRow("aligned") << 3 << 300 << 0 << 0;
    // Column 2 spans 6 to 8 in the enlarged picture, so at position 7 it starts one pixel left of
    // the window. Down, row 10 spans 30 to 32, and just its last line shows.
    QTest::newRow("HPos 7 draws column 2 from x = -1") << 3 << 300 << 7 << 32;
    QTest::newRow("end of the range") << 3 << 300 << 100000 << 100000;
    QTest::newRow("zoom 25") << 25 << 300 << 260 << 490;
    // Blocks far from the drawing's left edge (a maximised window) still start where they should.
    QTest::newRow("zoom 22 across a wide window") << 22 << 1900 << 1000 << 0;
    QTest::newRow("zoom 24 across a wide window") << 24 << 1900 << 1000 << 0;
    // A copy of the picture at this size would not fit in memory: only the seen part is drawn.
    QTest::newRow("largest zoom, the frame's corner")
        << ucCanvas::kMaxZoom << 300 << 30 * ucCanvas::kMaxZoom - 150
        << 20 * ucCanvas::kMaxZoom - 100;
}

// Each pixel of the window is checked, either as part of the crop frame's border or as the picture
// cell at (window + position) / zoom.
void tst_ucCanvas::paintShowsWholePixelBlocks() {
    QFETCH(int, zoom);
    QFETCH(int, width);
    auto canvas = MakeCanvas(width, 200, 150, 90, zoom);
    QVERIFY(canvas);
    QFETCH(int, hPos);
    QFETCH(int, vPos);
    canvas->SetScrollInfo(hPos, vPos);
    // Read after SetScrollInfo, since the position may have been limited; the requested one would
    // give wrong expected pixels.
    sScroll s = ScrollOf(*canvas);
    canvas->Frame().Init(0, 0, 150, 90);
    canvas->Frame().SetFrameRect(10, 20, 30, 40, true);
    const QImage shot = canvas->ImageWindow()->grab().toImage();
    QCOMPARE(shot.size(), QSize(width, 200));
    // The scaled frame is measured from the enlarged picture's corner, so the scroll position is
    // taken off to bring it into window coordinates.
    const cRect border = canvas->Frame().ScaledFrame().Moved(-s.hPos, -s.vPos);
    QCOMPARE(canvas->Frame().ScaledFrame(), (cRect{10 * zoom, 20 * zoom, 30 * zoom, 40 * zoom}));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // The border is one pixel thick: inside the frame but outside the same frame shrunk by
            // one. Its black and white pattern follows window coordinates, not picture ones.
            const bool onBorder = border.Contains(x, y) && !border.Shrunk(1).Contains(x, y);
            const std::uint32_t want =
                onBorder ? (cFrame::PatternWhite(0, x, y) ? 0xFFFFFFu : 0u)
                         : mViewTest::Cell((x + s.hPos) / zoom, (y + s.vPos) / zoom);
            if (mViewTest::Rgb(shot, x, y) != want)
                QFAIL(qPrintable(mViewTest::Mismatch(shot, x, y, want)));
        }
}

void tst_ucCanvas::fitSamplesLikeStretch_data() {
    QTest::addColumn<int>("iw");
    QTest::addColumn<int>("ih");
    QTest::newRow("shrunk by 2") << 600 << 400;
    QTest::newRow("shrunk by 10/3") << 1000 << 500;
    QTest::newRow("odd ratio") << 977 << 613;
}

// With smoothing off, fitting a large picture samples it as the program's nearest-pixel
// stretch does.
void tst_ucCanvas::fitSamplesLikeStretch() {
    QFETCH(int, iw);
    QFETCH(int, ih);
    auto canvas = MakeCanvas(300, 200, iw, ih, 1, true);
    QVERIFY(canvas);
    canvas->SetSmooth(false);
    const QSize window = canvas->ImageWindow()->size();
    cDIB want;
    want.Create(window.width(), window.height(), 0);
    // The program's own stretch into a second DIB of the window's size is the reference here, in
    // place of a formula.
    canvas->DIB().Stretch(want, 0, 0, window.width(), window.height(), 0, 0, iw, ih);
    const QImage shot = canvas->ImageWindow()->grab().toImage();
    int differ = 0;
    // DIB rows are stored from the bottom up, so line y of the grab is row height - 1 - y.
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            differ += mViewTest::Rgb(shot, x, y) != want.Row(window.height() - 1 - y)[x];
    QCOMPARE(differ, 0);
}

void tst_ucCanvas::shrunkIsTheAreaAverage_data() {
    QTest::addColumn<int>("iw");
    QTest::addColumn<int>("ih");
    QTest::addColumn<int>("shrink"); // 0: fitted
    QTest::newRow("fitted, by 2") << 600 << 400 << 0;
    QTest::newRow("fitted, odd ratio") << 977 << 613 << 0;
    QTest::newRow("fitted, one pixel wide") << 1 << 900 << 0;
    QTest::newRow("1/2") << 977 << 613 << 2;
    QTest::newRow("1/3, scrolled") << 977 << 613 << 3;
    QTest::newRow("1/4, from the pyramid") << 977 << 613 << 4;
    QTest::newRow("1/6, from its first level") << 977 << 613 << 6;
    QTest::newRow("1/25") << 977 << 613 << 25;
}

// Smaller than 1:1, on a picture of fine detail, every pixel shown is the exact area average
// of the picture pixels it covers (but for rounding), and with smoothing off the nearest
// pixel of the picture stretched over the view; the picture itself is not touched.
void tst_ucCanvas::shrunkIsTheAreaAverage() {
    QFETCH(int, iw);
    QFETCH(int, ih);
    QFETCH(int, shrink);
    // The canvas starts empty because the fine-detail picture replaces the usual fill; the layout
    // follows at Resize() below, once picture and shrink are set.
    auto canvas = MakeCanvas(300, 200, 0, 0, 1, shrink == 0);
    QVERIFY(canvas);
    mAreaReference::FineDetail(canvas->DIB(), iw, ih);
    cDIB before;
    // A separate copy of the pixels, compared at the end to show that neither way of drawing wrote
    // to the picture.
    before.Create(iw, ih);
    before.LoadBlt(canvas->DIB(), 0, 0);
    if (shrink) canvas->SetShrink(shrink);
    canvas->Resize();
    const sScroll s = ScrollOf(*canvas);
    const QSize window = canvas->ImageWindow()->size();
    cAreaView view{0, 0, iw, ih, window.width(), window.height()};
    if (shrink) {
        // The view size is rounded up, so its source can reach past the picture: 977 at 1/3 gives
        // 326 view pixels that span 978 columns. Each view pixel thus stands for exactly shrink x
        // shrink picture pixels, the last ones partly outside.
        const int dw = (iw + shrink - 1) / shrink, dh = (ih + shrink - 1) / shrink;
        view = {0, 0, dw * shrink, dh * shrink, dw, dh};
        QCOMPARE(canvas->ScaleFactor(), float(1.0 / shrink));
        QCOMPARE(window, QSize(std::min(dw, 300), std::min(dh, 200)));
    }
    const QImage shot = canvas->ImageWindow()->grab().toImage();
    std::vector<std::uint32_t> want, got, nearest;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            // A fitted view shows the whole picture, and in fit mode the scroll state may be left
            // from before, so the position counts just when shrinking.
            const int vx = x + (shrink ? s.hPos : 0), vy = y + (shrink ? s.vPos : 0);
            want.push_back(mAreaReference::Pixel(canvas->DIB(), view, vx, vy));
            got.push_back(mViewTest::Rgb(shot, x, y));
            nearest.push_back(mAreaReference::Cell(canvas->DIB(),
                                                   mMath::CentreSample(0, iw, view.DstW, vx),
                                                   mMath::CentreSample(0, ih, view.DstH, vy)));
        }
    // The largest difference in one colour channel over the whole window; a gap of 1 is allowed
    // for rounding.
    int worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int((want[i] >> (8 * c)) & 0xFF) -
                                             int((got[i] >> (8 * c)) & 0xFF)));
    QVERIFY2(worst <= 1, qPrintable(QString("worst channel gap %1").arg(worst)));
    // The average and the nearest pixel must differ clearly on this picture, or a canvas that just
    // picked pixels could pass the check above. The picture one pixel wide is left out of this
    // comparison.
    if (iw > 1) QVERIFY(mAreaReference::Psnr(want, nearest) < 30);
    canvas->SetSmooth(false);
    const QImage plain = canvas->ImageWindow()->grab().toImage();
    int differ = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            differ += mViewTest::Rgb(plain, x, y) != nearest[std::size_t(y * window.width() + x)];
    QCOMPARE(differ, 0);
    for (int y = 0; y < ih; ++y)
        QVERIFY(std::equal(before.Row(y), before.Row(y) + iw, canvas->DIB().Row(y)));
}

// At 1/n the view is ceil(size / n) pixels, scrolled (and dragged) in view pixels; a point of
// the image window is n picture pixels a view pixel, and the visible rectangle and the crop
// frame are in picture pixels.
void tst_ucCanvas::shrinkLayoutAndPoints() {
    auto canvas = MakeCanvas(300, 200, 2000, 1001, 1, false);
    QVERIFY(canvas);
    canvas->SetShrink(4);
    canvas->Resize();
    QCOMPARE(canvas->Shrink(), 4);
    QCOMPARE(canvas->Zoom(), 1);
    const sScroll s = ScrollOf(*canvas);
    // 2000 / 4 is 500 and 1001 / 4 rounds up to 251, so the ranges are 200 and 51 view pixels.
    QCOMPARE(s.hMax, 500 - 300);
    QCOMPARE(s.vMax, 251 - 200);
    // The window point is rounded and the position added before the factor applies, so the result
    // is a multiple of 4: with the position at 100 and 25, (440, 120).
    QCOMPARE(canvas->ImagePoint(QPointF(10.2, 5)), QPoint((10 + s.hPos) * 4, (5 + s.vPos) * 4));
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    canvas->GetVisibleRect(x1, y1, x2, y2);
    QCOMPARE(QRect(QPoint(x1, y1), QPoint(x2, y2)),
             QRect(QPoint(s.hPos * 4, s.vPos * 4), QPoint(s.hPos * 4 + 1200, s.vPos * 4 + 800)));
    // Dragging scrolls in view pixels; a crop frame dragged is in picture pixels.
    QWidget* image = canvas->ImageWindow();
    canvas->SetScrollInfo(50, 20);
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 100));
    // Moving by (-40, -10) adds 40 and 10 view pixels to (50, 20). Counted in picture pixels the
    // position would change by four times as much.
    QTest::mouseMove(image, QPoint(60, 90));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(60, 90));
    QCOMPARE(ScrollOf(*canvas).hPos, 90);
    QCOMPARE(ScrollOf(*canvas).vPos, 30);
    canvas->SetWorkMode(ucCanvas::kCropMode);
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(image, QPoint(60, 40));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(canvas->Frame().Frame(),
             (cRect{(10 + 90) * 4, (10 + 30) * 4, (60 + 90) * 4, (40 + 30) * 4}));
    // The same frame in view pixels, scroll position included: 10 + 90 is 100 and 60 + 90 is 150,
    // a quarter of 400 and 600.
    QCOMPARE(canvas->Frame().ScaledFrame(), (cRect{100, 40, 150, 70}));
    canvas->SetZoom(3); // a whole zoom ends the shrink
    QCOMPARE(canvas->Shrink(), 1);
    // Out of range values are limited, not refused: too large stops at kMaxShrink, and below one
    // means no shrink.
    canvas->SetShrink(99);
    QCOMPARE(canvas->Shrink(), ucCanvas::kMaxShrink);
    canvas->SetShrink(-2);
    QCOMPARE(canvas->Shrink(), 1);
}

void tst_ucCanvas::progressIsRelayed() {
    // Declared before the canvas and so destroyed after it.
    cDIB shown;
    ucCanvas canvas;
    canvas.SetDIB(shown);
    mViewTest::Fill(shown, 4, 3);
    QSignalSpy progress(&canvas, &ucCanvas::DIBProgress);
    QSignalSpy end(&canvas, &ucCanvas::DIBProgressEnd);
    shown.Orientation(true, false, false);
    // The picture is three rows high, and turning it over raises three progress signals and one
    // end signal.
    QCOMPARE(progress.count(), 3);
    QCOMPARE(end.count(), 1);
    // The canvas works on the caller's object and holds no copy of it.
    QCOMPARE(&canvas.DIB(), &shown);
}

// A window holding its document as a member destroys it before its child widgets.
void tst_ucCanvas::documentMayGoBeforeTheCanvas() {
    auto canvas = std::make_unique<ucCanvas>();
    {
        auto shown = std::make_unique<cDIB>();
        canvas->SetDIB(*shown);
        mViewTest::Fill(*shown, 4, 3);
    }
    canvas.reset(); // touches nothing of the image that is gone
    QVERIFY(!canvas);
}

// With the levels built off the interface thread, a picture shown at 1/2 is drawn from the
// picture itself while the canvas is held (no build runs), then painted again on its own once
// the levels arrive, from its level. A change while a build runs drops that build: what is
// drawn in the end is from the changed picture's levels.
void tst_ucCanvas::levelsArriveAndRepaint() {
    auto canvas = MakeCanvas(300, 200, 0, 0);
    QVERIFY(canvas);
    canvas->SetBackgroundLevels(true);
    // The picture is 401 x 267, so at 1/2 the view is 201 x 134 pixels and spans 402 x 268, one
    // column and one row past the picture. It fits the control, so no scroll position enters the
    // comparison.
    const cAreaView half{0, 0, 402, 268, 201, 134};
    auto shown = [&] {
        const QImage shot = canvas->ImageWindow()->grab().toImage();
        std::vector<std::uint32_t> seen;
        for (int y = 0; y < half.DstH; ++y)
            for (int x = 0; x < half.DstW; ++x) seen.push_back(mViewTest::Rgb(shot, x, y));
        return seen;
    };
    // Draws the expected view without the canvas, either with empty levels, straight from the
    // picture, or with levels built here and now.
    auto drawn = [&](bool FromLevels) {
        cPyramid levels;
        if (FromLevels) levels.Build(canvas->DIB());
        std::vector<std::uint32_t> out(std::size_t(half.DstW) * std::size_t(half.DstH));
        mAreaAverage::Draw(canvas->DIB(), levels, half, {0, 0, half.DstW, half.DstH}, out.data(),
                           half.DstW);
        // Grabbed pixels are compared as 24-bit colours, so the top byte is cleared here.
        for (std::uint32_t& cell : out) cell &= 0x00FFFFFFu;
        return out;
    };
    {
        const ucCanvas::cHold hold(*canvas);
        mAreaReference::FineDetail(canvas->DIB(), 401, 267, 1);
        canvas->SetShrink(2);
        canvas->Resize();
        QCOMPARE(canvas->ImageWindow()->size(), QSize(201, 134));
        QVERIFY(drawn(false) != drawn(true)); // else this test could not tell them apart
        QVERIFY(shown() == drawn(false));
    }
    // The filter goes in before the event loop runs again, so it also sees the paint that the end
    // of the hold asked for.
    cPaintCount paints;
    canvas->ImageWindow()->installEventFilter(&paints);
    QTRY_VERIFY(paints.Count >= 2); // the hold's end, then the levels' arrival
    QVERIFY(shown() == drawn(true));

    auto change = [&](std::uint32_t Seed) {
        const ucCanvas::cHold hold(*canvas);
        mAreaReference::FineDetail(canvas->DIB(), 401, 267, Seed);
        canvas->Repaint();
    };
    change(2);
    // repaint() paints at once, without waiting for the event loop, so the build is under way
    // before the next line changes the picture.
    canvas->ImageWindow()->repaint(); // a build of the picture as it is starts
    change(3);
    // Reset after the second change: the paint from the line above must not count toward the two
    // awaited next, the one after the hold and the one for the new levels.
    paints.Count = 0;
    QTRY_VERIFY(paints.Count >= 2);
    // The expected levels are built now, from the picture of seed 3; levels left from seed 2 would
    // show as a difference.
    QVERIFY(shown() == drawn(true));
}

QTEST_MAIN(tst_ucCanvas)
#include "tst_ucCanvas.moc"
