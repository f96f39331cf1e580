// cOpening: a file being opened (mDocumentFile::Open) on a thread of its own, for a window that
// stays live meanwhile: it shows a first view, queues the commands given, and can be closed.
//
//   cOpening opening(file);                       // the decode starts at once
//   opening.WhenDone([&] { post "take it" });     // on the loading thread, or at once if done
//   cDocument doc; ... opening.Take(doc, error, report);  // waits for the end
//
// The destructor waits for the load; a process that ends while one runs leaves it running
// (the window forgets it, told nothing more) and ends without waiting: std::_Exit once the
// window is gone, its settings written.
#pragma once

#include "app/cDocument.h"
#include "app/mDocumentFile.h"
#include "io/cDecodeProgress.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class cOpening {
  public:
    // The load itself: mDocumentFile::Open with the options given unless a test gives its own.
    using Loader = std::function<bool(cDocument& Doc, const std::string& Filename,
                                      const mDocumentFile::cOpenOptions& Options,
                                      std::string& Error, mDocumentFile::cOpenReport& Report)>;
    // First, when given, says which rows the window will show first, for the decode to give
    // them ahead of the others (cDecodeProgress::ShowFirst).
    explicit cOpening(std::string Filename, Loader Load = {},
                      cDecodeProgress::cFirstRows First = {});
    ~cOpening();
    cOpening(const cOpening&) = delete;
    cOpening& operator=(const cOpening&) = delete;

    const std::string& Filename() const { return m_filename; }
    bool Done() const;
    // Waits at most For for the load to end; true when it has.
    bool WaitFor(std::chrono::milliseconds For) const;
    // The rows of a true-colour picture as they are decoded, for a viewer (the cells stay where
    // they are until Take).
    cDecodeProgress& Progress() { return m_progress; }
    // Waits until the decode has made its true-colour cells or the load has ended; true when
    // it is still decoding into cells a viewer may follow.
    bool WaitForCells() { return m_progress.WaitForCells() && !Done(); }
    // Done runs once the load has ended: on the loading thread, or here when it already has;
    // in either case holding the opening's lock (Done must not call back into it). A later call
    // replaces it: WhenDone({}) returns when nothing more will be told.
    void WhenDone(std::function<void()> Done);
    // Waits for the load. True with Doc the picture; false with Error (and Report's
    // NeededMemory when the memory failed it). Once only.
    bool Take(cDocument& Doc, std::string& Error, mDocumentFile::cOpenReport& Report);

  private:
    std::string m_filename;
    cDocument m_doc;
    bool m_loaded = false;
    std::string m_error;
    mDocumentFile::cOpenReport m_report;
    cDecodeProgress m_progress;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed; // the load ended
    bool m_done = false;
    std::function<void()> m_whenDone;
    std::thread m_thread;
};
