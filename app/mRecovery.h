// mRecovery: undo snapshots left behind by a Pixmoor process that no longer runs.
//
// A process that is killed leaves its snapshot files (cUndoHistory) in the temporary folder.
// At start-up the window offers the newest of them back. Only regular files of this user
// named as snapshots are considered, and only those of processes that are gone: a running
// instance's files are never touched.
#pragma once

#include <string>
#include <vector>

namespace mRecovery {

struct cLeftOver {
    std::vector<std::string> Files; // every stale snapshot file, full paths
    std::string Newest;             // the one written last; empty when there are none
};

// The snapshot number and process id in a name "b<pid><nnn>.dat"; false for other names.
bool ParseSnapshotName(const std::string& Name, long& ProcessId, int& Number);
// Whether a process with this id runs (or exists under another user).
bool IsRunning(long ProcessId);

cLeftOver FindLeftOvers(const std::string& Folder);
// Deletes the files (errors ignored).
void Delete(const cLeftOver& LeftOver);

} // namespace mRecovery
