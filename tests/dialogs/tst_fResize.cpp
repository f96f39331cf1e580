// The Resize dialog: its boxes' rules, the quick percentages, and what OK does to a document.
#include "app/cDocument.h"
#include "app/mINI.h"
#include "app/mSettings.h"
#include "dialogs/fResize.h"
#include "tests/cTestHost.h"
#include "tests/cWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A document with a Width x Height picture and a dialog shown on it; the host stands for the
// main window (the bar records the progress, an end of operation is one undo step).
struct cFixture {
    // Declared before the dialog and so destroyed after it: the dialog is built on this host and
    // still writes its settings as it goes.
    cTestHost host;
    cDocument& doc = host.Doc;
    std::unique_ptr<fResize> dialog;

    cFixture(int Width, int Height, bool AspectRatio = true) {
        doc.DIB.Create(Width, Height, 0x00336699);
        // A depth of 8 lets ok() see whether a resize raised it to 24 or left it alone.
        doc.DIBbpp = 8;
        dialog = std::make_unique<fResize>(host);
        // Set outright, so the row decides about the ratio and not a stored setting.
        Box<QCheckBox>("chkAspectRatio")->setChecked(AspectRatio);
        dialog->show();
    }
    // Looks a widget up by object name and type; a wrong name or type gives null, which the
    // callers do not expect.
    template <class T> T* Box(const char* name) { return dialog->findChild<T*>(name); }
    QString W() { return Box<QLineEdit>("txtW")->text(); }
    QString H() { return Box<QLineEdit>("txtH")->text(); }
    // Sends real key presses, so the box's rules for typed input apply and its edit signals fire,
    // which setText would not do. An empty text sends no keys after the Backspace, leaving the box
    // as clearing it leaves it.
    void Type(const char* name, const QString& text) {
        auto* box = Box<QLineEdit>(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    int Undos() const { return int(host.Ends.size()); }
    // An event of -1 marks the end of a progress run, so this counts finished runs.
    int ProgressEnds() const {
        return int(std::count(host.Bar.events.begin(), host.Bar.events.end(), -1));
    }
};

// Clicks OK and answers the message box it may show; returns that box's text ("" if none).
QString ClickOk(cFixture& f) {
    QString shown;
    // Queued before the click, because a message box runs its own event loop and the click does
    // not return until the box is answered. The timer fires inside that loop. Without a message
    // box the cast gives null and nothing is touched.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            QCOMPARE(box->icon(), QMessageBox::Warning);
            box->accept();
        }
    });
    QTest::mouseClick(f.Box<QPushButton>("cmdOK"), Qt::LeftButton);
    return shown;
}

// Compared as a whole, line breaks included. The limit is 4,000,000 pixels and not 4 * 1024 *
// 1024: ok_data has 2001x2000, which is 4,002,000, refused.
const QString kRefusal = "\nNew image size exceeds maximum allowed (4 Mpixels).\n\n"
                         "Please, reduce image dimensions.";

} // namespace

// Each test builds its own host, document and dialog, mostly through cFixture, so the rows share
// nothing but the settings file that init() removes. A function ending in _data supplies the rows
// of the test it is named after, and QTEST compares a value with the column of the given name.
class tst_fResize : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    // Runs before every row. A dialog writes its check boxes to this file when it goes, and
    // without the removal the next row would start from them instead of the defaults.
    void init() { QFile::remove(m_fixture.Ini()); }
    void opensAtTheCurrentSize();
    void quickPercentages_data();
    void quickPercentages();
    void typing_data();
    void typing();
    void restoreGoesBackTo100();
    void ok_data();
    void ok();
    void resampleChoosesTheResampler();
    void settings_data();
    void settings();

  private:
    cWindowFixture m_fixture;
};

void tst_fResize::initTestCase() {
    QVERIFY(m_fixture.SetUp());
}

void tst_fResize::opensAtTheCurrentSize() {
    // No settings file exists at this point, so the checked Resample box is the built-in default.
    cFixture f(640, 480);
    QCOMPARE(f.W(), QString("640"));
    QCOMPARE(f.H(), QString("480"));
    QCOMPARE(f.Box<QComboBox>("cbQuick")->currentText(), QString("100%"));
    QVERIFY(f.Box<QCheckBox>("chkResample")->isChecked());
}

