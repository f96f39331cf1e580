// cUndoHistory: the undo and redo history of the document, kept as BMP snapshot files.
//
// Every state of the document is a complete BMP file in the temporary folder, written by
// cDIBSave at the document depth (a palette document keeps its colour table and indices):
//
//   <TempPath>/b<process id><nnn>.dat      nnn = 000 .. 025
//   <TempPath>/b<process id><nnn>.<k>.dat  k = 1 .. 7, when something else holds that name
//   <TempPath>/b<process id>pos.dat         the name of the state shown, for crash recovery
//
// A name held by something this process can't replace (another user's file in a shared
// folder, a folder) is skipped for its next alternate: never written through. Memory holds
// the two counters and the files' names. UndoPos counts the snapshots up to and including the
// current state (the current state is file UndoPos - 1, the next one is written as UndoPos);
// UndoTop counts the files on disk, UndoPos .. UndoTop - 1 being the redo entries.
// 0 <= UndoPos <= UndoTop <= 25; both are 0 without a document. At most 25 states are kept:
// the 26th change drops the oldest (file 000) and renumbers the others down.
//
//   history.DeleteUndoSnapshots();        // a new document: the old history goes
//   history.SaveUndoSnapshot(doc, err);   // its first state, file 000; 1, 1
//   ...change doc...; history.SaveUndoSnapshot(doc, err);
//   history.Undo(doc, err);               // doc is state UndoPos - 2 again
//
// A snapshot that cannot be written leaves the counters as they were; one that cannot be read
// back leaves the document and the counters as they were. Files are only ever created afresh
// by this process (see cDIBSave::Creation::Private), and only this process's are deleted.
// After an undo or redo the history keeps the pixels it replaced (one picture's worth of
// memory) and reads the next true-colour step into them (mSnapshotFile).
#pragma once

#include "app/cDocument.h"

#include <array>
#include <string>

class cUndoHistory {
  public:
    static constexpr int kMaxStates = 25;

    // Folder and process id name the files; the defaults are mTempPath::TempPath() and this
    // process's id.
    cUndoHistory();
    cUndoHistory(std::string TempPath, long ProcessId);
    ~cUndoHistory() = default;
    cUndoHistory(const cUndoHistory&) = delete;
    cUndoHistory& operator=(const cUndoHistory&) = delete;

    int UndoPos() const { return m_undoPos; }
    int UndoTop() const { return m_undoTop; }
    bool CanUndo() const { return m_undoPos > 1; }
    bool CanRedo() const { return m_undoPos < m_undoTop; }
    const std::string& TempPath() const { return m_tempPath; }
    long ProcessId() const { return m_pid; }

    static constexpr int kAlternates = 8; // a snapshot's plain name and its alternates

    // The file of snapshot n (0 .. 25): b<pid><nnn>.dat unless it had to take an alternate.
    std::string SnapshotName(int n) const;

    // Records the document as the newest state; the redo entries go. False with a reason when
    // the file could not be written (the counters and the other files then stay as they were,
    // except the first redo entry, whose name the new file takes).
    bool SaveUndoSnapshot(const cDocument& Doc, std::string& Error);
    // One step back or forward: the document becomes that snapshot (its depth, palette and
    // indices). False when there is no such step, or with a reason when the file could not be
    // read; the document and the counters are then unchanged.
    bool Undo(cDocument& Doc, std::string& Error);
    bool Redo(cDocument& Doc, std::string& Error);
    // A new document's first state from a file already written as its snapshot would be (in
    // the same folder, by cDIBSave::Creation::Private): the old files go and that file
    // becomes snapshot 000, counters 1, 1, with Source as its lossless JPEG record. False when
    // it could not be moved (counters 0, 0).
    bool AdoptSnapshot(const std::string& sFile, const cJpegSource& Source = {});
    // The private file a preloaded picture's first snapshot is written to.
    std::string PendingName() const;
    // The file that records the name of the snapshot shown (UndoPos - 1), rewritten whole
    // at each step (a fresh private file renamed over it), so that a process that dies
    // leaves the state that was on the screen, not the newest one, to be recovered.
    std::string PositionName() const;
    // Deletes every file of this process (errors ignored); both counters become 0.
    void DeleteUndoSnapshots();

  private:
    std::string FileName(int n, int Alternate) const;
    // The first of snapshot n's names that nothing holds (the plain one when all are held).
    std::string FreeName(int n) const;
    void DropOldestSnapshot();
    void RecordPosition() const;
    bool LoadSnapshot(int n, cDocument& Doc, std::string& Error);

    std::string m_tempPath;
    long m_pid;
    int m_undoPos = 0;
    int m_undoTop = 0;
    std::array<std::string, kMaxStates + 1> m_names; // each snapshot's file; "" the plain name
    // Each snapshot's lossless JPEG record, so a turn undone or redone still saves losslessly.
    std::array<cJpegSource, kMaxStates + 1> m_sources;
    cDIB m_spare; // the pixels the last undo or redo replaced, reused by the next one
};
