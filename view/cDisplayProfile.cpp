/*
 * Holds a copy of the ICC profile that the X root window carries for the followed window's screen.
 * Construction, Follow, a show or new native window, a move to another screen and a change of the
 * root property all end in Read, which compares what it fetched with m_bytes before raising
 * Changed. Read also sets m_atom, the property nativeEventFilter looks for; a zero m_root means no
 * X and no filter installed.
 */
#include "view/cDisplayProfile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The root window of the X screen the application was started on.
xcb_window_t Root(xcb_connection_t* c) {
    char* host = nullptr;
    int display = 0, number = 0;
    // A null name makes xcb parse DISPLAY; if that fails, screen 0 is used.
    if (!xcb_parse_display(nullptr, &host, &display, &number)) number = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Number 1 with two screens takes one step to the second root; a number past the last screen
    // runs rem down to 0, and the result is 0.
    for (; it.rem > 0 && number > 0; --number) xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : 0;
}

} // namespace

cDisplayProfile::cDisplayProfile(QObject* parent) : QObject(parent) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    m_root = Root(c);
    if (!m_root) return;
    // Our own interest in the root's properties, beside what Qt asked for.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_root), nullptr);
    // Setting the mask replaces this client's whole selection on the root, so the bits already set
    // are carried over; without them Qt would lose its root events.
    const std::uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    qApp->installNativeEventFilter(this);
    Read();
}

cDisplayProfile::~cDisplayProfile() {
    if (m_root && qApp) qApp->removeNativeEventFilter(this);
}

QByteArray cDisplayProfile::PropertyName(const QScreen* Screen) {
    // The index is -1 for a null or unlisted screen, which then gets the first screen's name;
    // index 2 gives _ICC_PROFILE_2.
    const qsizetype n = QGuiApplication::screens().indexOf(const_cast<QScreen*>(Screen));
    return n <= 0 ? QByteArrayLiteral("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(n);
}

void cDisplayProfile::Follow(QWidget* Window) {
    if (m_window) m_window->removeEventFilter(this);
    m_window = Window;
    if (Window) Window->installEventFilter(this);
    Watch();
}

bool cDisplayProfile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange))
        Watch();
    return false;
}

// The window's screen from now on (its native window exists once it was shown).
void cDisplayProfile::Watch() {
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    // Watch runs again at each show, so the connection must be unique or one move would call Read
    // several times.
    if (handle)
        connect(handle, &QWindow::screenChanged, this, &cDisplayProfile::Read,
                Qt::UniqueConnection);
    Read();
}

bool cDisplayProfile::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->window == m_root && m_atom && p->atom == m_atom) Read();
    }
    return false;
}

void cDisplayProfile::Read() {
    std::vector<std::uint8_t> bytes;
    if (xcb_connection_t* c = Connection(); c && m_root) {
        const QScreen* screen =
            m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        const QByteArray name = PropertyName(screen);
        // With only_if_exists 0 the atom is created even before a profile is published, so a later
        // notify can match it.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
        m_atom = atom ? atom->atom : 0;
        std::free(atom);
        xcb_get_property_reply_t* reply =
            m_atom ? xcb_get_property_reply(
                         c, xcb_get_property(c, 0, m_root, m_atom, XCB_ATOM_ANY, 0, kMaxBytes / 4),
                         nullptr)
                   : nullptr;
        // The request counts in 4-byte units, hence kMaxBytes / 4; a non-zero bytes_after means
        // the property was longer than that.
        if (reply && reply->format == 8 && reply->bytes_after == 0) {
            const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
            bytes.assign(data, data + xcb_get_property_value_length(reply));
        }
        std::free(reply);
    }
    // A failure above leaves bytes empty, so a profile that vanished also counts as a change.
    if (bytes == m_bytes) return;
    m_bytes.swap(bytes);
    emit Changed();
}
