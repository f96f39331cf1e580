// mSnapshotFile: reading back a true-colour undo snapshot at the speed of the disk.
//
// A true-colour snapshot is a 24-bit BMP exactly as cDIBSave writes it: a 54-byte header,
// then bottom-up rows of 3 bytes a pixel padded to 4, file row 0 being memory row 0 of a cDIB.
// ReadPlain24 reads such a file straight into a cDIB the caller keeps for the purpose (made
// anew only when its size differs), the row bands read with pread and widened on every core
// at once, so nothing of the file's size is allocated or touched twice.
//
//   switch (mSnapshotFile::ReadPlain24(name, spare, error)) {
//   case eRead::Done:     ...spare holds the picture...
//   case eRead::NotPlain: ...any other file (a palette snapshot): read it the general way
//   case eRead::Failed:   ...error says why
//   }
#pragma once

#include "image/cDIB.h"

#include <string>

namespace mSnapshotFile {

enum class eRead { Done, NotPlain, Failed };

// Failed leaves Into's pixels undefined (its size may have changed); NotPlain leaves it as it
// was. The file is not followed through a link.
eRead ReadPlain24(const std::string& sFile, cDIB& Into, std::string& Error);

} // namespace mSnapshotFile