void tst_fResize::quickPercentages_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("aspect");
    // True when the percentage is typed into the combo box, false when it is picked from the list.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("quick");
    QTest::addColumn<QString>("w");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("quickAfter");
    // 400.5 and 300.5 go to their even neighbours.
    QTest::newRow("50% of 801x601") << 801 << 601 << true << false << "50%"
                                    << "400"
                                    << "300"
                                    << "50%";
    // A percentage scales both sides even with the aspect ratio box off, so the result equals that
    // of the row above.
    QTest::newRow("50% of 801x601, free") << 801 << 601 << false << false << "50%"
                                          << "400"
                                          << "300"
                                          << "50%";
    // 0.5 rounds to 0, which the box turns into 1.
    QTest::newRow("25% of 2 wide") << 2 << 40 << false << false << "25%"
                                   << "1"
                                   << "10"
                                   << "25%";
    // 200 is the upper limit: 640 and 480 are doubled, and the box's text is corrected to match.
    QTest::newRow("typed 250 is 200") << 640 << 480 << true << true << "250"
                                      << "1280"
                                      << "960"
                                      << "200";
    QTest::newRow("typed 30") << 640 << 480 << true << true << "30"
                              << "192"
                              << "144"
                              << "30";
    // The x is dropped as it is typed, which leaves 50 and half the size.
    QTest::newRow("letters not typed") << 640 << 480 << true << true << "5x0"
                                       << "320"
                                       << "240"
                                       << "50";
    // The dialog itself may write sides longer than the four digits that typing_data allows for
    // typed ones.
    QTest::newRow("200% of 6000 past four digits") << 6000 << 4000 << true << false << "200%"
                                                   << "12000"
                                                   << "8000"
                                                   << "200%";
}

void tst_fResize::quickPercentages() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, aspect);
    QFETCH(bool, typed);
    QFETCH(QString, quick);
    cFixture f(width, height, aspect);
    auto* cb = f.Box<QComboBox>("cbQuick");
    if (typed) {
        cb->lineEdit()->selectAll();
        QTest::keyClick(cb->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(cb->lineEdit(), quick);
    } else {
        const int index = cb->findText(quick);
        QVERIFY(index >= 0);
        cb->setCurrentIndex(index);
        // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit cb->activated(index);
    }
    QTEST(f.W(), "w");
    QTEST(f.H(), "h");
    // A typed number stays without a percent sign, while a picked entry keeps it.
    QTEST(cb->currentText(), "quickAfter");
}

void tst_fResize::typing_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("aspect");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("w");
    QTest::addColumn<QString>("h");
    // The other side follows the picture's ratio: 320 * 480 / 640 = 240.
    QTest::newRow("width 320") << 640 << 480 << true << "txtW"
                               << "320"
                               << "320"
                               << "240";
    // The ratio works from the height too: 120 * 640 / 480 = 160.
    QTest::newRow("height 120") << 640 << 480 << true << "txtH"
                                << "120"
                                << "160"
                                << "120";
    // An empty box becomes "1"; 0.75 rounds to 1.
    QTest::newRow("width cleared") << 640 << 480 << true << "txtW"
                                   << ""
                                   << "1"
                                   << "1";
    // A typed 0 is treated like an empty box: both sides come out as 1, so neither can be zero.
    QTest::newRow("width 0") << 640 << 480 << true << "txtW"
                             << "0"
                             << "1"
                             << "1";
    // With the ratio off, the side that is not typed keeps its value.
    QTest::newRow("free width") << 640 << 480 << false << "txtW"
                                << "100"
                                << "100"
                                << "480";
    QTest::newRow("letters dropped") << 640 << 480 << false << "txtW"
                                     << "1a2b"
                                     << "12"
                                     << "480";
    // The keys after the fourth digit are ignored, so 123456 leaves 1234.
    QTest::newRow("four digits at most") << 640 << 480 << false << "txtH"
                                         << "123456"
                                         << "640"
                                         << "1234";
    // The proportional side does not fit 16 bits; it is written whole, as OK will take it.
    QTest::newRow("10x4000, width 100") << 10 << 4000 << true << "txtW"
                                        << "100"
                                        << "100"
                                        << "40000";
    // The same case turned round: 100 * 4000 / 10 = 40000, now written to the width box.
    QTest::newRow("4000x10, height 100") << 4000 << 10 << true << "txtH"
                                         << "100"
                                         << "40000"
                                         << "100";
}

