// The real pixmoor program under a real Wayland compositor: weston's headless backend, with
// its own socket in a private XDG_RUNTIME_DIR, and a seat from weston_seat.c (the backend
// has none, and without one there is no keyboard and no clipboard). Started with no platform
// named, pixmoor connects to the compositor by itself; it shows the sample, copies it for
// another program (wl-paste) to read, walks to the next picture with Page Down, pastes what
// another program (wl-copy) offers, opens a file dragged from another program (this one, as a
// Wayland client: --drag), keeps the places stored by an X11 session, and File > Exit ends it
// cleanly. This program itself runs offscreen and drives both from outside. Skipped, with the
// reason, only when weston cannot start.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// evdev key codes.
// The drag source's colour, found on the screen.
const QColor kSource(255, 0, 255);

constexpr int kEscape = 1, kCtrl = 29, kAlt = 56, kC = 46, kV = 47, kF = 33, kX = 45,
              kPageDown = 109;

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

// The same colours, whatever colour space either file names.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), std::size_t(x.width()) * 4))
            return false;
    return true;
}

// The top-left corner of the picture on the screen, or (-1, -1).
QPoint Find(const QImage& screen, const QImage& picture) {
    for (int y = 0; y + picture.height() <= screen.height(); ++y)
        for (int x = 0; x + picture.width() <= screen.width(); ++x) {
            if (screen.pixel(x, y) != picture.pixel(0, 0)) continue;
            bool all = true;
            for (int py = 0; py < picture.height() && all; ++py)
                for (int px = 0; px < picture.width() && all; ++px)
                    all = screen.pixel(x + px, y + py) == picture.pixel(px, py);
            if (all) return {x, y};
        }
    return {-1, -1};
}

// Tries until Try succeeds, for at most 20 seconds.
template <typename F> bool Eventually(F Try) {
    const QDeadlineTimer deadline(20000);
    while (!Try()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(50);
    }
    return true;
}

// A headless weston of this test's own, and what its clients need to reach it.
class cWeston {
  public:
    ~cWeston() {
        if (m_weston.state() != QProcess::NotRunning) {
            m_weston.terminate();
            if (!m_weston.waitForFinished(10000)) m_weston.kill();
        }
    }

    // Empty when weston runs; else why not.
    QString Start() {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty()) return QStringLiteral("weston is not installed");
        if (!*PIXMOOR_WESTON_SEAT) return QStringLiteral("no seat module (libweston-10-dev)");
        if (!m_runtime.isValid()) return QStringLiteral("no temporary folder");
        if (mkfifo(QFile::encodeName(Seat()).constData(), 0600) != 0)
            return QStringLiteral("no FIFO for the seat");
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("PIXMOOR_WESTON_SEAT"), Seat());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_weston.setProcessEnvironment(env);
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                QStringLiteral("--use-pixman"), QStringLiteral("--no-config"),
                                QStringLiteral("--socket=") + kSocket,
                                QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                                QStringLiteral("--idle-time=0"), QStringLiteral("--debug"),
                                QStringLiteral("--modules=" PIXMOOR_WESTON_SEAT)});
        if (!m_weston.waitForStarted()) return QStringLiteral("weston does not start");
        // Up once its socket is there and a client sees the seat.
        const QString socket = m_runtime.filePath(kSocket);
        for (int i = 0; i < 400 && m_weston.state() == QProcess::Running; ++i) {
            if (QFile::exists(socket) && Run(QStringLiteral("wl-paste"), {"--list-types"}) != 255) {
                Write(kRest);
                return {};
            }
            m_weston.waitForFinished(50);
        }
        return QStringLiteral("weston does not come up: ") +
               QString::fromLocal8Bit(m_weston.readAll()).right(2000);
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    // The keys pressed together, then released in turn.
    void Chord(std::initializer_list<int> keys) {
        QByteArray lines;
        for (int k : keys) lines += "key " + QByteArray::number(k) + " 1\n";
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
            lines += "key " + QByteArray::number(*k) + " 0\n";
        Write(lines);
    }

    // A right click at a place of the desktop; the pointer then rests on the panel at its
    // top, out of the screenshots' way.
    void Click(QPoint at) {
        Write("move " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) +
              "\nbutton 273 1\nbutton 273 0\n" + kRest);
    }

    // The pointer to a place, with the left button pressed or released there.
    void Pointer(QPoint at, bool Down) {
        Write("move " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) +
              "\nbutton 272 " + (Down ? "1" : "0") + '\n');
    }
    void MovePointer(QPoint at) {
        Write("move " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + '\n');
    }

    // What the clipboard holds as PNG, read by another program; null when nothing.
    QImage Clipboard() {
        QProcess paste;
        paste.setProcessEnvironment(Environment());
        paste.start(QStringLiteral("wl-paste"), {"--no-newline", "--type", "image/png"});
        if (!paste.waitForFinished(5000)) {
            paste.kill();
            paste.waitForFinished();
            return {};
        }
        return QImage::fromData(paste.readAllStandardOutput(), "PNG");
    }

    // The desktop as weston's screenshooter saw it.
    QImage Screenshot() {
        QDir shots(m_runtime.filePath(QStringLiteral("shots")));
        shots.removeRecursively();
        if (!shots.mkpath(QStringLiteral("."))) return {};
        QProcess shooter;
        shooter.setProcessEnvironment(Environment());
        shooter.setWorkingDirectory(shots.path());
        shooter.start(QStringLiteral("weston-screenshooter"), QStringList());
        if (!shooter.waitForFinished(20000)) return {};
        const QStringList files = shots.entryList({QStringLiteral("*.png")});
        if (files.isEmpty()) return {};
        const QImage shot(shots.filePath(files.first()));
        // A user looks at the window through PIXMOOR_SHOT when it names a file.
        const QString keep = qEnvironmentVariable("PIXMOOR_SHOT");
        if (!keep.isEmpty()) shot.save(keep);
        return shot.convertToFormat(QImage::Format_RGB32);
    }

    // The exit code of a program run with this compositor (255 when it did not finish).
    int Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(program, args);
        if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit) return p.exitCode();
        p.kill();
        p.waitForFinished();
        return 255;
    }

  private:
    static constexpr const char* kSocket = "wayland-pixmoor-test";
    static constexpr const char* kRest = "move 512 16\n";
    void Write(const QByteArray& lines) {
        QFile fifo(Seat());
        QVERIFY(fifo.open(QIODevice::WriteOnly));
        QCOMPARE(fifo.write(lines), lines.size());
    }
    QString Seat() const { return m_runtime.filePath(QStringLiteral("seat")); }

    QTemporaryDir m_runtime; // 0700, this test's only
    QProcess m_weston;
};

