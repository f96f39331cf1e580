// The canvas at the screen's device pixel ratio: CTest runs this at QT_SCALE_FACTOR 1, 1.5, 2
// and 3. Zoom 1:1 shows one picture pixel per device pixel and every zoom step scales from
// that; the crop frame, drag scrolling, image points and the panoramic view's marker are in
// device pixels, so they stay exact at every ratio.
#include "image/mMath.h"
#include "tests/view/mViewTest.h"
#include "view/fPanView.h"
#include "view/mDevicePixels.h"
#include "view/mDrawDIB.h"
#include "view/mResources.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

double Ratio() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

int Device(double logical) {
    return mDevicePixels::ToDevice(logical, Ratio());
}

// A shown 300 x 200 canvas with a Width x Height picture at the zoom (negative: 1/-zoom).
std::unique_ptr<ucCanvas> MakeCanvas(int Width, int Height, int Zoom) {
    auto canvas = std::make_unique<ucCanvas>();
    canvas->resize(300, 200);
    mViewTest::Fill(canvas->DIB(), Width, Height);
    if (Zoom < 0)
        canvas->SetShrink(-Zoom);
    else
        canvas->SetZoom(Zoom);
    canvas->SetSmooth(false);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get())) return nullptr;
    canvas->Resize();
    return canvas;
}

QPoint Scroll(const ucCanvas& c) {
    int hMax, vMax, hPos, vPos;
    c.GetScrollInfo(hMax, vMax, hPos, vPos);
    return {hPos, vPos};
}

} // namespace

