// The crop frame: its rectangle rules, and cropping and copying through the canvas.
#include "tests/view/mViewTest.h"
#include "view/cFrame.h"
#include "view/mDrawDIB.h"
#include "view/ucCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Checks the crop frame at two levels. The first tests drive a bare cFrame with numbers: corner
// order, clipping, scaling, hit testing and brush patterns. The later ones show a ucCanvas, send
// real mouse events to its image window, and read back the frame, the rubber band, the signals,
// the clipboard and grabbed pixels. Rectangles have exclusive right and bottom edges throughout,
// and frames are in image pixels while the rubber band is in window pixels. A test that clips a
// frame set by hand calls Init with the picture's bounds before SetFrameRect.
char* toString(const cRect& r) {
    // QCOMPARE picks this overload up by the argument's type to print both rectangles of a
    // failure. QTest::toString allocates the text, and Qt Test frees it.
    return QTest::toString(
        QStringLiteral("(%1, %2)-(%3, %4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
}

namespace {

// Returns null if the window is never exposed, so each caller verifies the pointer before using
// it. The 300 x 200 size fixes the expected positions: a 100 x 80 picture at zoom 1 leaves margins
// of (300 - 100) / 2 = 100 and (200 - 80) / 2 = 60.
std::unique_ptr<ucCanvas> MakeCanvas(int iw, int ih, int zoom = 1) {
    auto canvas = std::make_unique<ucCanvas>();
    canvas->resize(300, 200);
    mViewTest::Fill(canvas->DIB(), iw, ih);
    canvas->SetZoom(zoom);
    canvas->SetWorkMode(ucCanvas::kCropMode);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get())) return nullptr;
    canvas->Resize();
    return canvas;
}

// Drags a crop rectangle between two points of the image window.
void Drag(ucCanvas& canvas, QPoint from, QPoint to) {
    // Events go straight to the image window, so points count from its top-left corner, not the
    // canvas's. At zoom 1 they equal image pixels.
    QWidget* w = canvas.ImageWindow();
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Right-presses at `at` and picks the crop menu's item `caption` once the menu is up.
void PickFromMenu(ucCanvas& canvas, QPoint at, const QString& caption, bool* shown) {
    *shown = false;
    // Queued before the press, since a press that opens a menu may not return until the menu
    // closes. The lambda keeps the pointer, so the caller's flag must still exist when the timer
    // fires.
    QTimer::singleShot(0, [caption, shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open the flag stays false, which is how a caller learns that no menu came.
        if (!menu) return;
        *shown = true;
        for (QAction* a : menu->actions())
            if (a->text() == caption) {
                menu->setActiveAction(a);
                a->trigger();
            }
        // Closed even when no caption matched, so that no popup is left to take the mouse events
        // that follow.
        menu->close();
    });
    QTest::mousePress(canvas.ImageWindow(), Qt::RightButton, {}, at);
    QTest::mouseRelease(canvas.ImageWindow(), Qt::RightButton, {}, at);
}

} // namespace

// Qt Test runs the private slots in their declared order. A slot ending in _data fills the table
// for the slot of the same name, which then runs once for each row.
class tst_cFrame : public QObject {
    Q_OBJECT

  private slots:
    void setFrameRectOrdersCorners();
    void cropClipsToBounds_data();
    void cropClipsToBounds();
    void scaledFrame_data();
    void scaledFrame();
    void scaleFactorFloor_data();
    void scaleFactorFloor();
    void pointInFrame_data();
    void pointInFrame();
    void emptyFrameLeavesOutputs();
    void brushesRepeatEveryFourPhases();
    void dragMakesFrame_data();
    void dragMakesFrame();
    void rubberBandDrawnAndErased_data();
    void rubberBandDrawnAndErased();
    void cropToFrame();
    void menuCommands_data();
    void menuCommands();
    void noMenuOutsideTheFrame();
    void scrollModeClearsFrame();
    void clipboardRoundTrip();
};

void tst_cFrame::setFrameRectOrdersCorners() {
    cFrame f;
    // The last argument false leaves the rectangle unclipped, so no Init is needed here.
    f.SetFrameRect(30, 40, 10, 20, false);
    QCOMPARE(f.Frame(), (cRect{10, 20, 30, 40}));
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    f.GetFrameRect(x1, y1, x2, y2, false);
    QCOMPARE((cRect{x1, y1, x2, y2}), (cRect{10, 20, 30, 40}));
}

void tst_cFrame::cropClipsToBounds_data() {
    QTest::addColumn<cRect>("dragged");
    QTest::addColumn<cRect>("kept");
    QTest::newRow("over two edges") << cRect{-10, 50, 40, 120} << cRect{0, 50, 40, 80};
    QTest::newRow("inside") << cRect{5, 6, 7, 8} << cRect{5, 6, 7, 8};
    // Its left edge, 150, is already past the right bound of 100, so nothing remains and the frame
    // is empty.
    QTest::newRow("wholly outside") << cRect{150, 10, 200, 20} << cRect{};
    QTest::newRow("whole picture and more") << cRect{-5, -5, 105, 85} << cRect{0, 0, 100, 80};
}

void tst_cFrame::cropClipsToBounds() {
    QFETCH(cRect, dragged);
    cFrame f;
    f.Init(0, 0, 100, 80);
    f.SetFrameRect(dragged.left, dragged.top, dragged.right, dragged.bottom, true);
    QTEST(f.Frame(), "kept");
}

void tst_cFrame::scaledFrame_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<cRect>("frame");
    QTest::addColumn<cRect>("scaled");
    QTest::newRow("zoom 3") << 3.0f << cRect{10, 20, 30, 40} << cRect{30, 60, 90, 120};
    // The edges become 0.5, 1.5, 2.5 and 3.5, which round to 0, 2, 2 and 4. Rounding halves up
    // would give 1, 2, 3 and 4.
    QTest::newRow("halves go to even") << 0.5f << cRect{1, 3, 5, 7} << cRect{0, 2, 2, 4};
    QTest::newRow("single-precision fit factor")
        << float(0.3) << cRect{10, 20, 1000, 500} << cRect{3, 6, 300, 150};
}

