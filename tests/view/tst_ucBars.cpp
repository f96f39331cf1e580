// The status bar's layout and grip, and the progress bar's width rule and repaint economy.
#include "view/ucInfo.h"
#include "view/ucProgress.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Tests the status bar ucInfo and the progress bar ucProgress on real, shown widgets. The status
// bar sits at the bottom of a plain window, and its panels, texts and grip are read back after the
// window has been shown, maximised or dragged. The progress bar is checked for the width it
// derives from value and maximum, for painting only when that width changes, and for its colours.
// This function gives QCOMPARE and QTEST a readable form of a cRect for their failure messages;
// QtTest frees the returned text.
char* toString(const cRect& r) {
    return QTest::toString(
        QStringLiteral("(%1, %2)-(%3, %4)").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom));
}

namespace {

// Counts the paint events a widget receives.
class cPaintCounter : public QObject {
  public:
    // Public so that a test can set it back to 0 between two counts.
    int paints = 0;
    // Returning false passes the event on, so the watched widget still paints itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

class tst_ucBars : public QObject {
    Q_OBJECT

  private slots:
    void infoLayout_data();
    void infoLayout();
    void infoMaximisedHasNoGrip();
    void infoTexts();
    void gripSizesTheWindow();
    void maxBelowOneIsOne_data();
    void maxBelowOneIsOne();
    void barWidth_data();
    void barWidth();
    void repaintsOnlyWhenTheWidthChanges();
    void paintsBothParts();
};

// The panels are laid out from the right: at 600 the grip takes 580 to 600, the zoom panel the 64
// pixels before it, then a gap of 2, the information panel's 98, another gap of 2, and the file
// panel gets the remaining 414. The text width is the panel less 4 on each side, 414 - 8 = 406. At
// 200 only 14 pixels are left for the file panel, and 6 for its text.
void tst_ucBars::infoLayout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<cRect>("file");
    QTest::addColumn<cRect>("info");
    QTest::addColumn<cRect>("zoom");
    QTest::addColumn<cRect>("grip");
    QTest::addColumn<int>("textFileWidth");
    QTest::newRow("600") << 600 << cRect{0, 2, 414, 20} << cRect{416, 2, 514, 20}
                         << cRect{516, 2, 580, 20} << cRect{580, 0, 600, 20} << 406;
    QTest::newRow("too narrow for the name")
        << 200 << cRect{0, 2, 14, 20} << cRect{16, 2, 114, 20} << cRect{116, 2, 180, 20}
        << cRect{180, 0, 200, 20} << 6;
}

void tst_ucBars::infoLayout() {
    QFETCH(int, width);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the spare height and pushes the bar to the bottom; with no margins the bar
    // is as wide as the window.
    layout->addStretch();
    auto* info = new ucInfo;
    layout->addWidget(info);
    window.resize(width, 100);
    // Set up before the window is shown, so the first layout is not missed.
    QSignalSpy changes(info, &ucInfo::LayoutChange);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(changes.count() > 0);
    QCOMPARE(info->width(), width);
    QCOMPARE(info->height(), 20);
    QTEST(info->Panel(0), "file");
    QTEST(info->Panel(1), "info");
    QTEST(info->Panel(2), "zoom");
    QTEST(info->Grip(), "grip");
    QTEST(info->TextFileWidth(), "textFileWidth");
    const cRect t = info->TextRect(1);
    QCOMPARE(t, (cRect{info->Panel(1).left + 4, 4, info->Panel(1).right - 4, 20}));
}

void tst_ucBars::infoMaximisedHasNoGrip() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* info = new ucInfo;
    layout->addWidget(info);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window system may report the maximised state later than the exposure, so this waits for
    // it.
    QTRY_VERIFY(info->Grip().IsEmpty());
    // Without a grip the zoom panel reaches the bar's right end and keeps its width of 64; back in
    // the normal state the grip's 20 pixels return.
    QCOMPARE(info->Panel(2).right, info->width());
    QCOMPARE(info->Panel(2).Width(), 64);
    window.showNormal();
    QTRY_VERIFY(!info->Grip().IsEmpty());
    QCOMPARE(info->Panel(2).right, info->width() - 20);
}

void tst_ucBars::infoTexts() {
    ucInfo info;
    info.resize(400, 20);
    info.show();
    QVERIFY(QTest::qWaitForWindowExposed(&info));
    info.SetTextFile("photo.jpg");
    info.SetTextInfo("640x480x24bpp");
    info.SetTextZoom("100%");
    QCOMPARE(info.TextFile(), QString("photo.jpg"));
    // The widest information text fits its panel.
    QVERIFY(QFontMetrics(info.TextFont()).horizontalAdvance("9999x9999x24bpp") <=
            info.TextRect(1).Width());
    // The texts are drawn inside their rectangles: something dark appears in each.
    const QImage shot = info.grab().toImage();
    // The rectangles are used directly as image coordinates, which needs a device pixel ratio of
    // 1. A gray level under 100 counts as text, and the search stops at the first such pixel.
    for (int i = 0; i < 3; ++i) {
        const QRect r = info.TextRect(i).Q();
        bool ink = false;
        for (int y = r.top(); y <= r.bottom() && !ink; ++y)
            for (int x = r.left(); x <= r.right() && !ink; ++x) ink = qGray(shot.pixel(x, y)) < 100;
        QVERIFY2(ink, qPrintable(QString::number(i)));
    }
}

