// Windows placed from stored twips: any number a hand-edited file holds gives a place on a
// screen that exists.
#include "view/mPlacement.h"

#include "app/mSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// Checks the three steps from stored twips to a window frame: the conversion of one number to
// pixels, the move of a frame onto a screen, and both together. Expected frames are built from the
// primary screen's available area, so the tests hold for any screen size.
class tst_mPlacement : public QObject {
    Q_OBJECT

  private slots:
    void PixelsHoldAnyNumber_data();
    void PixelsHoldAnyNumber();
    void OntoAScreen_data();
    void OntoAScreen();
    void FrameFromTwipsIsWholeAndOnAScreen();
};

void tst_mPlacement::PixelsHoldAnyNumber_data() {
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("a place") << 1170.f << 78;
    // At 15 twips a pixel this is 2.5, a tie that goes to the even 2; rounding halves up would
    // give 3.
    QTest::newRow("half a pixel to even") << 37.5f << 2;
    // Far more pixels than an int can hold, so the result must stop at a limit instead of being
    // converted as it is.
    QTest::newRow("far right") << 3.0e38f << 100000;
    QTest::newRow("far left") << -3.0e38f << -100000;
}

void tst_mPlacement::PixelsHoldAnyNumber() {
    QFETCH(float, twips);
    QFETCH(int, pixels);
    QCOMPARE(mPlacement::Pixels(twips), pixels);
}

void tst_mPlacement::OntoAScreen_data() {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("placed");
    const QRect inside(a.left() + 10, a.top() + 20, 100, 50);
    QTest::newRow("on the screen") << inside << inside;
    // The frame starts 10 pixels in and moves by the width less 40, which leaves its first 30
    // columns on the screen: enough to stay put.
    QTest::newRow("partly off stays")
        << inside.translated(a.width() - 40, 0) << inside.translated(a.width() - 40, 0);
    // QRect::right() is the last column inside, so a frame 100 wide that ends there starts at
    // right() - 99.
    QTest::newRow("off to the right")
        << QRect(100000, a.top() + 20, 100, 50) << QRect(a.right() - 99, a.top() + 20, 100, 50);
    QTest::newRow("off above and left")
        << QRect(-100000, -100000, 100, 50) << QRect(a.left(), a.top(), 100, 50);
    QTest::newRow("larger than the screen")
        << QRect(-100000, 0, a.width() * 2, a.height() * 2) << a;
    QTest::newRow("on the screen but larger than it")
        << QRect(a.left() + 10, a.top() + 20, 32767, 32767) << a;
    // One pixel too tall: the height is cut and the top moves up, while the left edge and width
    // stay as they were.
    QTest::newRow("only too tall") << QRect(a.left() + 10, a.top() + 20, 100, a.height() + 1)
                                   << QRect(a.left() + 10, a.top(), 100, a.height());
}

void tst_mPlacement::OntoAScreen() {
    QFETCH(QRect, frame);
    QFETCH(QRect, placed);
    QCOMPARE(mPlacement::OntoAScreen(frame), placed);
}

void tst_mPlacement::FrameFromTwipsIsWholeAndOnAScreen() {
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const float t = mSettings::kTwipsPerPixel;
    QCOMPARE(mPlacement::FrameFromTwips((a.left() + 10) * t, (a.top() + 20) * t, 100 * t, 50 * t),
             QRect(a.left() + 10, a.top() + 20, 100, 50));
    // A width of zero and a negative height both become one pixel, and the huge negative position
    // ends at the corner.
    QCOMPARE(mPlacement::FrameFromTwips(-3.0e38f, -3.0e38f, 0.f, -50.f),
             QRect(a.left(), a.top(), 1, 1));
    // A hand-edited width of 1500000000 twips: the screen's, not 32767 pixels.
    QCOMPARE(mPlacement::FrameFromTwips(a.left() * t, a.top() * t, 1.5e9f, 1.5e9f), a);
}

QTEST_MAIN(tst_mPlacement)
#include "tst_mPlacement.moc"