void tst_cFrame::scaledFrame() {
    QFETCH(float, factor);
    QFETCH(cRect, frame);
    cFrame f;
    f.SetFrameRect(frame.left, frame.top, frame.right, frame.bottom, false);
    // The factor comes after the frame here, so an existing frame must be rescaled; the Offset
    // below tests the other order.
    f.SetScaleFactor(factor);
    QTEST(f.ScaledFrame(), "scaled");
    // The scaled copy follows a new frame at the same factor too.
    f.Offset(1, 0);
    // nearbyint rounds halves to even in the default rounding mode. At zoom 3 the right edge moves
    // from 30 to 31 and scales to 93.
    QCOMPARE(f.ScaledFrame().right, int(std::nearbyint(double(frame.right + 1) * double(factor))));
}

void tst_cFrame::scaleFactorFloor_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<float>("stored");
    // Zero and negative factors are raised to 0.001, so the stored factor stays positive.
    QTest::newRow("0") << 0.0f << 0.001f;
    QTest::newRow("negative") << -2.0f << 0.001f;
    QTest::newRow("at the floor") << 0.001f << 0.001f;
    QTest::newRow("above") << 0.25f << 0.25f;
}

void tst_cFrame::scaleFactorFloor() {
    QFETCH(float, factor);
    cFrame f;
    f.SetScaleFactor(factor);
    QTEST(f.ScaleFactor(), "stored");
}

void tst_cFrame::pointInFrame_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top-left corner") << QPoint(10, 20) << true;
    QTest::newRow("right edge is outside") << QPoint(30, 25) << false;
    QTest::newRow("bottom edge is outside") << QPoint(15, 40) << false;
    // Exclusive edges at 30 and 40 make (29, 39) the last pixel inside.
    QTest::newRow("last pixel") << QPoint(29, 39) << true;
}

