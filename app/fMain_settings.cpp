// fMain's settings: the window's place, state and options read at start-up and written at
// shutdown (mSettings), in twips. A place that lies off every screen (a screen since
// unplugged) is moved onto the nearest one; everything else is applied as stored.
#include "app/fMain.h"

#include "app/mRecentFiles.h"
#include "app/mSettings.h"
#include "view/mPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr float kTwips = mSettings::kTwipsPerPixel;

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
    mSettings::LoadBrowsingSettings(m_browsing);
    m_browsing.Recent = mRecentFiles::Cleaned(m_browsing.Recent);
    const QRect frame = mPlacement::FrameFromTwips(s.Left, s.Top, s.Width, s.Height);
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
    LeaveFullScreen(); // the window's own place, not the screen's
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
    mSettings::SaveBrowsingSettings(m_browsing);
}