class tst_ucCanvasHiDpi : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        qInfo("device pixel ratio %g", Ratio());
        qputenv("PIXMOOR_INI", (m_dir.path() + "/Pixmoor.ini").toUtf8());
    }

    void artScale_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("scale");
        QTest::newRow("1") << 1.0 << 1;
        QTest::newRow("1.25") << 1.25 << 1;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2") << 2.0 << 2;
        QTest::newRow("2.5") << 2.5 << 3;
        QTest::newRow("3") << 3.0 << 3;
        QTest::newRow("0.5") << 0.5 << 1;
    }
    void artScale() {
        QFETCH(double, ratio);
        QFETCH(int, scale);
        QCOMPARE(mDevicePixels::ArtScale(ratio), scale);
    }

    void covering() {
        int first = 0, end = 0;
        mDevicePixels::Covering(2, 5, 1.5, first, end);
        QCOMPARE(first, 1);
        QCOMPARE(end, 4);
        mDevicePixels::Covering(4, 10, 2, first, end);
        QCOMPARE(first, 2);
        QCOMPARE(end, 5);
    }

    // Zoom steps from 1/3 to 3: the shown size, the range and the pixels, device for device.
    void zoomStepsInDevicePixels_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1:1") << 1;
        QTest::newRow("3:1") << 3;
        QTest::newRow("1:3") << -3;
    }
    void zoomStepsInDevicePixels() {
        QFETCH(int, zoom);
        const int w = 1000, h = 700;
        auto canvas = MakeCanvas(w, h, zoom);
        QVERIFY(canvas);
        const int cw = Device(300), ch = Device(200);
        const int shownW = zoom > 0 ? w * zoom : (w - zoom - 1) / -zoom;
        const int shownH = zoom > 0 ? h * zoom : (h - zoom - 1) / -zoom;
        const QRect shown = canvas->ShownRect();
        QCOMPARE(shown.width(), std::min(cw, shownW));
        QCOMPARE(shown.height(), std::min(ch, shownH));
        int hMax, vMax, hPos, vPos;
        canvas->GetScrollInfo(hMax, vMax, hPos, vPos);
        QCOMPARE(hMax, std::max(0, shownW - cw));
        QCOMPARE(vMax, std::max(0, shownH - ch));
        // The whole canvas's picture: device pixels, each the cell it shows.
        canvas->SetScrollInfo(hMax / 3, vMax / 2);
        canvas->GetScrollInfo(hMax, vMax, hPos, vPos);
        const QImage shot = canvas->grab().toImage();
        QCOMPARE(shot.size(), QSize(cw, ch));
        for (int y = shown.top(); y <= shown.bottom(); y += 3)
            for (int x = shown.left(); x <= shown.right(); x += 3) {
                const int vx = x - shown.left() + hPos, vy = y - shown.top() + vPos;
                const std::uint32_t want =
                    zoom > 0 ? mViewTest::Cell(vx / zoom, vy / zoom)
                             : mViewTest::Cell(mMath::CentreSample(0, w, shownW, vx),
                                               mMath::CentreSample(0, h, shownH, vy));
                if (mViewTest::Rgb(shot, x, y) != want)
                    QFAIL(qPrintable(mViewTest::Mismatch(shot, x, y, want)));
            }
        // An image point from a logical point of the image window.
        const QPointF p(37.5, 21.25);
        const QPoint pixel = canvas->ImagePoint(p);
        const QPointF d =
            (p + QPointF(canvas->ImageWindow()->pos())) * Ratio() - QPointF(shown.topLeft());
        const int vx = int(std::nearbyint(d.x())) + hPos, vy = int(std::nearbyint(d.y())) + vPos;
        QCOMPARE(pixel, zoom > 0 ? QPoint(vx / zoom, vy / zoom) : QPoint(vx * -zoom, vy * -zoom));
    }

    // A small picture sits centred on whole device pixels, inside its image window.
    void smallPictureIsCentredInDevicePixels() {
        auto canvas = MakeCanvas(41, 23, 1);
        QVERIFY(canvas);
        const QRect shown = canvas->ShownRect();
        QCOMPARE(shown, QRect((Device(300) - 41) / 2, (Device(200) - 23) / 2, 41, 23));
        const QRect window = canvas->ImageWindow()->geometry();
        QVERIFY(window.left() * Ratio() <= shown.left() + 1e-9);
        QVERIFY((window.right() + 1) * Ratio() >= shown.right() + 1 - 1e-9);
        const QImage shot = canvas->grab().toImage();
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 41; ++x)
                QCOMPARE(mViewTest::Rgb(shot, shown.x() + x, shown.y() + y), mViewTest::Cell(x, y));
        // Around it the workspace, also inside the image window.
        const std::uint32_t workspace = mDrawDIB::WorkspaceColor().rgb() & 0xFFFFFFu;
        QCOMPARE(mViewTest::Rgb(shot, shown.x() - 1, shown.y()), workspace);
        QCOMPARE(mViewTest::Rgb(shot, shown.right() + 1, shown.bottom()), workspace);
    }

    // A drag of 20 logical pixels scrolls 20 x ratio device pixels; the crop frame is in
    // picture pixels of the device points.
    void dragAndFrameInDevicePixels() {
        auto canvas = MakeCanvas(2000, 1500, 2);
        QVERIFY(canvas);
        QWidget* image = canvas->ImageWindow();
        canvas->SetScrollInfo(400, 300);
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(100, 80));
        QTest::mouseMove(image, QPoint(80, 70));
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(80, 70));
        QCOMPARE(Scroll(*canvas), QPoint(400 + Device(20), 300 + Device(10)));

        canvas->SetWorkMode(ucCanvas::kCropMode);
        const QPoint s = Scroll(*canvas);
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(10, 12));
        QTest::mouseMove(image, QPoint(60, 40));
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(60, 40));
        int x1, y1, x2, y2;
        canvas->Frame().GetFrameRect(x1, y1, x2, y2, false);
        QCOMPARE(QRect(QPoint(x1, y1), QPoint(x2, y2)),
                 QRect(QPoint((Device(10) + s.x()) / 2, (Device(12) + s.y()) / 2),
                       QPoint((Device(60) + s.x()) / 2, (Device(40) + s.y()) / 2)));
        // Its border on the screen: the scaled frame, in device pixels.
        QCOMPARE(canvas->Frame().ScaledFrame(), (cRect{x1 * 2, y1 * 2, x2 * 2, y2 * 2}));
    }

    // The panoramic view's marker is the canvas's visible part, whatever the ratio.
    void panoramicRectangle() {
        auto canvas = MakeCanvas(2000, 1000, 1);
        QVERIFY(canvas);
        canvas->SetScrollInfo(600, 100);
        int x1, y1, x2, y2;
        canvas->GetVisibleRect(x1, y1, x2, y2);
        QCOMPARE(QRect(QPoint(x1, y1), QPoint(x2, y2)),
                 QRect(QPoint(600, 100), QPoint(600 + Device(300), 100 + Device(200))));
        fPanView view(*canvas);
        view.show();
        view.resize(200, 100 + view.menuBar()->height());
        QTRY_COMPARE(view.Client()->size(), QSize(200, 100));
        view.PictureChanged();
        // The thumbnail has a pixel for each device pixel of the client area.
        int bfx, bfy, bfW, bfH;
        canvas->DIB().GetBestFitInfo(Device(200), Device(100), bfx, bfy, bfW, bfH, false);
        QCOMPARE(view.Thumbnail(), mPanView::Thumbnail(bfx, bfy, bfW, bfH));
        const cRect m = view.Marker();
        QCOMPARE(m, mPanView::Marker(view.Thumbnail(), 2000, 1000, false, x1, y1, x2, y2));
        const QImage shot = view.Client()->grab().toImage();
        const int ring = 2 * mDevicePixels::ArtScale(Ratio()), middle = (m.top + m.bottom) / 2;
        QCOMPARE(shot.pixel(m.left + ring - 1, middle) & 0xFFFFFFu, 0xFF0000u);
        QVERIFY((shot.pixel(m.left + ring, middle) & 0xFFFFFFu) != 0xFF0000u);
        // Dragging the marker 10 logical pixels scrolls by the device pixels it moved.
        const float k = mPanView::ViewPixelsPerThumbPixel(view.Thumbnail(), 2000, 1000, 1);
        const QPoint from(int((m.left + 4) / Ratio()) + 1, int((m.top + 4) / Ratio()) + 1);
        QTest::mousePress(view.Client(), Qt::LeftButton, {}, from);
        const QPointF to(from + QPoint(10, 0));
        QMouseEvent move(QEvent::MouseMove, to, view.Client()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view.Client(), &move);
        const int moved = Device(from.x() + 10) - Device(from.x());
        QCOMPARE(Scroll(*canvas).x(), mPanView::DraggedPosition(600, moved, k));
    }

    // The toolbar's pixel art and the cursors at the whole multiple nearest the ratio: an
    // 8 x 8 black square of an icon is 8k x 8k device pixels, no pixel smeared.
    void pixelArtAtWholeMultiples() {
        const int k = mDevicePixels::ArtScale(Ratio());
        QImage strip(16, 16, QImage::Format_RGB32);
        strip.fill(QColor(255, 0, 255));
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) strip.setPixel(x, y, 0xFF000000u);
        ucToolbar bar;
        QVERIFY(bar.BuildToolbar(strip, QColor(255, 0, 255), 16, QStringLiteral("N")));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QImage shot = bar.grab().toImage();
        const cRect b = bar.ButtonRect(1);
        int black = 0, grey = 0;
        QRect box;
        for (int y = Device(b.top); y < Device(b.bottom); ++y)
            for (int x = Device(b.left); x < Device(b.right); ++x) {
                const QRgb c = shot.pixel(x, y);
                if ((c & 0xFFFFFFu) == 0) {
                    ++black;
                    box |= QRect(x, y, 1, 1);
                } else if (qRed(c) == qGreen(c) && qRed(c) < 64) {
                    ++grey; // a blend of black into the button's face
                }
            }
        QCOMPARE(box.size(), QSize(8 * k, 8 * k));
        QCOMPARE(black, 64 * k * k);
        QCOMPARE(grey, 0);

        const QCursor hand = mResources::Cursor(mResources::kHandOver);
        QCOMPARE(hand.pixmap().size(), QSize(32 * k, 32 * k));
        QCOMPARE(hand.hotSpot(), mResources::HotSpot(mResources::kHandOver));
    }

  private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(tst_ucCanvasHiDpi)
#include "tst_ucCanvasHiDpi.moc"