void tst_cFrame::pointInFrame() {
    QFETCH(QPoint, point);
    cFrame f;
    f.SetFrameRect(10, 20, 30, 40, false);
    QTEST(f.IsPointInFrame(point.x(), point.y()), "inside");
}

void tst_cFrame::emptyFrameLeavesOutputs() {
    cFrame f;
    f.SetFrameRect(10, 20, 10, 40, false); // no width
    QVERIFY(f.IsFrameEmpty());
    QVERIFY(!f.IsPointInFrame(10, 20));
    // The -7 values are markers: GetFrameRect must leave its outputs alone when the frame is
    // empty.
    int x1 = -7, y1 = -7, x2 = -7, y2 = -7;
    f.GetFrameRect(x1, y1, x2, y2, true);
    QCOMPARE((cRect{x1, y1, x2, y2}), (cRect{-7, -7, -7, -7}));
    f.SetFrameRect(1, 2, 3, 4, false);
    f.Clear();
    QVERIFY(f.IsFrameEmpty());
}

void tst_cFrame::brushesRepeatEveryFourPhases() {
    for (int k = 0; k < 4; ++k)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(cFrame::PatternWhite(k, x, y), cFrame::PatternWhite(k + 4, x, y));
    // Row 0 is 0xCC: two white, two black, leftmost pixel in the top bit.
    QCOMPARE(cFrame::PatternWhite(0, 0, 0), true);
    // 0xCC is 11001100 in bits, so x 0 and 1 are white and x 2 and 3 black.
    QCOMPARE(cFrame::PatternWhite(0, 2, 0), false);
    // Brush 1 starts at row 1 (0x66).
    QCOMPARE(cFrame::PatternWhite(1, 0, 0), false);
    // 0x66 is 01100110 in bits, so x 0 is black and x 1 white.
    QCOMPARE(cFrame::PatternWhite(1, 1, 0), true);
}

void tst_cFrame::dragMakesFrame_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<cRect>("frame");
    // A 100 x 80 picture: at zoom 1 centred at (100, 60); at zoom 3 scrolled to VPos 20.
    QTest::newRow("down and right")
        << 1 << QPoint(10, 20) << QPoint(50, 70) << cRect{10, 20, 50, 70};
    QTest::newRow("up and left is ordered")
        << 1 << QPoint(50, 70) << QPoint(10, 20) << cRect{10, 20, 50, 70};
    QTest::newRow("past the picture is clipped")
        << 1 << QPoint(90, 70) << QPoint(150, 150) << cRect{90, 70, 100, 80};
    // Horizontally 30 / 3 = 10 and 90 / 3 = 30. Vertically the scroll position is added first: (10
    // + 20) / 3 = 10 and (100 + 20) / 3 = 40.
    QTest::newRow("zoom 3 in image pixels")
        << 3 << QPoint(30, 10) << QPoint(90, 100) << cRect{10, 10, 30, 40};
    QTest::newRow("press and release in place") << 1 << QPoint(10, 20) << QPoint(10, 20) << cRect{};
}

