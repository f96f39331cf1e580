// The print dialog's choices, and a real print through CUPS to a PDF printer (the test set-up
// starts a private daemon with one, scripts/test-printer) checked where the layout puts it.
#include "app/mPrintLayout.h"
#include "color/cIccTransform.h"
#include "dialogs/fPrint.h"
#include "image/cDIB.h"
#include "tests/mIccProfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Tests the print dialog in two ways: its controls by reading the widgets, and its output by
// printing to the queue named PDF and measuring the page that comes out. The printing tests share
// one path: PrintToPdf drives the dialog and waits for the file, Render turns the file into an
// image, and InkBox finds the picture on it. Document names carry the process id, so test
// processes running at once do not take each other's output. Each printing test deletes its PDF
// once its checks have passed.
class tst_fPrint : public QObject {
    Q_OBJECT

  private slots:
    void OrientationFollowsTheShape_data();
    void OrientationFollowsTheShape();
    void CopiesStayInRange();
    void QualityMapsToResolutions();
    void PrintsWhereTheLayoutSays();
    void PrintsAProfiledPictureInItsColours();
};

void tst_fPrint::OrientationFollowsTheShape_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("orientation");
    // The tie: with equal sides the dialog must choose Landscape.
    QTest::newRow("square") << 300 << 300 << "Landscape";
    QTest::newRow("wide") << 640 << 480 << "Landscape";
    QTest::newRow("tall") << 480 << 640 << "Portrait";
}

void tst_fPrint::OrientationFollowsTheShape() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, orientation);
    cDIB image;
    QVERIFY(image.Create(w, h));
    fPrint dialog(image, "test", nullptr);
    QCOMPARE(dialog.Orientation()->currentText(), orientation);
    QCOMPARE(dialog.Quality()->currentText(), QString("Medium"));
    QVERIFY(dialog.Center()->isChecked());
    QVERIFY(!dialog.FitMode()->isChecked());
}

void tst_fPrint::CopiesStayInRange() {
    cDIB image;
    QVERIFY(image.Create(10, 10));
    fPrint dialog(image, "test", nullptr);
    QSpinBox* copies = dialog.Copies();
    QCOMPARE(copies->value(), 1);
    copies->stepUp();
    QCOMPARE(copies->value(), 2);
    // Two steps down from 2: the second would reach 0 and has to stop at 1.
    copies->stepDown();
    copies->stepDown();
    QCOMPARE(copies->value(), 1);
    copies->setValue(99);
    copies->stepUp();
    QCOMPARE(copies->value(), 99);
    // The number cannot be typed over, so the user changes it by stepping, which stops at 1 and
    // 99.
    QVERIFY(copies->findChild<QLineEdit*>()->isReadOnly());
}

void tst_fPrint::QualityMapsToResolutions() {
    // A default QPrinterInfo names no printer, so these numbers cannot come from a device's own
    // list of resolutions.
    const QPrinterInfo none;
    QCOMPARE(fPrint::ResolutionFor(0, none), 150);
    QCOMPARE(fPrint::ResolutionFor(1, none), 300);
    QCOMPARE(fPrint::ResolutionFor(2, none), 600);
    QCOMPARE(fPrint::ResolutionFor(3, none), 1200);
}

namespace {

// lpstat -o lists the jobs still waiting, for every queue, so no output means nothing is pending.
// A tool that does not start or finish within ten seconds counts as not empty, which keeps the
// caller waiting.
bool QueueEmpty() {
    QProcess lpstat;
    lpstat.start("lpstat", {"-o"});
    return lpstat.waitForFinished(10000) && lpstat.readAllStandardOutput().trimmed().isEmpty();
}

// ~/PDF is every print test's, in every checkout, at once: the printer writes the name with
// words of its own after it, and "...-12" must not take "...-123"'s file.
QString PrintedFile(const QString& docName) {
    // For "x-12" the two wildcards match "x-12.pdf" and "x-12-job.pdf" but not "x-123.pdf".
    const QFileInfoList files =
        QDir(QDir::homePath() + "/PDF")
            .entryInfoList({docName + ".pdf", docName + "[!0-9]*.pdf"}, QDir::Files);
    // A file of size 0 has been created but not yet written; it counts as missing, so a polling
    // caller tries again.
    return files.isEmpty() || files.front().size() == 0 ? QString() : files.front().filePath();
}

// The rectangle of pixels that are not (nearly) white.
QRect InkBox(const QImage& page) {
    // Starts null and grows by one pixel at a time, so a blank page or a null image gives a null
    // rectangle. Pure red has a qGray of 255 * 11 / 32 = 87, well under the limit of 200.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
    return box;
}

// Prints Image through the dialog's Print button on the PDF printer: the printed file, empty
// when none came.
QString PrintToPdf(const cDIB& image, const QString& docName,
                   const std::vector<std::uint8_t>& icc = {}) {
    fPrint dialog(image, docName, nullptr, icc);
    dialog.Printers()->setCurrentIndex(dialog.Printers()->findText("PDF"));
    // The layout test works out its resolution with ResolutionFor(0, ...), so the index here must
    // stay the same as there.
    dialog.Quality()->setCurrentIndex(0);
    // This has to be the Portrait entry, because the layout test sets its own QPrinter to
    // Portrait.
    dialog.Orientation()->setCurrentIndex(0);
    dialog.show();
    // The button is found by its caption, so a changed caption means no click and an empty result.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Print") QTest::mouseClick(b, Qt::LeftButton);
    // Without an accepted dialog no job was sent, so there is nothing to wait for.
    if (dialog.result() != int(QDialog::Accepted)) return {};
    QString pdf;
    // Each poll looks the file up again. A file with some bytes in it may still be growing, so the
    // queue must be empty as well.
    const bool printed = QTest::qWaitFor(
        [&] { return !(pdf = PrintedFile(docName)).isEmpty() && QueueEmpty(); }, 60000);
    return printed ? pdf : QString();
}

// The PDF's page as pdftoppm draws it at Dpi.
QImage Render(const QString& pdf, int dpi) {
    // The folder goes when this returns; the QImage has loaded its pixels by then.
    QTemporaryDir dir;
    QProcess render;
    // With -singlefile the output is exactly page.png, without a page number in the name.
    render.start("pdftoppm",
                 {"-r", QString::number(dpi), "-png", "-singlefile", pdf, dir.filePath("page")});
    render.waitForFinished(30000);
    return QImage(dir.filePath("page.png"));
}

bool HasTestPrinter() {
    return QPrinterInfo::availablePrinterNames().contains("PDF");
}

} // namespace