void tst_ucBars::gripSizesTheWindow() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto* info = new ucInfo;
    layout->addWidget(info);
    window.resize(400, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize before = window.size();
    const QPoint grip = info->Grip().Q().center();
    QTest::mousePress(info, Qt::LeftButton, {}, grip);
    QTest::mouseMove(info, grip + QPoint(30, 20));
    QTest::mouseRelease(info, Qt::LeftButton, {}, grip + QPoint(30, 20));
    // The new size may arrive after the mouse events, hence the retrying compare.
    QTRY_COMPARE(window.size(), before + QSize(30, 20));
    // Presses left of the grip size nothing.
    QTest::mousePress(info, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(info, QPoint(50, 10));
    QTest::mouseRelease(info, Qt::LeftButton, {}, QPoint(50, 10));
    QCOMPARE(window.size(), before + QSize(30, 20));
}

void tst_ucBars::maxBelowOneIsOne_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("positive") << 480 << 480;
}

// The maximum is read back as stored, so 0 and -5 both show up as 1.
void tst_ucBars::maxBelowOneIsOne() {
    ucProgress bar;
    QFETCH(int, max);
    bar.SetMax(max);
    QTEST(bar.Max(), "stored");
}

// The width is the value's share of 200 pixels with the fraction dropped: 2 of 480 gives 0.83 and
// so 0, while 3 of 480 gives 1.25 and so 1.
void tst_ucBars::barWidth_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::newRow("2 of 480") << 480 << 2 << 0;
    QTest::newRow("3 of 480") << 480 << 3 << 1;
    QTest::newRow("full") << 480 << 480 << 200;
    QTest::newRow("past the end is not clamped") << 100 << 150 << 300;
    QTest::newRow("negative") << 100 << -10 << -20;
}

void tst_ucBars::barWidth() {
    ucProgress bar;
    // With no border the whole 200 pixels are available to the bar.
    bar.SetBorderStyle(ucProgress::kNone);
    bar.resize(200, 10);
    QFETCH(int, max);
    QFETCH(int, value);
    bar.SetMax(max);
    bar.SetValue(value);
    QTEST(bar.BarWidth(), "width");
}

void tst_ucBars::repaintsOnlyWhenTheWidthChanges() {
    ucProgress bar;
    bar.SetBorderStyle(ucProgress::kNone);
    bar.resize(200, 10);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Lets paints still pending from showing the bar happen before the counter is installed.
    QApplication::processEvents();
    cPaintCounter counter;
    bar.installEventFilter(&counter);
    bar.SetMax(480);
    for (int v : {0, 1, 2}) bar.SetValue(v);
    QCOMPARE(counter.paints, 0);
    bar.SetValue(3);
    // No events are processed after SetValue, so the paint has to happen inside the call.
    QCOMPARE(counter.paints, 1);
    // A whole run of 480 rows repaints once per pixel of width, 200 times.
    bar.SetValue(0);
    // Going back from a width of 1 to 0 has just painted once, which must not count.
    counter.paints = 0;
    for (int row = 0; row < 480; ++row) bar.SetValue(row + 1);
    QCOMPARE(counter.paints, 200);
    // From 200 pixels to none is a single change of width, so it costs one paint.
    bar.SetValue(0);
    QCOMPARE(counter.paints, 201);
    QCOMPARE(bar.BarWidth(), 0);
}

void tst_ucBars::paintsBothParts() {
    ucProgress bar;
    bar.SetBorderStyle(ucProgress::kThin);
    bar.SetForeColor(QColor(0, 0, 255));
    bar.SetBackColor(QColor(255, 255, 0));
    // The thin border takes 1 pixel on each side, leaving 100; 1 of 4 fills 25 of them, columns 1
    // to 25, and the back colour runs from 26 to 100.
    bar.resize(102, 10);
    bar.SetMax(4);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.SetValue(1);
    QCOMPARE(bar.BarWidth(), 25);
    const QImage shot = bar.grab().toImage();
    QCOMPARE(shot.pixel(1, 5) & 0xFFFFFFu, 0x0000FFu);
    QCOMPARE(shot.pixel(25, 5) & 0xFFFFFFu, 0x0000FFu);
    QCOMPARE(shot.pixel(26, 5) & 0xFFFFFFu, 0xFFFF00u);
    QCOMPARE(shot.pixel(100, 5) & 0xFFFFFFu, 0xFFFF00u);
    // The thin border: shadow along the top and left, highlight along the bottom and right.
    QCOMPARE(shot.pixel(0, 5), bar.palette().color(QPalette::Dark).rgb());
    QCOMPARE(shot.pixel(101, 5), bar.palette().color(QPalette::Light).rgb());
    QCOMPARE(bar.InnerRect(), QRect(1, 1, 100, 8));
}

QTEST_MAIN(tst_ucBars)
#include "tst_ucBars.moc"