void tst_cFrame::dragMakesFrame() {
    QFETCH(int, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    auto canvas = MakeCanvas(100, 80, zoom);
    QVERIFY(canvas);
    Drag(*canvas, from, to);
    QTEST(canvas->Frame().Frame(), "frame");
    QVERIFY(canvas->RubberBand().IsEmpty());
}

void tst_cFrame::rubberBandDrawnAndErased_data() {
    QTest::addColumn<bool>("fit");
    QTest::newRow("1:1") << false;
    QTest::newRow("fitted at half size") << true;
}

void tst_cFrame::rubberBandDrawnAndErased() {
    QFETCH(bool, fit);
    // A 600 x 400 picture fits the 300 x 200 canvas at exactly half size.
    auto canvas = fit ? MakeCanvas(600, 400, 1) : MakeCanvas(100, 80, 1);
    QVERIFY(canvas);
    if (fit) {
        canvas->SetFitMode(true);
        canvas->Resize();
    }
    QWidget* w = canvas->ImageWindow();
    // Grabbed before the press, as the reference for every later pixel comparison.
    const QImage clean = w->grab().toImage();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(40, 30));
    // The same numbers hold at half size, because the band follows the pointer in window pixels.
    QCOMPARE(canvas->RubberBand(), (cRect{10, 10, 40, 30}));
    QImage during = w->grab().toImage();
    QVERIFY(during.pixel(10, 10) != clean.pixel(10, 10) ||
            during.pixel(11, 10) != clean.pixel(11, 10)); // dotted: every other pixel
    QCOMPARE(during.pixel(20, 20), clean.pixel(20, 20));  // inside untouched
    // A band reaching outside the picture is not clipped yet.
    QTest::mouseMove(w, QPoint(150, 95));
    QCOMPARE(canvas->RubberBand(), (cRect{10, 10, 150, 95}));
    during = w->grab().toImage();
    // Column 39 was the last one of the band that ended at 40; it now lies inside the larger band
    // and must show the picture again.
    QCOMPARE(during.pixel(39, 20), clean.pixel(39, 20)); // the old band is gone
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(150, 95));
    QVERIFY(canvas->RubberBand().IsEmpty());
    // Only the dashed frame is left over the picture.
    const QImage after = w->grab().toImage();
    const cRect frame = canvas->Frame().ScaledFrame();
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            // The frame less itself shrunk by one leaves a ring one pixel wide. Its pixels are
            // skipped, since a dash may or may not change them.
            const bool onBorder = frame.Contains(x, y) && !frame.Shrunk(1).Contains(x, y);
            if (!onBorder) QCOMPARE(after.pixel(x, y), clean.pixel(x, y));
        }
}

void tst_cFrame::cropToFrame() {
    auto canvas = MakeCanvas(200, 100, 1);
    QVERIFY(canvas);
    QSignalSpy cropped(canvas.get(), &ucCanvas::CropRequested);
    canvas->Frame().Init(0, 0, 200, 100);
    canvas->Frame().SetFrameRect(50, 10, 150, 60, true);
    bool shown = false;
    // The 200 x 100 picture is centred in 300 x 200, and (100, 30) lies inside the frame.
    PickFromMenu(*canvas, QPoint(100, 30), "Crop", &shown); // the window is at (50, 50)
    QVERIFY(shown);
    // The canvas asks for the framed part; the picture and the frame are its owner's to change.
    QCOMPARE(cropped.count(), 1);
    // The signal carries the left, top, right and bottom edges in image pixels, not a width and
    // height.
    QCOMPARE(cropped.first(), (QList<QVariant>{50, 10, 150, 60}));
    QCOMPARE(canvas->DIB().Width(), 200);
    QVERIFY(!canvas->Frame().IsFrameEmpty());
}

void tst_cFrame::menuCommands_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("frameStays");
    QTest::newRow("Copy") << "Copy" << true;
    QTest::newRow("Remove frame") << "Remove frame" << false;
    QTest::newRow("Cancel") << "Cancel" << true;
}

