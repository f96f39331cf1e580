// fMain's settings: the window's place, state and options read at start-up and written at
// shutdown (mSettings), in twips. A place that lies off every screen (a screen since
// unplugged) is moved onto the nearest one; everything else is applied as stored.
#include "app/fMain.h"

#include "app/mSettings.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr float kTwips = mSettings::kTwipsPerPixel;

int Pixels(float twips) {
    return static_cast<int>(std::nearbyint(twips / kTwips));
}

// The frame rectangle moved onto the screen nearest to it when it shows on none.
QRect OntoAScreen(QRect frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return frame;
    for (const QScreen* s : screens)
        if (s->availableGeometry().intersects(frame)) return frame;
    const QScreen* nearest = screens.front();
    qint64 best = -1;
    for (const QScreen* s : screens) {
        const QRect a = s->availableGeometry();
        const qint64 dx = std::max({0, a.left() - frame.right(), frame.left() - a.right()});
        const qint64 dy = std::max({0, a.top() - frame.bottom(), frame.top() - a.bottom()});
        if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = s;
    }
    const QRect a = nearest->availableGeometry();
    frame.setSize(frame.size().boundedTo(a.size()));
    frame.moveLeft(std::clamp(frame.left(), a.left(), a.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), a.top(), a.bottom() - frame.height() + 1));
    return frame;
}

} // namespace

void fMain::LoadMainSettings() {
    mSettings::cMain s;
    s.Width = float(width()) * kTwips;
    s.Height = float(height()) * kTwips;
    s.DialogPreview = m_dialogPreview;
    s.DialogFitMode = m_dialogFitMode;
    s.DialogJPEGquality = m_dialogJPEGquality;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize screen = primary ? primary->size() : QSize(1024, 768);
    mSettings::LoadMainSettings(s, float(screen.width()) * kTwips, float(screen.height()) * kTwips);
    const QRect frame =
        OntoAScreen(QRect(Pixels(s.Left), Pixels(s.Top), std::max(1, Pixels(s.Width)),
                          std::max(1, Pixels(s.Height))));
    resize(frame.size());
    move(frame.topLeft());
    m_lastPath = QString::fromStdString(s.LastPath);
    m_dialogPreview = s.DialogPreview;
    m_dialogFitMode = s.DialogFitMode;
    m_dialogJPEGquality = s.DialogJPEGquality;
    if (s.WindowState == 1) setWindowState(Qt::WindowMinimized);
    if (s.WindowState == 2) setWindowState(Qt::WindowMaximized);
}

void fMain::SaveMainSettings() {
    mSettings::cMain s;
    s.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    s.Left = float(pos().x()) * kTwips;
    s.Top = float(pos().y()) * kTwips;
    s.Width = float(width()) * kTwips;
    s.Height = float(height()) * kTwips;
    s.LastPath = m_lastPath.toStdString();
    s.DialogPreview = m_dialogPreview;
    s.DialogFitMode = m_dialogFitMode;
    s.DialogJPEGquality = m_dialogJPEGquality;
    mSettings::SaveMainSettings(s);
}
