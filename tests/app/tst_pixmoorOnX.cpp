// The real pixmoor program on a real X server (CTest runs this on an Xvfb of its own; offscreen
// it has no screen to look at and skips): started with a file, its window shows the picture at
// 1:1, Copy and Paste go through the X clipboard to and from another program (this one),
// and File > Exit ends it cleanly. --version needs no screen. At QT_SCALE_FACTOR=2 under a root
// window that says the screen is sRGB, a picture tagged Display P3 shows converted, one
// picture pixel per screen pixel, and the window comes back at the size it had. In fit mode a
// picture of fine detail shows as its area average, not as the moire of point sampling.
#include "app/mDocumentFile.h"
#include "tests/image/mAreaReference.h"
#include "tests/mIccProfiles.h"
#include "view/mDrawDIB.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstring>

namespace {

// Four quadrants: red, green / blue, white (or the four colours given).
QImage Quadrants(int w, int h,
                 const QRgb (&c)[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                       qRgb(255, 255, 255)}) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, c[(y >= h / 2) * 2 + (x >= w / 2)]);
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

// The root window's _ICC_PROFILE, as a colour daemon sets it.
void SetRootProfile(const std::vector<std::uint8_t>& icc) {
    Display* d = XOpenDisplay(nullptr);
    QVERIFY(d);
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_ICC_PROFILE", False), XA_CARDINAL, 8,
                    PropModeReplace, icc.data(), int(icc.size()));
    XSync(d, False);
    XCloseDisplay(d);
}

// The window's place on the screen, from xdotool.
QRect WindowRect(const QString& window) {
    QProcess p;
    p.start("xdotool", {"getwindowgeometry", "--shell", window});
    p.waitForFinished(20000);
    QRect r;
    for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("X=")) r.moveLeft(line.mid(2).toInt());
        if (line.startsWith("Y=")) r.moveTop(line.mid(2).toInt());
        if (line.startsWith("WIDTH=")) r.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT=")) r.setHeight(line.mid(7).toInt());
    }
    return r;
}
QSize WindowSize(const QString& window) {
    return WindowRect(window).size();
}

// A picture narrower than the canvas, fitted: the rectangle it covers on the screen, found
// from the point p inside it out to the workspace-coloured margins beside it; empty when
// there are none there.
QRect FittedPicture(const QImage& screen, QPoint p) {
    const QRgb margin = mDrawDIB::WorkspaceColor().rgb();
    const auto inside = [&](int x, int y) {
        return screen.rect().contains(x, y) && screen.pixel(x, y) != margin;
    };
    const auto isMargin = [&](int x, int y) {
        return screen.rect().contains(x, y) && screen.pixel(x, y) == margin;
    };
    int left = p.x(), right = p.x();
    while (inside(left - 1, p.y())) --left;
    while (inside(right + 1, p.y())) ++right;
    if (!isMargin(left - 1, p.y()) || !isMargin(right + 1, p.y())) return {};
    int top = p.y(), bottom = p.y();
    while (isMargin(left - 2, top - 1)) --top;
    while (isMargin(left - 2, bottom + 1)) ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QString FindWindow() {
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Pixmoor( - .+)?$"});
    search.waitForFinished(20000);
    return QString::fromLatin1(search.readAllStandardOutput()).split('\n').first().trimmed();
}

// The window's environment on this X server: its settings and its undo snapshots in Dir, so a
// window the test ends (or that outlives a failed check) leaves nothing elsewhere.
QProcessEnvironment WindowEnvironment(const QTemporaryDir& Dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PIXMOOR_INI", Dir.filePath("Pixmoor.ini"));
    env.insert("tmp", Dir.path());
    env.remove("QT_QPA_PLATFORM");
    return env;
}

} // namespace

class tst_pixmoorOnX : public QObject {
    Q_OBJECT

  private slots:
    void VersionNamesTheLicence();
    void ShowsThePictureCopiesPastesAndExits();
    void ShowsAP3PictureConvertedOnePixelPerPixelAtScaleTwo();
    void CatchesTheStopSignals();
    void FitModeShowsTheAreaAverage();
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
    pixmoor.setProcessEnvironment(WindowEnvironment(dir));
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
    search.start("xdotool",
                 {"search", "--sync", "--onlyvisible", "--name", "^Pixmoor - quadrants.png$"});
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

void tst_pixmoorOnX::ShowsAP3PictureConvertedOnePixelPerPixelAtScaleTwo() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::vector<std::uint8_t> p3 = mIccProfiles::DisplayP3(), srgb = mIccProfiles::Srgb();
    SetRootProfile(srgb);
    // The quadrants tagged P3, and what an sRGB screen should show of them.
    const QImage stored = Quadrants(
        160, 100, {qRgb(200, 80, 60), qRgb(60, 180, 90), qRgb(70, 90, 200), qRgb(230, 230, 230)});
    QImage shown = stored;
    cDocument doc;
    QVERIFY(mDrawDIB::FromQImage(doc.DIB, stored));
    doc.DIBbpp = 24;
    doc.Metadata.Icc = p3;
    const QString file = dir.filePath("p3.png");
    std::string error;
    QVERIFY(mDocumentFile::Save(doc, file.toStdString(), 90, error));
    const auto t = cIccTransform::For(p3, srgb);
    QVERIFY(!t->IsIdentity());
    for (int y = 0; y < shown.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(shown.scanLine(y));
        t->Convert(row, row, shown.width());
    }
    QVERIFY(shown.pixel(0, 0) != stored.pixel(0, 0));

