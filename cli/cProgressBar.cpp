/*
 * Collects the fractions that jobs report and redraws one line on standard error. cJob turns a
 * step and a row into a share of its job, Update stores that and averages all jobs, and Draw
 * prints the result. Update, Message and Clear share one mutex, so text and bar do not mix.
 */
#include "cProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {
constexpr int kBarWidth = 40;
}

cProgressBar::cProgressBar(int nJobs, bool bEnabled)
    : m_enabled(bEnabled), m_done(std::size_t(std::max(1, nJobs)), 0.0) {}

void cProgressBar::Update(int job, double fraction) {
    if (!m_enabled) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done[std::size_t(job)] = std::clamp(fraction, 0.0, 1.0);
    const double sum = std::accumulate(m_done.begin(), m_done.end(), 0.0);
    const int percent = int(100.0 * sum / double(m_done.size()));
    if (percent != m_shown) Draw(percent);
}

// Expects the caller to hold m_mutex, which can't be locked twice. 37 percent fills 37 * 40 / 100
// = 14 places.
void cProgressBar::Draw(int percent) {
    const int filled = percent * kBarWidth / 100;
    const std::string bar =
        std::string(std::size_t(filled), '#') + std::string(std::size_t(kBarWidth - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
    m_shown = percent;
}

void cProgressBar::Message(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int shown = m_shown;
    // The 7 covers two brackets, a space, three digits and the percent sign.
    if (shown >= 0) std::fprintf(stderr, "\r%*s\r", kBarWidth + 7, "");
    std::fprintf(stderr, "%s\n", text.c_str());
    if (shown >= 0) Draw(shown);
    std::fflush(stderr);
}

void cProgressBar::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shown < 0) return;
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 7, "");
    std::fflush(stderr);
    m_shown = -1;
}

void cProgressBar::cJob::Start(int step, int units) {
    m_step = step;
    m_units = std::max(1, units);
    m_bar.Update(m_job, double(m_step) / std::max(1, m_steps));
}

void cProgressBar::cJob::Progress(int p) {
    // Rows count from 0: row 49 of 100 is 0.5, which in step 1 of 4 makes 0.375 of the job.
    const double within = std::min(1.0, double(p + 1) / m_units);
    m_bar.Update(m_job, (m_step + within) / std::max(1, m_steps));
}

void cProgressBar::cJob::ProgressEnd() {
    m_bar.Update(m_job, double(m_step + 1) / std::max(1, m_steps));
}