void tst_fResize::typing() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, aspect);
    QFETCH(QString, box);
    QFETCH(QString, text);
    cFixture f(width, height, aspect);
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call.
    f.Type(box.toLatin1().constData(), text);
    QTEST(f.W(), "w");
    QTEST(f.H(), "h");
}

void tst_fResize::restoreGoesBackTo100() {
    cFixture f(640, 480, false);
    // With the ratio off the two sides can be put out of proportion, so Restore has to reset each
    // of them and not just undo one factor.
    f.Type("txtW", "17");
    f.Type("txtH", "3");
    QTest::mouseClick(f.Box<QPushButton>("cmdRestore"), Qt::LeftButton);
    QCOMPARE(f.W(), QString("640"));
    QCOMPARE(f.H(), QString("480"));
    QCOMPARE(f.Box<QComboBox>("cbQuick")->currentText(), QString("100%"));
}

void tst_fResize::ok_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("w");
    QTest::addColumn<QString>("h");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("newWidth");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<int>("undos");
    // 2000 * 2000 is exactly 4,000,000: the limit itself is still allowed.
    QTest::newRow("2000x2000 accepted") << 50 << 40 << "2000"
                                        << "2000" << false << 2000 << 2000 << 1;
    QTest::newRow("2001x2000 refused") << 50 << 40 << "2001"
                                       << "2000" << true << 50 << 40 << 0;
    // Unchanged sides close the dialog without an undo step, and the depth stays at 8.
    QTest::newRow("same size, no step") << 50 << 40 << "50"
                                        << "40" << false << 50 << 40 << 0;
    // No more pixels than the picture has: not refused, however large.
    QTest::newRow("6000x4000 halved") << 6000 << 4000 << "3000"
                                      << "2000" << false << 3000 << 2000 << 1;
    // 96,000,000 pixels is over the limit and also more than the 24,000,000 the picture already
    // has, so the exception for large pictures does not apply.
    QTest::newRow("6000x4000 doubled refused") << 6000 << 4000 << "12000"
                                               << "8000" << true << 6000 << 4000 << 0;
    // A side past 16 bits: exactly 4,000,000 pixels is taken, one column more is not.
    QTest::newRow("10x4000 to 100x40000") << 10 << 4000 << "100"
                                          << "40000" << false << 100 << 40000 << 1;
    QTest::newRow("10x4000 to 101x40000 refused") << 10 << 4000 << "101"
                                                  << "40000" << true << 10 << 4000 << 0;
    // The picture starts at 4,800,000 pixels, above the limit, and ends at 1,200,000 with a side
    // of five digits.
    QTest::newRow("24000x200 halved") << 24000 << 200 << "12000"
                                      << "100" << false << 12000 << 100 << 1;
}

void tst_fResize::ok() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, w);
    QFETCH(QString, h);
    QFETCH(bool, refused);
    // The ratio is off so that filling one box does not rewrite the other.
    cFixture f(width, height, false);
    f.Box<QCheckBox>("chkResample")->setChecked(false);
    // setText is not held to the limit on typed digits, so sides such as 12000 and 40000 can be
    // entered.
    f.Box<QLineEdit>("txtW")->setText(w);
    f.Box<QLineEdit>("txtH")->setText(h);
    const QString message = ClickOk(f);
    QCOMPARE(message, refused ? kRefusal : QString());
    // A refusal leaves the dialog open for another try; otherwise OK closes it, even when nothing
    // changed.
    QCOMPARE(f.dialog->isVisible(), refused);
    QTEST(f.doc.DIB.Width(), "newWidth");
    QTEST(f.doc.DIB.Height(), "newHeight");
    QTEST(f.Undos(), "undos");
    // One finished progress run goes with each recorded step; a refusal or an unchanged size has
    // neither.
    QCOMPARE(f.ProgressEnds(), f.Undos());
    for (cDialogHost::eChange end : f.host.Ends) QCOMPARE(end, cDialogHost::eChange::Shape);
    // A changed picture stands at 24 bits; an unchanged one keeps its depth.
    QCOMPARE(f.doc.DIBbpp, f.Undos() ? 24 : 8);
}

