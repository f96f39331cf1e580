// mRecovery: undo snapshots left behind by a Pixmoor process that no longer runs.
//
// A process that is killed leaves its snapshot files (cUndoHistory) in the temporary folder,
// and maybe the first snapshot of the picture it had preloaded. At start-up the window offers
// back the snapshot that was shown (the history's position file names it), else the newest. Only
// regular files of this user named as the history names them are considered, and only those of
// processes that are gone: a running instance's files are never touched.
#pragma once

#include <string>
#include <vector>

namespace mRecovery {

// The Number of a preloaded picture's snapshot, "b<pid>next.dat" (cUndoHistory::PendingName).
constexpr int kPending = -1;
// The Number of the file that says which snapshot was shown, "b<pid>pos.dat"
// (cUndoHistory::PositionName).
constexpr int kPosition = -2;

struct cLeftOver {
    std::vector<std::string> Files; // every stale file, full paths
    // The numbered snapshots among them: first those that were shown when their process
    // ended (as its position file says), then the others, each part newest first.
    std::vector<std::string> Pictures;
};

// The process id and snapshot number (or kPending, kPosition) in a name "b<pid><nnn>.dat"
// (or an alternate's "b<pid><nnn>.<k>.dat"), "b<pid>next.dat" or "b<pid>pos.dat"; false for
// other names.
bool ParseSnapshotName(const std::string& Name, long& ProcessId, int& Number);
// Whether a process with this id runs (or exists under another user).
bool IsRunning(long ProcessId);

cLeftOver FindLeftOvers(const std::string& Folder);
// Deletes the files (errors ignored).
void Delete(const cLeftOver& LeftOver);

} // namespace mRecovery
