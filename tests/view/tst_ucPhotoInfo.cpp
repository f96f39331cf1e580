// The info panel at any height: every row can be scrolled into view, by the wheel or the
// scroll bar, and is drawn there. CTest runs this at QT_SCALE_FACTOR 1 and 2.
#include "view/ucPhotoInfo.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// One notch of the wheel, down (or up) over the panel.
void Wheel(ucPhotoInfo& panel, bool Down) {
    const QPointF at(panel.viewport()->width() / 2.0, panel.viewport()->height() / 2.0);
    QWheelEvent event(at, panel.viewport()->mapToGlobal(at), QPoint(), QPoint(0, Down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(panel.viewport(), &event);
}

// Whether something other than the background is drawn in the row's rectangle.
bool Drawn(ucPhotoInfo& panel, int Row) {
    const QImage shot = panel.viewport()->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    const QRect row = panel.RowRect(Row);
    const QRgb background = panel.palette().color(QPalette::Base).rgb();
    for (int y = int(row.top() * ratio); y < int(row.bottom() * ratio); ++y)
        for (int x = int(row.left() * ratio); x < int(row.right() * ratio); ++x)
            if (shot.valid(x, y) && shot.pixel(x, y) != background) return true;
    return false;
}

} // namespace

class tst_ucPhotoInfo : public QObject {
    Q_OBJECT

  private slots:
    void EveryRowCanBeScrolledIntoView_data();
    void EveryRowCanBeScrolledIntoView();
};

void tst_ucPhotoInfo::EveryRowCanBeScrolledIntoView_data() {
    // The panel's height: to the last row's bottom, less so many rows and pixels, and with
    // the margin under it (the one above the first row) or not.
    QTest::addColumn<int>("rowsLess");
    QTest::addColumn<int>("pixelsLess");
    QTest::addColumn<bool>("margin");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("a few rows") << 9 << 0 << false << true;
    QTest::newRow("all but half the last") << 0 << 8 << false << true;
    QTest::newRow("all but a pixel of the last") << 0 << 1 << false << true;
    QTest::newRow("all and the margin") << 0 << 0 << true << false;
    QTest::newRow("all and room to spare") << -5 << 0 << true << false;
}

void tst_ucPhotoInfo::EveryRowCanBeScrolledIntoView() {
    QFETCH(int, rowsLess);
    QFETCH(int, pixelsLess);
    QFETCH(bool, margin);
    QFETCH(bool, scrolls);
    QTemporaryDir dir;
    const QString file = dir.filePath("a.png");
    QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(file));
    ucPhotoInfo panel;
    panel.ShowFile(file);
    const int rows = int(panel.Lines().size()), last = rows - 1;
    QVERIFY(rows > 10);
    const int top = panel.RowRect(0).top(), line = panel.RowRect(1).top() - top;
    const int toLast = panel.RowRect(last).bottom() + 1;
    panel.resize(200, toLast - rowsLess * line - pixelsLess + (margin ? top : 0));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QRect view = panel.viewport()->rect();
    QCOMPARE(panel.verticalScrollBar()->isVisible(), scrolls);
    QCOMPARE(view.contains(panel.RowRect(last)), !scrolls);
    QVERIFY(view.contains(panel.RowRect(0)));
    QVERIFY(Drawn(panel, 0));

    // The wheel walks down to the last row, which is then drawn, and back up to the first.
    for (int i = 0; i < rows && !view.contains(panel.RowRect(last)); ++i) Wheel(panel, true);
    QVERIFY(view.contains(panel.RowRect(last)));
    QVERIFY(Drawn(panel, last));
    for (int i = 0; i < rows && panel.verticalScrollBar()->value() > 0; ++i) Wheel(panel, false);
    QCOMPARE(panel.RowRect(0).top(), top);

    // The scroll bar's end shows the last row with the first row's margin under it.
    panel.verticalScrollBar()->setValue(panel.verticalScrollBar()->maximum());
    if (scrolls) QCOMPARE(view.bottom() - panel.RowRect(last).bottom(), top);
}

QTEST_MAIN(tst_ucPhotoInfo)
#include "tst_ucPhotoInfo.moc"
