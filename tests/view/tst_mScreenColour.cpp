// The views draw a picture's colours through the screen's transform, and never change the
// picture: the canvas at 1:1, zoomed and fitted, after scrolling and after its pixels change;
// the panoramic view's thumbnail; small pictures; and off, the stored values as they are.
#include "tests/mIccProfiles.h"
#include "tests/view/mViewTest.h"
#include "view/fPanView.h"
#include "view/mDrawDIB.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"
#include "view/ucThumbnail.h"

#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <memory>

namespace {

const std::vector<std::uint8_t>& P3() {
    static const std::vector<std::uint8_t> p3 = mIccProfiles::DisplayP3();
    return p3;
}

// What the screen should show of a cell of a P3 picture.
std::uint32_t Shown(std::uint32_t cell) {
    std::uint32_t out = 0;
    cIccTransform::For(P3(), mScreenColour::DisplayProfile())->Convert(&cell, &out, 1);
    return out & 0xFFFFFFu;
}

std::vector<std::uint8_t> Stored(const cDIB& dib) {
    return {dib.lpBits(), dib.lpBits() + dib.Size()};
}

// Every pixel of a grab against the picture's cell at the image point it shows.
template <class At> QString Differs(const QImage& shot, At cellAt) {
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const std::uint32_t want = cellAt(x, y);
            if (mViewTest::Rgb(shot, x, y) != want) return mViewTest::Mismatch(shot, x, y, want);
        }
    return {};
}

} // namespace

class tst_mScreenColour : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        mScreenColour::SetEnabled(true);
        mScreenColour::SetDisplayProfile({});
    }

    // Whatever the canvas draws of the stored values, converted: at 1:1, zoomed, fitted.
    void canvasShowsConvertedColours_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("fit");
        QTest::newRow("1:1") << 1 << false;
        QTest::newRow("zoom 3") << 3 << false;
        QTest::newRow("fitted") << 1 << true;
    }
    void canvasShowsConvertedColours() {
        QFETCH(int, zoom);
        QFETCH(bool, fit);
        ucCanvas canvas;
        canvas.resize(300, 200);
        mViewTest::Fill(canvas.DIB(), 700, 450);
        const std::vector<std::uint8_t> stored = Stored(canvas.DIB());
        canvas.SetPictureProfile(P3());
        canvas.SetZoom(zoom);
        canvas.SetFitMode(fit);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        canvas.Resize();
        canvas.SetScrollInfo(310, 170);
        mScreenColour::SetEnabled(false);
        const QImage asStored = canvas.ImageWindow()->grab().toImage();
        if (!fit) {
            int hMax, vMax, hPos, vPos;
            canvas.GetScrollInfo(hMax, vMax, hPos, vPos);
            const QString wrong = Differs(asStored, [&](int x, int y) {
                return mViewTest::Cell((x + hPos) / zoom, (y + vPos) / zoom);
            });
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        mScreenColour::SetEnabled(true);
        const QImage shot = canvas.ImageWindow()->grab().toImage();
        const QString wrong =
            Differs(shot, [&](int x, int y) { return Shown(mViewTest::Rgb(asStored, x, y)); });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(Stored(canvas.DIB()) == stored);
    }

    // A scroll draws from what was converted; Repaint after a change of pixels shows the new.
    void canvasFollowsChangedPixels() {
        ucCanvas canvas;
        canvas.resize(100, 100);
        canvas.DIB().Create(300, 300, 0x0000FF); // red
        canvas.SetPictureProfile(P3());
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        canvas.Resize();
        QCOMPARE(mViewTest::Rgb(canvas.ImageWindow()->grab().toImage(), 50, 50), Shown(0xFF0000u));
        canvas.DIB().Create(300, 300, 0x00FF00); // green, the same size
        canvas.Repaint();
        QCOMPARE(mViewTest::Rgb(canvas.ImageWindow()->grab().toImage(), 50, 50), Shown(0x00FF00u));
        // Another profile: the copy made for the first is not used.
        canvas.SetPictureProfile(mIccProfiles::AdobeRgb());
        std::uint32_t green = 0x00FF00u, adobe = 0;
        cIccTransform::For(mIccProfiles::AdobeRgb(), {})->Convert(&green, &adobe, 1);
        QCOMPARE(mViewTest::Rgb(canvas.ImageWindow()->grab().toImage(), 50, 50), adobe & 0xFFFFFFu);
        // An untagged picture on an sRGB screen: as stored.
        canvas.SetPictureProfile({});
        QCOMPARE(mViewTest::Rgb(canvas.ImageWindow()->grab().toImage(), 50, 50), 0x00FF00u);
    }

    // The display's own profile: an sRGB picture shown on a P3 screen.
    void displayProfileCounts() {
        mScreenColour::SetDisplayProfile(P3());
        ucCanvas canvas;
        canvas.resize(50, 50);
        canvas.DIB().Create(50, 50, 0x0000FF);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        canvas.Resize();
        std::uint32_t red = 0xFF0000u, want = 0;
        cIccTransform::For({}, P3())->Convert(&red, &want, 1);
        QVERIFY((want & 0xFFFFFFu) != 0xFF0000u);
        QCOMPARE(mViewTest::Rgb(canvas.ImageWindow()->grab().toImage(), 10, 10), want & 0xFFFFFFu);
    }

    void panViewThumbnailIsConverted() {
        QTemporaryDir dir;
        qputenv("PIXMOOR_INI", (dir.path() + "/Pixmoor.ini").toUtf8());
        ucCanvas canvas;
        canvas.resize(200, 150);
        canvas.DIB().Create(400, 200, 0xFF0000); // blue
        canvas.SetPictureProfile(P3());
        canvas.show();
        canvas.Resize();
        fPanView view(canvas);
        view.show();
        view.resize(200, 150 + view.menuBar()->height());
        QTRY_COMPARE(view.Client()->size(), QSize(200, 150));
        view.PictureChanged();
        const QImage shot = view.Client()->grab().toImage();
        QCOMPARE(mViewTest::Rgb(shot, 100, 75), Shown(0x0000FFu));
    }

    void smallPicturesAreConverted() {
        cDIB picture;
        mViewTest::Fill(picture, 40, 30);
        QImage target(50, 40, QImage::Format_RGB32);
        target.fill(Qt::black);
        {
            QPainter painter(&target);
            mDrawDIB::Draw(painter, picture, QPoint(5, 6), cIccTransform::For(P3(), {}).get());
        }
        const QString wrong = Differs(target.copy(5, 6, 40, 30),
                                      [](int x, int y) { return Shown(mViewTest::Cell(x, y)); });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // The dialogs' preview box, the same.
        ucThumbnail box;
        box.SetPicture(&picture, 3, 4, P3());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QImage shot = box.grab().toImage();
        const QPoint at = box.contentsRect().topLeft() + QPoint(3, 4);
        QCOMPARE(mViewTest::Rgb(shot, at.x() + 7, at.y() + 5), Shown(mViewTest::Cell(7, 5)));
    }
};

QTEST_MAIN(tst_mScreenColour)
#include "tst_mScreenColour.moc"
