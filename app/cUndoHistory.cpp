/*
 * Each state of the picture is a file in the temporary folder, and slot n of m_names and m_sources
 * holds its name and JPEG source. m_undoPos counts the states up to the one shown, which is
 * therefore slot m_undoPos - 1; m_undoTop counts all that exist, those beyond m_undoPos being for
 * Redo. Saving, stepping and adopting each move the position only after the file work has
 * succeeded, then record it on disk.
 */
#include "app/cUndoHistory.h"

#include "app/mDocumentFile.h"
#include "app/mSnapshotFile.h"
#include "app/mTempPath.h"
#include "image/cAtomicFile.h"
#include "image/cDIBSave.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

cUndoHistory::cUndoHistory() : cUndoHistory(mTempPath::TempPath(), static_cast<long>(getpid())) {}

cUndoHistory::cUndoHistory(std::string TempPath, long ProcessId)
    : m_tempPath(std::move(TempPath)), m_pid(ProcessId) {}

// Process 12 and slot 1 give "b12001.dat", and alternate 2 gives "b12001.2.dat". The process
// number keeps apart the files of programs sharing the folder.
std::string cUndoHistory::FileName(int n, int Alternate) const {
    char name[64];
    if (Alternate)
        std::snprintf(name, sizeof name, "b%ld%03d.%d.dat", m_pid, n, Alternate);
    else
        std::snprintf(name, sizeof name, "b%ld%03d.dat", m_pid, n);
    return mTempPath::Join(m_tempPath, name);
}

// An empty entry stands for the plain name, so a slot has a name even before it was written.
std::string cUndoHistory::SnapshotName(int n) const {
    const std::string& taken = m_names.at(std::size_t(n));
    return taken.empty() ? FileName(n, 0) : taken;
}

