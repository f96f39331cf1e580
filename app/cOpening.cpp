/*
 * The constructor starts a thread that loads into members, and Take joins that thread before it
 * hands them over. Only m_done and m_whenDone are shared under the mutex; the results need no lock
 * because they are read after the join.
 */
#include "app/cOpening.h"

#include <utility>

cOpening::cOpening(std::string Filename, Loader Load, cDecodeProgress::cFirstRows First)
    : m_filename(std::move(Filename)) {
    m_progress.ShowFirst(std::move(First));
    if (!Load)
        Load = [](cDocument& Doc, const std::string& File,
                  const mDocumentFile::cOpenOptions& Options, std::string& Error,
                  mDocumentFile::cOpenReport& Report) {
            return mDocumentFile::Open(Doc, File, Error, Options, &Report);
        };
    m_thread = std::thread([this, Load = std::move(Load)] {
        m_loaded =
            Load(m_doc, m_filename, {.KeepFrames = true, .Shown = &m_progress}, m_error, m_report);
        m_progress.Close();
        {
            // Told under the lock, so that once WhenDone({}) has returned nothing is told.
            std::lock_guard lock(m_mutex);
            m_done = true;
            // Emptied before the call, so the callback runs once and what it captured is released.
            if (m_whenDone) std::exchange(m_whenDone, {})();
        }
        m_changed.notify_all();
    });
}

cOpening::~cOpening() {
    if (m_thread.joinable()) m_thread.join();
}

bool cOpening::Done() const {
    std::lock_guard lock(m_mutex);
    return m_done;
}

bool cOpening::WaitFor(std::chrono::milliseconds For) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, For, [this] { return m_done; });
}

void cOpening::WhenDone(std::function<void()> Done) {
    std::lock_guard lock(m_mutex);
    // Testing m_done under the lock leaves no gap in which the load could end unnoticed: the
    // callback is either stored in time or run here.
    if (!m_done)
        m_whenDone = std::move(Done);
    else if (Done)
        Done();
}

bool cOpening::Take(cDocument& Doc, std::string& Error, mDocumentFile::cOpenReport& Report) {
    if (m_thread.joinable()) m_thread.join();
    Report = m_report;
    if (!m_loaded) {
        Error = m_error;
        return false;
    }
    Doc.Swap(m_doc);
    // m_doc now holds the caller's former document, which a second Take must not hand out.
    m_loaded = false;
    return true;
}