    QProcessEnvironment env = WindowEnvironment(dir);
    env.insert("QT_SCALE_FACTOR", "2");
    QSize first;
    for (int run = 0; run < 2; ++run) {
        QProcess pixmoor;
        pixmoor.setProcessEnvironment(env);
        pixmoor.start(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor"), {file});
        QVERIFY(pixmoor.waitForStarted());
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = ScreenShot(), Find(shot, shown).x() >= 0), 20000);
        const QPoint at = Find(shot, shown);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(shot.pixel(at.x() + x, at.y() + y), shown.pixel(x, y));
        if (!qEnvironmentVariableIsEmpty("PIXMOOR_SCREENSHOT"))
            shot.save(qEnvironmentVariable("PIXMOOR_SCREENSHOT"));
        const QString window = FindWindow();
        QVERIFY(!window.isEmpty());
        if (run == 0)
            first = WindowSize(window);
        else
            QCOMPARE(WindowSize(window), first);
        QCOMPARE(Xdotool({"windowfocus", "--sync", window}), 0);
        QCOMPARE(Xdotool({"key", "alt+f"}), 0);
        QCOMPARE(Xdotool({"key", "x"}), 0);
        QVERIFY(pixmoor.waitForFinished(20000));
        QCOMPARE(pixmoor.exitCode(), 0);
    }
}

// SIGTERM, SIGINT and SIGHUP (a logout) are caught as pixmoor-cli catches them, so a save they
// interrupt leaves no temporary file; the process still ends by the signal. (Offscreen: no X
// server needed.)
void tst_pixmoorOnX::CatchesTheStopSignals() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("quadrants.png");
    QVERIFY(Quadrants(16, 10).save(file));
    QProcess pixmoor;
    QProcessEnvironment env = WindowEnvironment(dir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    pixmoor.setProcessEnvironment(env);
    pixmoor.start(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor"), {file});
    QVERIFY(pixmoor.waitForStarted());
    // Up and running once the picture's first snapshot is written.
    const QString snapshot = dir.filePath("b" + QString::number(pixmoor.processId()) + "000.dat");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(snapshot), 20000);
    QFile status(QStringLiteral("/proc/%1/status").arg(pixmoor.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    quint64 caught = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        QVERIFY2(caught & (quint64{1} << (sig - 1)), strsignal(sig));
    ::kill(pid_t(pixmoor.processId()), SIGTERM);
    QVERIFY(pixmoor.waitForFinished(20000));
    QCOMPARE(pixmoor.exitStatus(), QProcess::CrashExit);
}

// Zoom > Fit mode on a picture of fine detail: what the screen shows is the area average of the
// picture (to within rounding, against 30 dB and less for the nearest pixel).
void tst_pixmoorOnX::FitModeShowsTheAreaAverage() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    cDocument doc;
    mAreaReference::FineDetail(doc.DIB, 700, 1100);
    doc.DIBbpp = 24;
    const QString file = dir.filePath("fine.png");
    std::string error;
    QVERIFY(mDocumentFile::Save(doc, file.toStdString(), 90, error));
    // A clipboard this process owns would be asked for by pixmoor as it starts, while this
    // process waits for xdotool and can't answer.
    QGuiApplication::clipboard()->clear();

    QProcess pixmoor;
    pixmoor.setProcessEnvironment(
        WindowEnvironment(dir)); // no other window's snapshots offered back
    pixmoor.start(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor"), {file});
    QVERIFY(pixmoor.waitForStarted());
    const QString window = FindWindow();
    QVERIFY(!window.isEmpty());
    QCOMPARE(Xdotool({"windowfocus", "--sync", window}), 0);
    QCOMPARE(Xdotool({"key", "alt+z"}), 0);
    QCOMPARE(Xdotool({"key", "f"}), 0);
    const QPoint centre = WindowRect(window).center();
    QImage shot;
    QRect r;
    QTRY_VERIFY_WITH_TIMEOUT((shot = ScreenShot(), r = FittedPicture(shot, centre)).isValid(),
                             20000);
    if (!qEnvironmentVariableIsEmpty("PIXMOOR_SCREENSHOT"))
        shot.save(qEnvironmentVariable("PIXMOOR_SCREENSHOT"));
    const cAreaView view{0, 0, 700, 1100, r.width(), r.height()};
    std::vector<std::uint32_t> want, got, nearest;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            want.push_back(mAreaReference::Pixel(doc.DIB, view, x, y));
            got.push_back(shot.pixel(r.left() + x, r.top() + y) & 0xFFFFFF);
            nearest.push_back(mAreaReference::Cell(doc.DIB,
                                                   mMath::CentreSample(0, 700, r.width(), x),
                                                   mMath::CentreSample(0, 1100, r.height(), y)));
        }
    const double psnr = mAreaReference::Psnr(want, got);
    qInfo("fitted %d x %d: %.1f dB against the area average, nearest pixel %.1f dB", r.width(),
          r.height(), psnr, mAreaReference::Psnr(want, nearest));
    QVERIFY2(psnr >= 50,
             qPrintable(QString("%1 dB on %2 x %3").arg(psnr).arg(r.width()).arg(r.height())));
    QVERIFY(mAreaReference::Psnr(want, nearest) < 30);

    QCOMPARE(Xdotool({"key", "alt+f"}), 0);
    QCOMPARE(Xdotool({"key", "x"}), 0);
    QVERIFY(pixmoor.waitForFinished(20000));
    QCOMPARE(pixmoor.exitCode(), 0);
}

QTEST_MAIN(tst_pixmoorOnX)
#include "tst_pixmoorOnX.moc"