std::string cUndoHistory::FreeName(int n) const {
    struct stat st;
    for (int alternate = 0; alternate < kAlternates; ++alternate) {
        const std::string name = FileName(n, alternate);
        // lstat doesn't follow links, so a link whose target is gone still counts as a name in
        // use.
        if (lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
    }
    return FileName(n, 0);
}

bool cUndoHistory::SaveUndoSnapshot(const cDocument& Doc, std::string& Error) {
    if (!Doc.HasImage()) {
        Error = "no picture";
        return false;
    }
    // A name that something else holds (another user's file in a shared folder, a folder) is
    // skipped for the next of its alternates: never written through, never removed. A
    // failure with nothing in the way (a full disk, no folder) is the snapshot's.
    std::string name = SnapshotName(m_undoPos);
    for (int alternate = 1;; ++alternate) {
        cDIBSave writer;
        if (writer.Save_BMP(name, Doc.DIB, Doc.DIBPal, Doc.DIBDither, Doc.DIBbpp, Error,
                            cDIBSave::Creation::Private))
            break;
        struct stat st;
        // The plain name counts as alternate 0, so at most kAlternates names are tried. On failure
        // the slots and the position are as before, and Error is the last writer's.
        if (alternate == kAlternates || lstat(name.c_str(), &st) != 0) return false;
        name = FileName(m_undoPos, alternate);
    }
    m_names[std::size_t(m_undoPos)] = name;
    m_sources[std::size_t(m_undoPos)] = Doc.JpegSource;
    // A new change ends the redo branch. With position 2 and top 5, slot 2 has just been written,
    // slots 3 and 4 are deleted, and both counts become 3.
    for (int n = m_undoPos + 1; n < m_undoTop; ++n) {
        unlink(SnapshotName(n).c_str());
        m_names[std::size_t(n)].clear();
    }
    // The history is full: the new state went into the extra slot kMaxStates, and moving all slots
    // down by one brings it to kMaxStates - 1.
    if (m_undoPos >= kMaxStates) {
        DropOldestSnapshot();
        m_undoPos = m_undoTop = kMaxStates;
    } else {
        m_undoTop = ++m_undoPos;
    }
    RecordPosition();
    return true;
}

void cUndoHistory::DropOldestSnapshot() {
    unlink(SnapshotName(0).c_str());
    m_names[0].clear();
    // Upward order matters: each move frees the name that the next one takes, slot 0 having been
    // deleted first.
    for (int n = 1; n <= kMaxStates; ++n) {
        const std::string from = SnapshotName(n), to = FreeName(n - 1);
        // A file that can't move keeps its name, and is still the state it was.
        m_names[std::size_t(n - 1)] = std::rename(from.c_str(), to.c_str()) == 0 ? to : from;
        m_names[std::size_t(n)].clear();
        m_sources[std::size_t(n - 1)] = std::move(m_sources[std::size_t(n)]);
    }
}

bool cUndoHistory::LoadSnapshot(int n, cDocument& Doc, std::string& Error) {
    // Loaded all or nothing; the document keeps its name and what its file said beside the
    // pixels. A true-colour snapshot is read into the pixels the previous step replaced, so
    // stepping back and forth allocates nothing.
    cDocument loaded;
    switch (mSnapshotFile::ReadPlain24(SnapshotName(n), m_spare, Error)) {
    case mSnapshotFile::eRead::Done:
        loaded.DIB.Swap(m_spare);
        loaded.DIBbpp = 24;
        break;
    // Other snapshots go through the general reader, with the orientation kept as stored so that
    // the pixels aren't turned.
    case mSnapshotFile::eRead::NotPlain: {
        mDocumentFile::cOpenOptions asStored;
        asStored.KeepOrientation = true;
        if (!mDocumentFile::Open(loaded, SnapshotName(n), Error, asStored)) return false;
        break;
    }
    case mSnapshotFile::eRead::Failed:
        return false;
    }
    loaded.Filename = Doc.Filename;
    loaded.Metadata = Doc.Metadata;
    loaded.FileAnimated = Doc.FileAnimated;
    // The source returns with its pixels, so a step back to a lossless turn of the JPEG file is
    // known as one again.
    loaded.JpegSource = m_sources[std::size_t(n)];
    Doc.Swap(loaded);
    // After the swap, loaded holds the pixels just replaced; they become the buffer for the next
    // read.
    m_spare.Swap(loaded.DIB);
    return true;
}

bool cUndoHistory::Undo(cDocument& Doc, std::string& Error) {
    if (!CanUndo()) return false;
    // At position 3 slot 2 is shown, so slot 1 is loaded and the position becomes 2.
    if (!LoadSnapshot(m_undoPos - 2, Doc, Error)) return false;
    --m_undoPos;
    RecordPosition();
    return true;
}

bool cUndoHistory::Redo(cDocument& Doc, std::string& Error) {
    if (!CanRedo()) return false;
    // The slot after the one shown has the index m_undoPos itself: at position 2, slot 2.
    if (!LoadSnapshot(m_undoPos, Doc, Error)) return false;
    ++m_undoPos;
    if (m_undoTop < m_undoPos) m_undoTop = m_undoPos;
    RecordPosition();
    return true;
}

bool cUndoHistory::AdoptSnapshot(const std::string& sFile, const cJpegSource& Source) {
    // The old history goes first, so it is lost even when the rename below fails and false is
    // returned.
    DeleteUndoSnapshots();
    const std::string name = FreeName(0);
    if (std::rename(sFile.c_str(), name.c_str()) != 0) return false;
    m_names[0] = name;
    m_sources[0] = Source;
    m_undoPos = m_undoTop = 1;
    RecordPosition();
    return true;
}

std::string cUndoHistory::PendingName() const {
    char name[48];
    std::snprintf(name, sizeof name, "b%ldnext.dat", m_pid);
    return mTempPath::Join(m_tempPath, name);
}

std::string cUndoHistory::PositionName() const {
    char name[48];
    std::snprintf(name, sizeof name, "b%ldpos.dat", m_pid);
    return mTempPath::Join(m_tempPath, name);
}

void cUndoHistory::RecordPosition() const {
    // Failures are not the edit's: recovery then offers the newest snapshot instead.
    const std::string target = PositionName(), fresh = target + ".new";
    const std::string shown = SnapshotName(m_undoPos - 1);
    // Only the bare file name is stored, without its folder. The position must be at least 1 here,
    // as slot m_undoPos - 1 is read.
    const std::string text = shown.substr(shown.rfind('/') + 1) + "\n";
    cAtomicFile file;
    std::string error;
    if (file.OpenPrivate(fresh, error) && file.Write(text.data(), text.size()) &&
        file.Commit(error) && std::rename(fresh.c_str(), target.c_str()) != 0)
        unlink(fresh.c_str());
}

void cUndoHistory::DeleteUndoSnapshots() {
    // Up to and including kMaxStates, because a save into a full history uses that extra slot.
    for (int n = 0; n <= kMaxStates; ++n) {
        unlink(SnapshotName(n).c_str());
        m_names[std::size_t(n)].clear();
        m_sources[std::size_t(n)] = cJpegSource();
    }
    unlink(PositionName().c_str());
    m_undoPos = m_undoTop = 0;
    m_spare.Destroy();
}
