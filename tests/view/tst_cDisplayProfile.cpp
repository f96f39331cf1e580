// The display's profile as the desktop publishes it on the X root window, set here with the
// X library from a connection of the test's own, as a colour daemon would. CTest runs it
// offscreen (no X: no profile) and under Xvfb, where the property is set, changed,
// replaced by something that is no profile, and removed.
#include "tests/mIccProfiles.h"
#include "view/cDisplayProfile.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>

namespace {

// The test's own X connection, which sets and removes the root's properties.
class cDaemon {
  public:
    cDaemon() : m_display(XOpenDisplay(nullptr)) {}
    ~cDaemon() {
        if (m_display) XCloseDisplay(m_display);
    }
    bool Open() const { return m_display != nullptr; }
    void Set(const char* name, const std::vector<std::uint8_t>& bytes, int format = 8) {
        const int units = format == 8 ? int(bytes.size()) : int(bytes.size()) / (format / 8);
        XChangeProperty(m_display, DefaultRootWindow(m_display), Intern(name), XA_CARDINAL, format,
                        PropModeReplace, bytes.data(), units);
        XSync(m_display, False);
    }
    void Remove(const char* name) {
        XDeleteProperty(m_display, DefaultRootWindow(m_display), Intern(name));
        XSync(m_display, False);
    }

  private:
    ::Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
    Display* m_display;
};

} // namespace

class tst_cDisplayProfile : public QObject {
    Q_OBJECT

  private slots:
    void noneWithoutX() {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) QSKIP("an X server is there");
        cDisplayProfile display;
        QWidget window;
        display.Follow(&window);
        window.show();
        QVERIFY(display.Bytes().empty());
    }

    void propertyNames() {
        QCOMPARE(cDisplayProfile::PropertyName(QGuiApplication::primaryScreen()),
                 QByteArray("_ICC_PROFILE"));
        QCOMPARE(cDisplayProfile::PropertyName(nullptr), QByteArray("_ICC_PROFILE"));
    }

    void followsTheRootWindow() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs X");
        cDaemon daemon;
        QVERIFY(daemon.Open());
        const std::vector<std::uint8_t> p3 = mIccProfiles::DisplayP3(),
                                        adobe = mIccProfiles::AdobeRgb();
        // Set before the program looks: read at once.
        daemon.Set("_ICC_PROFILE", p3);
        auto display = std::make_unique<cDisplayProfile>();
        QWidget window;
        display->Follow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(display->Bytes(), p3);

        QSignalSpy changed(display.get(), &cDisplayProfile::Changed);
        daemon.Set("_ICC_PROFILE", adobe);
        QTRY_COMPARE(display->Bytes(), adobe);
        QCOMPARE(changed.count(), 1);
        // Another screen's property is not this one's.
        daemon.Set("_ICC_PROFILE_1", p3);
        daemon.Set("_ICC_PROFILE", adobe); // the same again: no change
        daemon.Set("_ICC_PROFILE", p3);
        QTRY_COMPARE(display->Bytes(), p3);
        QCOMPARE(changed.count(), 2);
        // 32-bit items are no profile.
        daemon.Set("_ICC_PROFILE", adobe, 32);
        QTRY_VERIFY(display->Bytes().empty());
        daemon.Set("_ICC_PROFILE", p3);
        QTRY_COMPARE(display->Bytes(), p3);
        daemon.Remove("_ICC_PROFILE");
        QTRY_VERIFY(display->Bytes().empty());
        QCOMPARE(changed.count(), 5);
    }
};

QTEST_MAIN(tst_cDisplayProfile)
#include "tst_cDisplayProfile.moc"
