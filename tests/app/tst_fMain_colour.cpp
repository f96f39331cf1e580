// Colour management in the main window: a picture tagged Display P3 is shown converted, and
// as stored with View > "Color management" off (kept in the settings file); the document,
// the clipboard and a save keep the stored values and the profile; a profile that can't be
// read is ignored with a line in the status bar.
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "app/mINI.h"
#include "tests/cModalAnswer.h"
#include "tests/cWindowFixture.h"
#include "tests/mIccProfiles.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorSpace>
#include <QTest>

#include <memory>

namespace {

constexpr std::uint32_t kCell = 0x0030C040u; // a saturated green, 0x00RRGGBB

// A 64 x 48 PNG of one colour carrying Icc.
QString Write(const QString& path, const std::vector<std::uint8_t>& icc) {
    cDocument doc;
    doc.DIB.Create(64, 48, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) doc.DIB.Row(y)[x] = kCell;
    doc.DIBbpp = 24;
    doc.Metadata.Icc = icc;
    std::string error;
    return mDocumentFile::Save(doc, path.toStdString(), 90, error) ? path : QString();
}

std::uint32_t Shown(fMain& w) {
    const QImage shot = w.Canvas().ImageWindow()->grab().toImage();
    return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFFu;
}

} // namespace

class tst_fMain_colour : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_fixture.SetUp()); }

    void aP3PictureIsShownConvertedAndKeptAsStored() {
        const std::vector<std::uint8_t> p3 = mIccProfiles::DisplayP3();
        const QString file = Write(m_fixture.Path(QStringLiteral("p3.png")), p3);
        QVERIFY(!file.isEmpty());
        std::uint32_t cell = kCell, converted = 0;
        cIccTransform::For(p3, {})->Convert(&cell, &converted, 1);
        converted &= 0xFFFFFFu;
        QVERIFY(converted != kCell);

        auto w = std::make_unique<fMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->OpenFile(file));
        QAction* toggle = w->Action("ColorManagement");
        QVERIFY(toggle && toggle->isChecked());
        QCOMPARE(Shown(*w), converted);
        QVERIFY(!w->Info().TextFile().contains(QStringLiteral("profile")));
        // Full screen, the same.
        w->Action("FullScreen")->trigger();
        QTRY_VERIFY(w->IsFullScreen());
        QCOMPARE(Shown(*w), converted);
        w->Action("FullScreen")->trigger();
        QTRY_VERIFY(!w->IsFullScreen());

        // Off: the stored values, and the choice is kept.
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        QCOMPARE(Shown(*w), kCell);
        QCOMPARE(QString::fromStdString(mINI::ReadINI(m_fixture.Ini().toStdString(), "Options",
                                                      "ColorManagement", "")),
                 QStringLiteral("False"));
        toggle->trigger();
        QCOMPARE(Shown(*w), converted);

        // Shown converted, held and passed on as stored.
        QCOMPARE(w->Document().DIB.GetPixel(10, 10), 0x0040C030u);
        w->Copy();
        const QImage copied = QApplication::clipboard()->image();
        QCOMPARE(copied.pixel(10, 10) & 0xFFFFFFu, kCell);
        // The profile comes along for a target that takes one.
        const QByteArray icc = copied.colorSpace().iccProfile();
        QVERIFY(std::vector<std::uint8_t>(icc.begin(), icc.end()) == p3);
        // Pasted back: the same values with the same profile, shown as before.
        w->Paste();
        QVERIFY(w->Document().Metadata.Icc == p3);
        QCOMPARE(w->Document().DIB.GetPixel(10, 10), 0x0040C030u);
        QCOMPARE(Shown(*w), converted);
        const std::string saved = m_fixture.Path(QStringLiteral("saved.png")).toStdString();
        std::string error;
        QVERIFY(mDocumentFile::Save(w->Document(), saved, 90, error));
        cDocument again;
        QVERIFY(mDocumentFile::Open(again, saved, error));
        QCOMPARE(again.DIB.GetPixel(10, 10), 0x0040C030u);
        QVERIFY(again.Metadata.Icc == p3);

        // The next run starts as this one ended.
        toggle->trigger();
        cModalAnswer no(QMessageBox::No);
        w.reset();
        w = std::make_unique<fMain>();
        QVERIFY(!w->Action("ColorManagement")->isChecked());
        QVERIFY(!mScreenColour::Enabled());
        w->Action("ColorManagement")->trigger();
    }

    void aProfileThatCannotBeReadIsSaidOnce() {
        const QString file =
            Write(m_fixture.Path(QStringLiteral("broken.png")), mIccProfiles::Broken());
        QVERIFY(!file.isEmpty());
        fMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.OpenFile(file));
        QCOMPARE(Shown(w), kCell);
        const QString line = w.Info().TextFile();
        QVERIFY2(line.contains(QStringLiteral("broken.png")) &&
                     line.endsWith(QStringLiteral("Color profile unreadable: shown as stored")),
                 qPrintable(line));
        // An untagged picture next: no line.
        QVERIFY(w.OpenFile(Write(m_fixture.Path(QStringLiteral("plain.png")), {})));
        QVERIFY(!w.Info().TextFile().contains(QStringLiteral("profile")));
    }

  private:
    cWindowFixture m_fixture;
};

QTEST_MAIN(tst_fMain_colour)
#include "tst_fMain_colour.moc"