void tst_fPrint::PrintsWhereTheLayoutSays() {
    if (!HasTestPrinter()) {
        // Root can have the printer, so its absence is a failure there; for other users the test
        // is skipped.
        if (geteuid() == 0) QFAIL("the test printer PDF is not listed");
        QSKIP("the PDF test printer needs root for its backend");
    }
    cDIB image;
    QVERIFY(image.Create(640, 480, 0x000000FF)); // red
    const QString docName = QString("pixmoor-print-test-%1").arg(getpid());
    const QString pdf = PrintToPdf(image, docName);
    QVERIFY(!pdf.isEmpty());

    // Where the layout says, in points from the page's corner.
    const QPrinterInfo info = QPrinterInfo::printerInfo("PDF");
    QPrinter printer(info, QPrinter::HighResolution);
    const int dpi = fPrint::ResolutionFor(0, info);
    printer.setResolution(dpi);
    printer.setPageOrientation(QPageLayout::Portrait);
    // The same printable area twice: in print pixels for the layout, and in points for the
    // margins' offset on the page.
    const QRect paint = printer.pageLayout().paintRectPixels(dpi);
    const QRectF paintPt = printer.pageLayout().paintRect(QPageLayout::Point);
    const mPrintLayout::Placement at =
        mPrintLayout::Place(image, paint.width(), paint.height(), true, false);
    QVERIFY(at.OneToOne);

    constexpr int kRenderDpi = 50;
    const QImage page = Render(pdf, kRenderDpi);
    QVERIFY(!page.isNull());
    // Two conversions: toPt takes print pixels to points, scale takes points to rendered pixels.
    // At 150 dpi a width of 640 is 640 * 72 / 150 = 307.2 points, or about 213 pixels at 50 dpi.
    const double scale = kRenderDpi / 72.0;
    const double toPt = 72.0 / dpi;
    const QRectF expected((paintPt.left() + at.x * toPt) * scale,
                          (paintPt.top() + at.y * toPt) * scale, at.Width * toPt * scale,
                          at.Height * toPt * scale);
    const QRect ink = InkBox(page);
    // Two pixels at 50 dpi are about one millimetre on paper, which leaves room for rounding and
    // softened edges.
    QVERIFY2(qAbs(ink.left() - expected.left()) <= 2 && qAbs(ink.top() - expected.top()) <= 2 &&
                 qAbs(ink.width() - expected.width()) <= 2 &&
                 qAbs(ink.height() - expected.height()) <= 2,
             qPrintable(QString("printed at %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(ink.left())
                            .arg(ink.top())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.width())
                            .arg(expected.height())));
    const QRgb centre = page.pixel(ink.center());
    QVERIFY(qRed(centre) > 200 && qGreen(centre) < 60 && qBlue(centre) < 60);
    QFile::remove(pdf);
}

// A picture tagged Display P3 prints converted for the page (sRGB); the document keeps its
// stored values.
void tst_fPrint::PrintsAProfiledPictureInItsColours() {
    if (!HasTestPrinter()) {
        if (geteuid() == 0) QFAIL("the test printer PDF is not listed");
        QSKIP("the PDF test printer needs root for its backend");
    }
    cDIB image;
    QVERIFY(image.Create(200, 150, 0x003CB43C)); // 0x00BBGGRR: a green
    const std::vector<std::uint8_t> p3 = mIccProfiles::DisplayP3();
    const std::uint32_t stored = image.Row(0)[0];
    std::uint32_t want = 0;
    cIccTransform::For(p3, {})->Convert(&stored, &want, 1);
    // The final check allows a difference of 4, so a conversion that moved this byte by more than
    // 10 cannot be confused with an unconverted print. Red and blue are both 3C in the stored
    // colour, so the byte order does not matter here.
    QVERIFY(qAbs(int(want & 0xFF) - int(stored & 0xFF)) > 10); // far from the stored values
    const QString pdf = PrintToPdf(image, QString("pixmoor-print-p3-%1").arg(getpid()), p3);
    QVERIFY(!pdf.isEmpty());
    const QImage page = Render(pdf, 50);
    QVERIFY(!page.isNull());
    const QRgb centre = page.pixel(InkBox(page).center());
    // Within what the PDF's JPEG keeps of it.
    const int r = int(want >> 16 & 0xFF), g = int(want >> 8 & 0xFF), b = int(want & 0xFF);
    QVERIFY2(
        qAbs(qRed(centre) - r) <= 4 && qAbs(qGreen(centre) - g) <= 4 &&
            qAbs(qBlue(centre) - b) <= 4,
        qPrintable(QString("printed %1, want %2").arg(centre & 0xFFFFFF, 6, 16).arg(want, 6, 16)));
    // The conversion must not be written back into the picture that was handed to the dialog.
    QCOMPARE(image.Row(0)[0], stored);
    QFile::remove(pdf);
}

QTEST_MAIN(tst_fPrint)
#include "tst_fPrint.moc"
