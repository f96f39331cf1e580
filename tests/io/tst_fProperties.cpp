// The Properties dialog: its six figures and texts, the thumbnail's place, the size in Kb.
#include "app/cDocument.h"
#include "app/mDocumentFile.h"
#include "io/fProperties.h"
#include "view/ucThumbnail.h"

#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QtTest>

namespace {

// Checks the texts and the thumbnail of fProperties against fixed tables, then its figures against
// what pixmoor-cli prints for the same picture. A case fills a cDocument, constructs the dialog
// from it and finds the child widgets by object name. These constants travel through the figures
// table as int and tell the test which palette to create. SizeText is also called on its own, with
// a locale for each row.
enum Palette { kNone, kBlackAndWhite, kGreys256, kWebsafe };

QString Value(fProperties& dialog, const char* name) {
    // findChild returns null for an unknown name and text() would then crash, so the name must
    // match the label's object name.
    return dialog.findChild<QLabel*>(name)->text();
}

} // namespace

class tst_fProperties : public QObject {
    Q_OBJECT

  private slots:
    // The C locale has a decimal point, so "29.3 Kb" also holds on a machine set to a comma
    // language.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void figures_data();
    void figures();
    void thumbnailPlace_data();
    void thumbnailPlace();
    void sizeText_data();
    void sizeText();
    void sameFiguresAsTheCommandLine();
};

void tst_fProperties::figures_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("palette");
    QTest::addColumn<QString>("paletteText");
    QTest::addColumn<QString>("colors");
    QTest::addColumn<QString>("size");
    // Rows of 300 bytes x 100 plus 54 bytes of headers make 30054 bytes; divided by 1024 that is
    // 29.349.
    QTest::newRow("24-bit 100x100") << 100 << 100 << 24 << int(kNone) << "None"
                                    << "2"
                                    << "29.3 Kb";
    // Ten 1-bit pixels fill 2 bytes, padded to 4: 10 x 4 + 54 + 8 for two palette entries = 102
    // bytes.
    QTest::newRow("1-bit 10x10") << 10 << 10 << 1 << int(kBlackAndWhite) << "Black and White"
                                 << "2"
                                 << "0.1 Kb";
    // Rows of 7 bytes are padded to 8: 3 x 8 + 54 + 1024 for 256 palette entries = 1102 bytes,
    // about 1.08 Kb.
    QTest::newRow("8-bit greys") << 7 << 3 << 8 << int(kGreys256) << "256 greys"
                                 << "2"
                                 << "1.1 Kb";
    QTest::newRow("8-bit colours") << 7 << 3 << 8 << int(kWebsafe) << "256 colors"
                                   << "2"
                                   << "1.1 Kb";
}

void tst_fProperties::figures() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, depth);
    QFETCH(int, palette);
    cDocument doc;
    doc.DIB.Create(width, height, 0x00FFFFFF);
    doc.DIB.Row(0)[0] = 0; // two colours
    doc.DIBbpp = depth;
    if (palette == kBlackAndWhite) doc.DIBPal.CreateBlackAndWhite();
    if (palette == kGreys256) doc.DIBPal.CreateGreys_256();
    if (palette == kWebsafe) doc.DIBPal.CreateWebsafe();
    // The labels are read without showing the dialog, so the document must be complete before the
    // constructor runs.
    fProperties dialog(doc);
    QCOMPARE(dialog.windowTitle(), QString("Properties"));
    QCOMPARE(Value(dialog, "lblWidthV"), QString("%1 pixels").arg(width));
    QCOMPARE(Value(dialog, "lblHeightV"), QString("%1 pixels").arg(height));
    QCOMPARE(Value(dialog, "lblColorDepthV"), QString("%1 bpp").arg(depth));
    QTEST(Value(dialog, "lblPaletteV"), "paletteText");
    QTEST(Value(dialog, "lblColorsUsedV"), "colors");
    QTEST(Value(dialog, "lblBitmapSizeV"), "size");
    QVERIFY(dialog.findChild<QLabel*>("lblPaletteV")->font().bold());
}

