// fMain's slideshow: full screen, one picture of the folder after another at the pace of
// cSlideshow, each opened as Page Down opens it (the preloader has it ready: the walk
// preloads the slideshow's next picture, the first again after the last). The timer only
// wakes the show; the show's clock decides, so a pause or a slow load never shortens the
// time a picture stays.
#include "app/fMain.h"

#include "app/mSettings.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void fMain::ToggleSlideshow() {
    if (SlideshowRunning()) {
        LeaveFullScreen();
        return;
    }
    if (!HasPicture() || m_doc.Filename.empty() || m_doc.Filename.front() != '/') return;
    if (!m_clock) m_clock = SteadySeconds;
    if (!m_slideshowTimer) {
        m_slideshowTimer = new QTimer(this);
        m_slideshowTimer->setSingleShot(true);
        connect(m_slideshowTimer, &QTimer::timeout, this, &fMain::SlideshowTick);
    }
    mSettings::cSlideshowSettings settings;
    mSettings::LoadSlideshowSettings(settings);
    m_slideshow.SetSeconds(settings.Seconds);
    if (!IsFullScreen()) ToggleFullScreen();
    m_slideshow.Start(m_clock());
    PreloadNext();
    ScheduleSlideshow();
}

void fMain::TogglePause() {
    if (!SlideshowRunning()) {
        m_animationPaused = !m_animationPaused;
        if (!m_animationPaused) ShowNextFrame();
        return;
    }
    m_slideshow.TogglePause(m_clock());
    ScheduleSlideshow();
}

void fMain::SlideshowTick() {
    if (!SlideshowRunning()) return;
    // Not under a modal window: a tool dialog works on the picture it was opened on; nor
    // before the picture still decoding is whole.
    if (QApplication::activeModalWidget() || Decoding()) {
        m_slideshowTimer->start(kModalRetryMs);
        return;
    }
    if (m_slideshow.Wait(m_clock()) == 0) {
        const std::string next = cSlideshow::Next(WalkFrom());
        if (!next.empty()) WalkTo(next);
        m_slideshow.Shown(m_clock());
    }
    ScheduleSlideshow();
}

void fMain::ScheduleSlideshow() {
    const double wait = m_slideshow.Wait(m_clock());
    if (wait < 0) {
        m_slideshowTimer->stop();
        return;
    }
    m_slideshowTimer->start(int(std::ceil(wait * 1000)));
}

void fMain::SlideshowOptions() {
    mSettings::cSlideshowSettings settings;
    mSettings::LoadSlideshowSettings(settings);
    bool ok = false;
    const int seconds = QInputDialog::getInt(this, QStringLiteral("Slideshow options"),
                                             QStringLiteral("Seconds per picture:"),
                                             settings.Seconds, 1, 3600, 1, &ok);
    if (!ok) return;
    settings.Seconds = seconds;
    mSettings::SaveSlideshowSettings(settings);
    m_slideshow.SetSeconds(seconds);
}