// --drag FILE: a window of this program's own under the compositor, all magenta, whose press
// drags FILE as a link to a local file, as a file manager does. It says "dragging" once the
// drag has begun and "accepted" once a window under the pointer takes it.
class cDragSource : public QWidget {
  public:
    explicit cDragSource(const QString& file) : m_file(file) { resize(160, 120); }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kSource); }
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        QDrag drag(this);
        drag.setMimeData(data);
        connect(&drag, &QDrag::actionChanged, this, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction) Say("accepted");
        });
        Say("dragging");
        drag.exec(Qt::CopyAction);
    }

  private:
    static void Say(const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }
    QString m_file;
};

int DragSource(int argc, char** argv) {
    QApplication app(argc, argv);
    cDragSource source(QString::fromLocal8Bit(argv[2]));
    source.show();
    return app.exec();
}

} // namespace

class tst_pixmoorOnWayland : public QObject {
    Q_OBJECT

  private slots:
    void ShowsCopiesWalksPastesAndExits();
};

void tst_pixmoorOnWayland::ShowsCopiesWalksPastesAndExits() {
    cWeston weston;
    if (const QString why = weston.Start(); !why.isEmpty())
        QSKIP(qPrintable(QStringLiteral("weston cannot start: ") + why));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The sample, and the next picture of its folder; the pixels the window must have from
    // the sample are what pixmoor-cli decodes.
    const QString sample = dir.filePath("a-sample.jpg");
    QVERIFY(QFile::copy(QStringLiteral(PIXMOOR_SOURCE_DIR "/resources/sample.jpg"), sample));
    const QString expected = dir.filePath("expected.png");
    QCOMPARE(QProcess::execute(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor-cli"),
                               {sample, "-o", expected}),
             0);
    const QImage samplePixels(expected);
    QVERIFY(QFile::remove(expected));
    const QImage next = Quadrants(160, 100);
    QVERIFY(next.save(dir.filePath("b-next.png")));
    const QImage offered = Quadrants(90, 70).mirrored(true, false);
    QTemporaryDir elsewhere; // not in the walked folder
    QVERIFY(elsewhere.isValid());
    const QString offeredFile = elsewhere.filePath("offered.png");
    QVERIFY(offered.save(offeredFile));
    // Places stored by an X11 session, and a size.
    const QString ini = dir.filePath("Pixmoor.ini");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Forms]\nMainWidth=9000\nMainHeight=7500\nMainTop=1515\nMainLeft=3030\n");
    }

    // Its undo snapshots in a folder of the test's own (not the walked one), gone with it.
    QTemporaryDir snapshots;
    QVERIFY(snapshots.isValid());
    QProcess pixmoor;
    QProcessEnvironment env = weston.Environment();
    env.insert("PIXMOOR_INI", ini);
    env.insert("tmp", snapshots.path());
    pixmoor.setProcessEnvironment(env);
    pixmoor.setProcessChannelMode(QProcess::MergedChannels);
    pixmoor.start(QStringLiteral(PIXMOOR_BINARY_DIR "/bin/pixmoor"), {sample});
    QVERIFY(pixmoor.waitForStarted());

    // The window shows the middle of the sample one to one (the view opens centred), neither
    // white nor washed out by the compositor's blending.
    const QImage middle = samplePixels.copy(
        QRect(samplePixels.width() / 2 - 16, samplePixels.height() / 2 - 16, 32, 32));
    QPoint at;
    QVERIFY(Eventually([&] { return (at = Find(weston.Screenshot(), middle)).x() >= 0; }));
    // Every program that reads or offers the clipboard takes the keyboard for a moment (the
    // only way to the clipboard without a clipboard manager). weston then hands the keyboard
    // back without making the window active again, and Qt gives an inactive window's keys to
    // no widget: a right click in the middle of the canvas (which does nothing there without a
    // crop frame) makes it active again before each key. A key can still be lost on the way, so
    // each step is one that may be repeated, and is until its effect shows.
    const auto press = [&](std::initializer_list<int> keys) {
        weston.Click(at + QPoint(16, 16));
        weston.Chord(keys);
    };

    // Edit > Copy: another program reads the picture.
    QVERIFY(Eventually([&] {
        press({kCtrl, kC});
        return SamePixels(weston.Clipboard(), samplePixels);
    }));

    // Page Down: the next picture of the folder (the last: a second Page Down does nothing).
    // It is shown before a copy is asked for: a key that waits while the picture loads would
    // find the window no longer active once a reader took the keyboard.
    QVERIFY(Eventually([&] {
        press({kPageDown});
        return Find(weston.Screenshot(), next).x() >= 0;
    }));
    QVERIFY(Eventually([&] {
        press({kCtrl, kC});
        return SamePixels(weston.Clipboard(), next);
    }));

    // Edit > Paste of what another program offers.
    QProcess copy;
    copy.setProcessEnvironment(weston.Environment());
    copy.setStandardInputFile(offeredFile);
    copy.start(QStringLiteral("wl-copy"), {"--foreground", "--type", "image/png"});
    QVERIFY(copy.waitForStarted());
    QVERIFY(Eventually([&] { return SamePixels(weston.Clipboard(), offered); }));
    QVERIFY(Eventually([&] {
        press({kCtrl, kV});
        return Find(weston.Screenshot(), offered).x() >= 0;
    }));
    copy.kill();
    copy.waitForFinished();

    // A file dragged from another program and dropped on the window opens. The source window
    // goes where the compositor puts it, which may hide the picture: it is started again
    // until both show.
    const QImage dropped = Quadrants(120, 80).mirrored(false, true);
    const QString droppedFile = elsewhere.filePath("dropped.png");
    QVERIFY(dropped.save(droppedFile));
    QProcess source;
    source.setProcessEnvironment(weston.Environment());
    const QImage magenta = [] {
        QImage block(24, 24, QImage::Format_RGB32);
        block.fill(kSource);
        return block;
    }();
    QPoint from, target;
    QVERIFY(Eventually([&] {
        if (source.state() == QProcess::NotRunning)
            source.start(QCoreApplication::applicationFilePath(), {"--drag", droppedFile});
        const QImage screen = weston.Screenshot();
        from = Find(screen, magenta);
        target = Find(screen, offered);
        if (from.x() >= 0 && target.x() >= 0) return true;
        if (from.x() >= 0) {
            source.kill();
            source.waitForFinished();
        }
        return false;
    }));
    weston.Pointer(from + QPoint(12, 12), true);
    QVERIFY(Eventually([&] { return source.readLine().startsWith("dragging"); }));
    // Moved over the window until it takes the drag, then let go.
    QVERIFY(Eventually([&] {
        weston.MovePointer(target + QPoint(30, 30));
        weston.MovePointer(target + QPoint(31, 30));
        return source.readAll().contains("accepted");
    }));
    weston.Pointer(target + QPoint(31, 30), false);
    weston.MovePointer(QPoint(512, 16));
    QVERIFY(Eventually([&] { return Find(weston.Screenshot(), dropped).x() >= 0; }));
    source.kill();
    source.waitForFinished();

    // File > Exit through the keyboard (Escape first, for a menu left open by a lost key); a
    // paste asks nothing.
    QVERIFY(Eventually([&] {
        press({kEscape});
        press({kAlt, kF});
        weston.Chord({kX});
        pixmoor.waitForFinished(500);
        return pixmoor.state() == QProcess::NotRunning;
    }));
    QCOMPARE(pixmoor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(pixmoor.exitCode(), 0);
    // What Wayland does not allow is passed over quietly.
    const QByteArray said = pixmoor.readAll();
    QVERIFY2(said.isEmpty(), said.constData());

    // The size was the window's, the place was the compositor's: the stored one is kept.
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    QVERIFY2(stored.contains("MainTop=1515") && stored.contains("MainLeft=3030"), stored);
    QVERIFY2(stored.contains("MainWidth=9000"), stored);
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--drag") == 0) return DragSource(argc, argv);
    QApplication app(argc, argv);
    tst_pixmoorOnWayland test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pixmoorOnWayland.moc"
