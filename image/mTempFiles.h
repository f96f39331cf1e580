// mTempFiles: the temporary files that saves write beside their targets (cAtomicFile), kept
// from outliving the save.
//
//   mTempFiles::RemoveOnSignals();   // once, at program start (both programs' mains do)
//
// A temporary file is named `.<target>.<host>~<ns>-<pid>-<n>.tmp` (ns: the process-id
// namespace, so that containers sharing a folder never judge each other's processes). While
// a save writes one, its path sits in a fixed table that a signal handler can read: SIGINT,
// SIGTERM or SIGHUP removes every file in the table and then ends the process by the
// signal's own default action, so the exit status is the signal's. A file left by a process
// killed outright is removed by the next save into its folder once no process with that id
// runs on this host (RemoveStale; only regular files of our own user, named as above with
// our host and namespace).
#pragma once

#include <string>

namespace mTempFiles {

// The temporary name for the n-th save of this process to `base` in `folder`.
std::string NameFor(const std::string& folder, const std::string& base, unsigned n);

// The process id in a name made by NameFor on this host; 0 for any other name.
long PidOf(const std::string& name);

// Creates the temporary file `path` (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600) and enters it
// in the table: -1 with errno set on failure, EINTR once a stopping signal has come. A signal
// arriving meanwhile waits until the file is in the table, so it is removed too.
int Create(const std::string& path, int& slot);
// Takes the entry out of the table (after the file is renamed or removed).
void Forget(int slot);

// Removes, once per folder in this process, the temporary files of processes that have gone.
void RemoveStale(const std::string& folder);

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (a signal ignored at start stays
// ignored).
void RemoveOnSignals();

} // namespace mTempFiles
