// The Orientation dialog: the preview's shape and place, and what OK does to a document.
#include "app/cDocument.h"
#include "dialogs/fOrientation.h"
#include "tests/cTestHost.h"
#include "view/ucThumbnail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

namespace {

// A picture whose four corners differ, so every turn and flip can be told apart.
void Corners(cDIB& dib, int w, int h) {
    dib.Create(w, h, 0x00808080);
    dib.Row(h - 1)[0] = 0x000000FF;     // top left, red
    dib.Row(h - 1)[w - 1] = 0x0000FF00; // top right, green
    dib.Row(0)[0] = 0x00FF0000;         // bottom left, blue
    dib.Row(0)[w - 1] = 0x00FFFFFF;     // bottom right, white
}

QRgb At(const QImage& shot, int x, int y) {
    return shot.pixel(x, y) | 0xFF000000u;
}

// What the preview box shows, in its own 150 x 150 coordinates.
QImage Shown(fOrientation& dialog) {
    auto* box = dialog.findChild<ucThumbnail*>("iPreview");
    return box->grab(box->contentsRect()).toImage();
}

int Ends(const cEventRecorder& r) {
    return int(std::count(r.events.begin(), r.events.end(), -1));
}

// The bounding box of what is not workspace grey.
QRect Drawn(const QImage& shot) {
    const QRgb workspace = At(shot, 0, 0);
    QRect r;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (At(shot, x, y) != workspace) r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

class tst_fOrientation : public QObject {
    Q_OBJECT

  private slots:
    void previewPlace_data();
    void previewPlace();
    void previewStartsFromTheThumbnailEachTime();
    void ok_data();
    void ok();
};

void tst_fOrientation::previewPlace_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("300x100") << 300 << 100 << false << QRect(0, 50, 150, 50);
    QTest::newRow("300x100 turned") << 300 << 100 << true << QRect(50, 0, 50, 150);
    QTest::newRow("40x30 not enlarged") << 40 << 30 << false << QRect(55, 60, 40, 30);
    QTest::newRow("40x30 turned") << 40 << 30 << true << QRect(60, 55, 30, 40);
}

void tst_fOrientation::previewPlace() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, rotate);
    cTestHost host;
    host.Doc.DIB.Create(width, height, 0x00000000);
    host.Doc.DIBbpp = 24;
    fOrientation dialog(host);
    dialog.show();
    dialog.findChild<QComboBox*>("cbOrientation")->setCurrentIndex(rotate ? 1 : 0);
    QTEST(Drawn(Shown(dialog)), "drawn");
}

// Two turns and two flips chosen one after the other still show one turn and one flip.
void tst_fOrientation::previewStartsFromTheThumbnailEachTime() {
    cTestHost host;
    const cDocument& doc = host.Doc;
    Corners(host.Doc.DIB, 30, 20);
    fOrientation dialog(host);
    dialog.show();
    auto* cb = dialog.findChild<QComboBox*>("cbOrientation");
    auto* flipH = dialog.findChild<QCheckBox*>("chkFlipH");
    cb->setCurrentIndex(1);
    cb->setCurrentIndex(0);
    cb->setCurrentIndex(1);
    flipH->setChecked(true);
    flipH->setChecked(false);
    flipH->setChecked(true);
    // A turn counter-clockwise puts the top right (green) at the top left; the flip then
    // mirrors left and right: green at the top right of the 20 x 30 preview at (65, 60).
    const QImage shot = Shown(dialog);
    QCOMPARE(Drawn(shot), QRect(65, 60, 20, 30));
    QCOMPARE(At(shot, 84, 60), qRgb(0, 255, 0));
    QCOMPARE(At(shot, 65, 60), qRgb(255, 255, 255));
    // The document itself is untouched until OK.
    QCOMPARE(doc.DIB.Width(), 30);
    QCOMPARE(doc.DIB.GetPixel(29, 0), 0x0000FF00u);
}

void tst_fOrientation::ok_data() {
    QTest::addColumn<bool>("rotate");
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QPoint>("greenAt"); // where the top-right corner ends, rows from the top
    QTest::addColumn<int>("undos");
    QTest::newRow("nothing chosen") << false << false << false << false << QPoint(29, 0) << 0;
    QTest::newRow("cancel") << true << true << false << true << QPoint(29, 0) << 0;
    QTest::newRow("flip horizontal") << false << true << false << false << QPoint(0, 0) << 1;
    QTest::newRow("flip vertical") << false << false << true << false << QPoint(29, 19) << 1;
    QTest::newRow("90") << true << false << false << false << QPoint(0, 0) << 1;
    // With both flips a counter-clockwise turn becomes a clockwise one.
    QTest::newRow("90 and both flips") << true << true << true << false << QPoint(19, 29) << 1;
}

void tst_fOrientation::ok() {
    QFETCH(bool, rotate);
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);
    QFETCH(bool, cancel);
    QFETCH(QPoint, greenAt);
    cTestHost host;
    cDocument& doc = host.Doc;
    Corners(doc.DIB, 30, 20);
    doc.DIBbpp = 4;
    const cEventRecorder& ends = host.Bar;
    fOrientation dialog(host);
    dialog.show();
    dialog.findChild<QComboBox*>("cbOrientation")->setCurrentIndex(rotate ? 1 : 0);
    dialog.findChild<QCheckBox*>("chkFlipH")->setChecked(flipH);
    dialog.findChild<QCheckBox*>("chkFlipV")->setChecked(flipV);
    QTest::mouseClick(dialog.findChild<QPushButton*>(cancel ? "cmdCancel" : "cmdOK"),
                      Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(doc.DIB.GetPixel(greenAt.x(), greenAt.y()), 0x0000FF00u);
    QTEST(Ends(ends), "undos");
    // Each change ends as a new shape, through the host.
    QCOMPARE(host.Ends, std::vector<cDialogHost::eChange>(std::size_t(Ends(ends)),
                                                          cDialogHost::eChange::Shape));
    QCOMPARE(doc.DIBbpp, Ends(ends) ? 24 : 4);
    QCOMPARE(doc.DIB.Width(), rotate && !cancel ? 20 : 30);
}

QTEST_MAIN(tst_fOrientation)
#include "tst_fOrientation.moc"
