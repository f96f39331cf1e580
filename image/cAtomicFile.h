// cAtomicFile: a file written beside its target under a temporary name and renamed over the
// target only once it is complete, so a failed save leaves the old file as it was.
//
//   cAtomicFile f;
//   if (!f.Open(name, error) || !f.Write(data, n) || !f.Commit(error)) ...  // old file intact
//
// The temporary file is created O_CREAT | O_EXCL with mode 0600 (nobody else can open it
// half written) and given the target's permissions just before the rename: an existing
// target's own mode, else 0644 less the umask. A symbolic link as target is followed, so the
// file it names is replaced and the link stays. Only a regular file is replaced: a folder, a
// pipe, a device or a socket at the name is refused and left as it is. When the save replaces a
// file, Commit syncs the new file to the disk before the rename and the folder after it. Without
// Commit the destructor removes the temporary file. The temporary file's name and its removal when
// the process is stopped are mTempFiles'.
//
// OpenPrivate is for files in shared folders (undo snapshots): no temporary name, no rename
// and no sync. Whatever stands at the name is unlinked first (a link, not what it points to),
// then the file is created O_CREAT | O_EXCL | O_NOFOLLOW with mode 0600, so a name another
// user has taken, or re-took in between, fails instead of being written through. A failed
// write removes the partial file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cAtomicFile {
  public:
    cAtomicFile() = default;
    ~cAtomicFile() { Discard(); }
    cAtomicFile(const cAtomicFile&) = delete;
    cAtomicFile& operator=(const cAtomicFile&) = delete;

    // Creates the temporary file in the target's folder.
    bool Open(const std::string& sTarget, std::string& Error);
    // Creates sTarget itself, afresh and private to this user (see above).
    bool OpenPrivate(const std::string& sTarget, std::string& Error);
    // The mode the target gets instead (after Open; a private cache's 0600).
    void SetMode(unsigned Mode) { m_mode = Mode; }
    // Buffered; after the first failure every later call is false too and Commit reports it.
    bool Write(const void* data, std::size_t n);
    // Writes out the buffer, closes, sets the mode and renames over the target.
    bool Commit(std::string& Error);
    // Removes the temporary file (nothing happens to the target).
    void Discard();

    // The open descriptor, for libraries that write through their own calls (after Flush).
    int Fd() const { return m_fd; }
    bool Flush();
    // For libraries that rework a written file in memory (metadata): what was written so far,
    // read back, and then the file emptied and made those bytes. Failures are Commit's.
    bool ReadBack(std::vector<std::uint8_t>& Bytes);
    bool Replace(const std::vector<std::uint8_t>& Bytes);
    // Records a failure of writing done through Fd(), so that Commit reports it.
    void SetFailed(const std::string& reason);
    // The first failure so far, with the system's reason ("write failed: No space left on
    // device"); empty while all is well.
    const std::string& Failure() const { return m_error; }

  private:
    bool WriteAll(const unsigned char* data, std::size_t n);

    int m_fd = -1;
    int m_slot = -1; // the file's entry in mTempFiles' table
    std::string m_target, m_temp, m_error;
    unsigned m_mode = 0644;
    bool m_inPlace = false; // OpenPrivate: m_temp is the target, nothing to rename
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_used = 0;
};
