// mTrash: File > "Move to trash" and "Restore from trash", by the freedesktop trash rules.
//
// A file on the home trash's volume goes to $XDG_DATA_HOME/Trash (~/.local/share/Trash):
// files/NAME beside info/NAME.trashinfo, which says where it was and when:
//
//   [Trash Info]
//   Path=/home/ann/Photos/IMG%201.jpg        (percent-encoded; relative to the volume's top
//   DeletionDate=2027-01-03T18:47:29          folder in a volume's own trash; local time)
//
// A file on another volume goes to that volume's trash: $topdir/.Trash/$uid when the
// administrator made $topdir/.Trash (a real folder, sticky bit set), else $topdir/.Trash-$uid.
// Folders that are links, that belong to someone else or that others may write into are
// never used (another user could have planted them to catch our files): then there is no
// trash, and the caller asks whether to delete the file for good. NAME is the file's own
// name, or "IMG 1.2.jpg", "IMG 1.3.jpg", ... when the trash holds one already; every file
// is created exclusively and nothing is ever replaced.
#pragma once

#include <string>

namespace mTrash {

// What Restore needs to put a file back.
struct cTrashed {
    std::string Original; // the absolute path it had
    std::string Trash;    // the trash folder (holding files/ and info/)
    std::string Name;     // its name in files/ (info/ has Name + ".trashinfo")
};

enum class Result { Done, NoTrash, Failed };

// The home trash folder: $XDG_DATA_HOME/Trash (an absolute XDG_DATA_HOME only), else
// $HOME/.local/share/Trash.
std::string HomeTrash();

// Moves the file (a link is trashed itself, not what it names) to the trash of its volume.
Result MoveToTrash(const std::string& Path, cTrashed& Out, std::string& Error);
// The same into the trash of the volume whose top folder is Topdir (MoveToTrash finds it).
Result MoveToVolumeTrash(const std::string& Path, const std::string& Topdir, cTrashed& Out,
                         std::string& Error);

// Puts the file back where it was and removes its .trashinfo; false with a reason (nothing
// moved) when a file now stands there or its folder is gone.
bool Restore(const cTrashed& Item, std::string& Error);

// "Delete for good", for a file that has no trash.
bool Delete(const std::string& Path, std::string& Error);

} // namespace mTrash
