// cOpening: a file being opened (mDocumentFile::Open) on a thread of its own, for a window that
// stays live meanwhile: it shows a first view, queues the commands given, and can be closed.
//
//   cOpening opening(file);                       // the decode starts at once
//   opening.WhenDone([&] { post "take it" });     // on the loading thread, or at once if done
//   cDocument doc; ... opening.Take(doc, error, report);  // waits for the end
//
// The destructor waits for the load; a process that ends while one runs ends without
// waiting (std::_Exit after its settings are written: nothing else has started then).
#pragma once

#include "app/cDocument.h"
#include "app/mDocumentFile.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>

class cOpening {
  public:
    // The load itself: mDocumentFile::Open unless a test gives its own.
    using Loader = std::function<bool(cDocument& Doc, const std::string& Filename,
                                      std::string& Error, mDocumentFile::cOpenReport& Report)>;
    explicit cOpening(std::string Filename, Loader Load = {});
    ~cOpening();
    cOpening(const cOpening&) = delete;
    cOpening& operator=(const cOpening&) = delete;

    const std::string& Filename() const { return m_filename; }
    bool Done() const;
    // Done runs once the load has ended: on the loading thread, or here when it already has.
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
    mutable std::mutex m_mutex;
    bool m_done = false;
    std::function<void()> m_whenDone;
    std::thread m_thread;
};