void tst_cFrame::menuCommands() {
    QFETCH(QString, caption);
    auto canvas = MakeCanvas(100, 80, 1);
    QVERIFY(canvas);
    canvas->SetWorkMode(ucCanvas::kPickColorMode); // the menu opens in any mode
    canvas->Frame().Init(0, 0, 100, 80);
    canvas->Frame().SetFrameRect(10, 10, 40, 30, true);
    QSignalSpy cropped(canvas.get(), &ucCanvas::CropRequested);
    QSignalSpy down(canvas.get(), &ucCanvas::MouseDown);
    // Emptied first, so an image found afterwards can only come from this row's command.
    QApplication::clipboard()->clear();
    bool shown = false;
    PickFromMenu(*canvas, QPoint(20, 20), caption, &shown);
    QVERIFY(shown);
    QCOMPARE(down.count(), 1); // raised after the menu closed
    QCOMPARE(cropped.count(), 0);
    QCOMPARE(canvas->DIB().Width(), 100);
    QTEST(!canvas->Frame().IsFrameEmpty(), "frameStays");
    const QImage copied = QApplication::clipboard()->image();
    if (caption == "Copy") {
        QCOMPARE(copied.size(), QSize(30, 20));
        QCOMPARE(copied.pixel(0, 0), 0xFF000000u | mViewTest::Cell(10, 10));
        // The copy starts at (10, 10), so its last pixel (29, 19) is picture pixel (39, 29). Cell
        // leaves the top byte zero, and the opaque alpha is added for the comparison.
        QCOMPARE(copied.pixel(29, 19), 0xFF000000u | mViewTest::Cell(39, 29));
    } else {
        QVERIFY(copied.isNull());
    }
}

void tst_cFrame::noMenuOutsideTheFrame() {
    auto canvas = MakeCanvas(100, 80, 1);
    QVERIFY(canvas);
    canvas->Frame().Init(0, 0, 100, 80);
    canvas->Frame().SetFrameRect(10, 10, 40, 30, true);
    bool shown = true;
    // (40, 30) is the exclusive corner, the nearest point diagonally outside the frame.
    PickFromMenu(*canvas, QPoint(40, 30), "Crop", &shown);
    QVERIFY(!shown);
    QCOMPARE(canvas->DIB().Width(), 100);
}

void tst_cFrame::scrollModeClearsFrame() {
    auto canvas = MakeCanvas(100, 80, 1);
    QVERIFY(canvas);
    Drag(*canvas, QPoint(10, 10), QPoint(40, 40));
    QVERIFY(!canvas->Frame().IsFrameEmpty());
    // Leaving crop mode alone keeps the frame; only the change to scroll mode below drops it.
    canvas->SetWorkMode(ucCanvas::kPickColorMode);
    QVERIFY(!canvas->Frame().IsFrameEmpty());
    canvas->SetWorkMode(ucCanvas::kScrollMode);
    QVERIFY(canvas->Frame().IsFrameEmpty());
}

void tst_cFrame::clipboardRoundTrip() {
    cDIB dib;
    mViewTest::Fill(dib, 47, 13);
    mDrawDIB::CopyToClipboard(dib);
    const QImage image = QApplication::clipboard()->image();
    QCOMPARE(image.size(), QSize(47, 13));
    QVERIFY(!image.hasAlphaChannel() || image.pixel(0, 0) >> 24 == 0xFF);
    // Fill stores the top row last in the DIB, so a match here also proves that the copy has its
    // rows the right way up.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 47; ++x)
            QCOMPARE(image.pixel(x, y), 0xFF000000u | mViewTest::Cell(x, y));
    cDIB back;
    QVERIFY(mDrawDIB::FromQImage(back, image));
    QCOMPARE(back.Width(), 47);
    QCOMPARE(back.Height(), 13);
    // This compares the unused top bytes too. Fill left them zero, so FromQImage must not keep the
    // image's 0xFF alpha. The size checks above come first, as both buffers are read for
    // dib.Size() bytes.
    QCOMPARE(std::memcmp(back.lpBits(), dib.lpBits(), size_t(dib.Size())), 0);
    // Nothing without a picture: the clipboard keeps what it had.
    cDIB none;
    mDrawDIB::CopyToClipboard(none);
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(47, 13));
    // A null image is refused and the target keeps its earlier picture, as the width shows.
    QVERIFY(!mDrawDIB::FromQImage(back, QImage()));
    QCOMPARE(back.Width(), 47);
}

// Creates the application object that widgets and the clipboard need, then runs the slots.
QTEST_MAIN(tst_cFrame)
#include "tst_cFrame.moc"
