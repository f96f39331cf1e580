// cPreloader: the next picture of a folder walk, loaded in the background.
//
// Start(name) loads the file on a thread of its own as Open loads it, and writes its first
// undo snapshot to a private file beside the history's (cUndoHistory::AdoptSnapshot then
// takes it over), so that Page Down shows the picture without reading or writing it. Take
// hands the result over when it is that file (waiting for the thread if it has not finished).
//
//   preloader.Start(next);                 // once the current picture is shown
//   cDocument doc; std::string snapshot, error;
//   switch (preloader.Take(next, doc, snapshot, error)) ...  // NotPreloaded: load it as usual
//
// Everything runs on the calling thread except the load and the snapshot write; a Start while
// an earlier load still runs waits for that one first.
#pragma once

#include "app/cDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

class cPreloader {
  public:
    // SnapshotFile is the private file the first snapshot is written to; OnDone, when given,
    // runs on the loading thread once a load has ended.
    explicit cPreloader(std::string SnapshotFile, std::function<void()> OnDone = {});
    ~cPreloader();
    cPreloader(const cPreloader&) = delete;
    cPreloader& operator=(const cPreloader&) = delete;

    void Start(const std::string& sFilename);
    // The file being loaded or loaded, "" for none.
    const std::string& Filename() const { return m_filename; }
    enum class Taken { NotPreloaded, Loaded, Failed };
    // Loaded: sFilename was preloaded and Doc is now it, Snapshot naming the file that holds
    // its first snapshot ("" when that could not be written). Failed: it was preloaded but
    // could not be loaded, Error says why. NotPreloaded: another file or none. Nothing is kept.
    Taken Take(const std::string& sFilename, cDocument& Doc, std::string& Snapshot,
               std::string& Error);
    // Drops whatever was loaded and deletes the snapshot file.
    void Discard();

  private:
    struct cJob {
        cDocument Doc;
        bool Loaded = false, SnapshotWritten = false;
        std::string Error;
    };
    void Join();

    std::string m_snapshotFile;
    std::function<void()> m_onDone;
    std::string m_filename;
    std::unique_ptr<cJob> m_job;
    std::thread m_thread;
};