void tst_fProperties::thumbnailPlace_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("40x20") << 40 << 20 << QRect(55, 65, 40, 20);
    // The longer side shrinks to the 150-pixel box, and the rest is halved and rounded down: (150
    // - 75) / 2 gives 37.
    QTest::newRow("600x300 shrunk") << 600 << 300 << QRect(0, 37, 150, 75);
    // 3 x 0.15 = 0.45 would round to no row at all; the height is held at 1.
    QTest::newRow("1000x3 keeps a row") << 1000 << 3 << QRect(0, 74, 150, 1);
}

void tst_fProperties::thumbnailPlace() {
    QFETCH(int, width);
    QFETCH(int, height);
    cDocument doc;
    // The fill colour has red in its low byte, so this is pure red, unlike a cell, where red is in
    // bits 16 to 23.
    doc.DIB.Create(width, height, 0x000000FF);
    doc.DIBbpp = 24;
    fProperties dialog(doc);
    dialog.show();
    auto* box = dialog.findChild<ucThumbnail*>("iPreview");
    const QImage shot = box->grab(box->contentsRect()).toImage();
    QRect red;
    // Unites the red pixels into their bounding rectangle; forcing the alpha bits makes the
    // comparison depend on colour alone.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) | 0xFF000000u) == qRgb(255, 0, 0)) red |= QRect(x, y, 1, 1);
    QTEST(red, "drawn");
}

void tst_fProperties::sizeText_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("30054") << qint64(30054) << "C"
                           << "29.3 Kb";
    QTest::newRow("102") << qint64(102) << "C"
                         << "0.1 Kb";
    QTest::newRow("small keeps a 0") << qint64(54) << "C"
                                     << "0.1 Kb";
    // Exactly 0.25; rounding halves to even would give 0.2.
    QTest::newRow("a half goes up") << qint64(256) << "C"
                                    << "0.3 Kb";
    QTest::newRow("whole") << qint64(2048) << "C"
                           << "2.0 Kb";
    // 72000054 / 1024 = 70312.55; the usual en_US form would have a comma after 70.
    QTest::newRow("24 MP, no grouping") << qint64(72000054) << "en_US"
                                        << "70312.6 Kb";
    QTest::newRow("comma locale") << qint64(30054) << "de_DE"
                                  << "29,3 Kb";
    QTest::newRow("comma locale, large") << qint64(72000054) << "fr_FR"
                                         << "70312,6 Kb";
}

void tst_fProperties::sizeText() {
    QFETCH(qint64, bytes);
    QFETCH(QString, locale);
    QTEST(fProperties::SizeText(bytes, QLocale(locale)), "text");
}

// The dialog and pixmoor-cli --info describe a file alike.
void tst_fProperties::sameFiguresAsTheCommandLine() {
    const QString sample = PIXMOOR_SOURCE_DIR "/resources/sample.jpg";
    QProcess cli;
    cli.start(qEnvironmentVariable("PIXMOOR_BIN") + "/pixmoor-cli", {"--info", sample});
    QVERIFY(cli.waitForFinished());
    QCOMPARE(cli.exitCode(), 0);
    QMap<QString, QString> info;
    // Splits at the first ": ", so "width: 640" becomes info["width"] = "640"; lines without a
    // separator or a name are skipped.
    for (const QString& line : QString::fromUtf8(cli.readAllStandardOutput()).split('\n'))
        if (const qsizetype colon = line.indexOf(": "); colon > 0)
            info[line.left(colon)] = line.mid(colon + 2);

    cDocument doc;
    std::string error;
    QVERIFY(mDocumentFile::Open(doc, sample.toStdString(), error));
    fProperties dialog(doc);
    QCOMPARE(Value(dialog, "lblWidthV"), info["width"] + " pixels");
    QCOMPARE(Value(dialog, "lblHeightV"), info["height"] + " pixels");
    QCOMPARE(Value(dialog, "lblColorDepthV"), info["depth"] + " bpp");
    QCOMPARE(Value(dialog, "lblPaletteV"), info["palette"]);
    QCOMPARE(Value(dialog, "lblColorsUsedV"), info["colors"]);
    // The program prints plain bytes, so they go through SizeText with the default locale set in
    // initTestCase.
    QCOMPARE(Value(dialog, "lblBitmapSizeV"),
             fProperties::SizeText(info["bmpsize"].toLongLong(), QLocale()));
}

QTEST_MAIN(tst_fProperties)
#include "tst_fProperties.moc"
