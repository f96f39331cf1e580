// cDisplayProfile: the ICC profile of the screen a window is on, as the desktop publishes it.
//
// On X the colour daemons put each monitor's profile on the root window: `_ICC_PROFILE` for
// the first screen, `_ICC_PROFILE_1`, `_ICC_PROFILE_2`, ... for the others (screens in the
// order the application lists them). The profile is read again when that property changes
// (PropertyNotify on the root) and when the window moves to another screen; Changed is
// raised when the bytes differ. Without X (Wayland, offscreen) there is none: the screen is
// taken as sRGB. A property that is not a byte string, or larger than kMaxBytes, counts as
// none; whether lcms2 can read it is the colour transform's question.
//
//   cDisplayProfile display;
//   display.Follow(mainWindow);
//   connect(&display, &cDisplayProfile::Changed, ...);  // display.Bytes()
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <vector>

class QScreen;
class QWidget;

class cDisplayProfile : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    static constexpr std::uint32_t kMaxBytes = 16u << 20;

    explicit cDisplayProfile(QObject* parent = nullptr);
    ~cDisplayProfile() override;

    // Follows Window's screen (from when it has one) and reads its profile.
    void Follow(QWidget* Window);
    // The profile's bytes; empty for none (sRGB).
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // The property that holds the profile of Screen (X only).
    static QByteArray PropertyName(const QScreen* Screen);

  signals:
    void Changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void Watch();
    void Read();

    QPointer<QWidget> m_window;
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_root = 0, m_atom = 0; // X ids; 0 without X
};
