// The thumbnail strip on a folder of 2,000 photos: only the cells near the view are made,
// the picture shown is brought into view, scrolling asks for the new cells, a click names
// its file. The files are links to one small JPEG; the cache is the test's own.
#include "io/mGDIpEx.h"
#include "view/ucThumbStrip.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

class tst_ucThumbStrip : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void AFolderOfThousandsMakesOnlyWhatIsSeen();

  private:
    QTemporaryDir m_dir;
    std::vector<std::string> m_files;
};

void tst_ucThumbStrip::initTestCase() {
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath("cache")));
    cDIB dib;
    QVERIFY(dib.Create(48, 32, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) dib.Row(y)[x] = 0x3060C0;
    std::string error;
    const std::string first = m_dir.filePath("IMG_0000.jpg").toStdString();
    QVERIFY(
        mGDIpEx::SaveDIBGDIp(dib, first, mGDIpEx::kJPEG, 90, 24, 6, nullptr, nullptr, 24, error));
    m_files.push_back(first);
    for (int i = 1; i < 2000; ++i) {
        const std::string path = m_dir.filePath(QString::asprintf("IMG_%04d.jpg", i)).toStdString();
        std::filesystem::create_hard_link(first, path);
        m_files.push_back(path);
    }
}

void tst_ucThumbStrip::AFolderOfThousandsMakesOnlyWhatIsSeen() {
    ucThumbStrip strip;
    strip.resize(900, strip.StripHeight());
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    strip.SetFiles(m_files, m_files[1500]);
    QCOMPARE(strip.CurrentIndex(), 1500);
    const QRect current = strip.CellRect(1500);
    QVERIFY(current.left() >= 0 && current.right() < strip.width()); // brought into view
    QTRY_VERIFY(strip.HasThumbnail(m_files[1500]));
    QTRY_VERIFY(strip.HasThumbnail(m_files[1502]));
    QVERIFY(strip.ThumbnailCount() < 60); // never the whole folder
    QVERIFY(!strip.HasThumbnail(m_files[0]));

    // Scrolled to the end: the last cells come, the earlier ones stay kept.
    auto* bar = strip.findChild<QScrollBar*>();
    QVERIFY(bar);
    bar->setValue(bar->maximum());
    QTRY_VERIFY(strip.HasThumbnail(m_files.back()));
    QVERIFY(strip.HasThumbnail(m_files[1500]));
    QVERIFY(strip.ThumbnailCount() < 120);

    QSignalSpy chosen(&strip, &ucThumbStrip::Chosen);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.CellRect(1998).center());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), QString::fromStdString(m_files[1998]));
    // Between cells and under them: nothing.
    QTest::mouseClick(&strip, Qt::LeftButton, {},
                      QPoint(strip.CellRect(1998).right() + 2, strip.CellRect(1998).center().y()));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(10, strip.height() - 2));
    QCOMPARE(chosen.count(), 1);
}

QTEST_MAIN(tst_ucThumbStrip)
#include "tst_ucThumbStrip.moc"
