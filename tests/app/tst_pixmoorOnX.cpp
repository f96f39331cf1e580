// The real pixmoor program on a real X server (CTest runs this under xvfb-run; offscreen it
// has no screen to look at and skips): started with a file, its window shows the picture at
// 1:1, Copy and Paste go through the X clipboard to and from another program (this one),
// and File > Exit ends it cleanly. --version needs no screen.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four quadrants: red, green / blue, white.
QImage Quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            image.setPixel(x, y,
                           !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                   : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255)));
        }
    return image;
}

// The top-left corner of the picture on the screen, or (-1, -1).
QPoint Find(const QImage& screen, const QImage& picture) {
    for (int y = 0; y + picture.height() <= screen.height(); ++y)
        for (int x = 0; x + picture.width() <= screen.width(); ++x) {
            if (screen.pixel(x, y) != picture.pixel(0, 0)) continue;
            bool all = true;
            for (int py = 0; py < picture.height() && all; py += 7)
                for (int px = 0; px < picture.width() && all; px += 7)
                    all = screen.pixel(x + px, y + py) == picture.pixel(px, py);
            if (all) return {x, y};
        }
    return {-1, -1};
}

int Xdotool(const QStringList& args) {
    return QProcess::execute(QStringLiteral("xdotool"), args);
}

QImage ScreenShot() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

bool SamePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_pixmoorOnX : public QObject {
    Q_OBJECT

  private slots:
    void VersionNamesTheLicence();
    void ShowsThePictureCopiesPastesAndExits();
};

void tst_pixmoorOnX::VersionNamesTheLicence() {
    QProcess pixmoor;
    pixmoor.start(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor"), {"--version"});
    QVERIFY(pixmoor.waitForFinished(20000));
    QCOMPARE(pixmoor.exitCode(), 0);
    const QString out = QString::fromUtf8(pixmoor.readAllStandardOutput());
    QVERIFY2(out.startsWith("pixmoor 1.0\n") && out.contains("GPL-3.0-or-later"), qPrintable(out));
}

void tst_pixmoorOnX::ShowsThePictureCopiesPastesAndExits() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QImage picture = Quadrants(160, 100);
    const QString file = dir.filePath("quadrants.png");
    QVERIFY(picture.save(file));

    QProcess pixmoor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PIXMOOR_INI", dir.filePath("Pixmoor.ini"));
    env.remove("QT_QPA_PLATFORM");
    pixmoor.setProcessEnvironment(env);
    pixmoor.start(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor"), {file});
    QVERIFY(pixmoor.waitForStarted());

    QImage shot;
    QPoint at(-1, -1);
    QTRY_VERIFY_WITH_TIMEOUT((shot = ScreenShot(), (at = Find(shot, picture)).x() >= 0), 20000);
    // Every pixel of the picture, and its edges: nothing of it is cut or shifted.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(shot.pixel(at.x() + x, at.y() + y), picture.pixel(x, y));

    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Pixmoor$"});
    QVERIFY(search.waitForFinished(20000));
    const QString window =
        QString::fromLatin1(search.readAllStandardOutput()).split('\n').first().trimmed();
    QVERIFY(!window.isEmpty());
    QCOMPARE(Xdotool({"windowfocus", "--sync", window}), 0);

    // Edit > Copy: this program reads the picture from the clipboard pixmoor owns.
    QClipboard* clipboard = QGuiApplication::clipboard();
    QCOMPARE(Xdotool({"key", "ctrl+c"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(SamePixels(clipboard->image(), picture), 20000);

    // Edit > Paste of a picture this program owns: it becomes pixmoor's document.
    QImage pasted = picture.mirrored(true, false).scaled(120, 90);
    pasted.setPixel(0, 0, qRgb(1, 2, 3));
    clipboard->setImage(pasted);
    QCOMPARE(Xdotool({"key", "ctrl+v"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT((shot = ScreenShot(), Find(shot, pasted).x() >= 0), 20000);

    // File > Exit through the keyboard, as a user quits; a paste asks nothing.
    QCOMPARE(Xdotool({"key", "alt+f"}), 0);
    QCOMPARE(Xdotool({"key", "x"}), 0);
    QVERIFY(pixmoor.waitForFinished(20000));
    QCOMPARE(pixmoor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(pixmoor.exitCode(), 0);
}

QTEST_MAIN(tst_pixmoorOnX)
#include "tst_pixmoorOnX.moc"