// Resample on: bicubic, which blends a black and white edge; off: nearest pixel.
void tst_fResize::resampleChoosesTheResampler() {
    for (const bool resample : {false, true}) {
        // Four pixels in one row, made black, black, white, white below. The ratio is off, so the
        // height stays 1 when the width is doubled.
        cFixture f(4, 1, false);
        f.doc.DIB.Row(0)[2] = f.doc.DIB.Row(0)[3] = 0x00FFFFFF;
        f.doc.DIB.Row(0)[0] = f.doc.DIB.Row(0)[1] = 0;
        f.Box<QCheckBox>("chkResample")->setChecked(resample);
        f.Type("txtW", "8");
        QCOMPARE(ClickOk(f), QString());
        QCOMPARE(f.doc.DIB.Width(), 8);
        bool blended = false;
        for (int x = 0; x < 8; ++x) {
            // The top byte is no part of the colour, so it is masked off before comparing with
            // black and white.
            const std::uint32_t c = f.doc.DIB.Row(0)[x] & 0xFFFFFF;
            blended = blended || (c != 0 && c != 0xFFFFFF);
        }
        // Nearest pixel can only repeat the two source colours; any grey must come from blending
        // across the edge.
        QCOMPARE(blended, resample);
    }
}

void tst_fResize::settings_data() {
    QTest::addColumn<QString>("stored"); // the two values in the file, "" for no file
    QTest::addColumn<bool>("aspect");
    QTest::addColumn<bool>("resample");
    QTest::newRow("first run") << "" << true << true;
    QTest::newRow("both off") << "0 0" << false << false;
    QTest::newRow("aspect only") << "1 0" << true << false;
    // Neither value is 0 or 1. An x read as the number 0 would clear the box, so the row shows
    // that the default stands instead.
    QTest::newRow("garbage keeps the default") << "x 7" << true << true;
}

// Read when the dialog is made, written when it goes, also after Cancel.
void tst_fResize::settings() {
    QFETCH(QString, stored);
    const std::string file = m_fixture.Ini().toStdString();
    if (!stored.isEmpty()) {
        const QStringList v = stored.split(' ');
        mINI::WriteINI(file, "Options", "ResizeAspectRatio", v[0].toStdString());
        mINI::WriteINI(file, "Options", "ResizeResample", v[1].toStdString());
    }
    cTestHost host;
    host.Doc.DIB.Create(10, 10, 0);
    host.Doc.DIBbpp = 24;
    {
        // Lives in a block of its own, so it is destroyed, and has written its settings, before
        // the file is read back below.
        fResize dialog(host);
        QTEST(dialog.findChild<QCheckBox*>("chkAspectRatio")->isChecked(), "aspect");
        QTEST(dialog.findChild<QCheckBox*>("chkResample")->isChecked(), "resample");
        dialog.show();
        // Changes one box and leaves the other, so the file must show the new state and not just
        // what was loaded.
        dialog.findChild<QCheckBox*>("chkAspectRatio")->toggle();
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    }
    QFETCH(bool, aspect);
    QFETCH(bool, resample);
    // The aspect value is the opposite of the one loaded, because of the toggle. The empty default
    // matches neither "0" nor "1", so a missing entry fails.
    QCOMPARE(mINI::ReadINI(file, "Options", "ResizeAspectRatio", ""), aspect ? "0" : "1");
    QCOMPARE(mINI::ReadINI(file, "Options", "ResizeResample", ""), resample ? "1" : "0");
}

QTEST_MAIN(tst_fResize)
#include "tst_fResize.moc"
