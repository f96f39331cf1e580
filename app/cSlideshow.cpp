/*
 * Timing rests on one due time, computed from the caller's clock; a pause turns it into a
 * remaining wait and a resume turns it back.
 */
#include "app/cSlideshow.h"

#include "app/mFolderWalk.h"

#include <algorithm>

void cSlideshow::Start(double Now) {
    m_running = true;
    m_paused = false;
    m_due = Now + m_seconds;
}

void cSlideshow::TogglePause(double Now) {
    if (!m_running) return;
    if (m_paused)
        m_due = Now + m_left;
    else
        m_left = std::max(0.0, m_due - Now);
    m_paused = !m_paused;
}

double cSlideshow::Wait(double Now) const {
    if (!m_running || m_paused) return -1;
    return std::max(0.0, m_due - Now);
}

void cSlideshow::Shown(double Now) {
    m_due = Now + m_seconds;
}

std::string cSlideshow::Next(const std::string& Current) {
    if (Current.empty() || Current.front() != '/') return {};
    std::string next = mFolderWalk::Neighbour(Current, +1);
    if (next.empty()) {
        const std::size_t cut = Current.rfind('/');
        const std::vector<std::string> all =
            mFolderWalk::PictureFiles(cut == 0 ? "/" : Current.substr(0, cut));
        if (!all.empty()) next = all.front();
    }
    return next == Current ? std::string() : next;
}
