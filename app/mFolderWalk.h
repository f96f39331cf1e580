// mFolderWalk: the pictures of a folder in the order a file manager shows them, for Page Down
// and Page Up.
//
// Natural order: runs of digits compare by their value ("img2" before "img10"), the rest
// ignoring ASCII case; names equal that way fall back to fewer leading zeros, then bytes.
// A picture is a regular file (or a link to one) not hidden by a leading dot whose extension,
// in any case, names a format the program reads (mFormats: what Open and pixmoor-cli -r take).
// Whether its content is a picture is for the loader to find out.
#pragma once

#include <string>
#include <vector>

namespace mFolderWalk {

// Negative, 0 or positive as a sorts before, with or after b.
int NaturalCompare(const std::string& a, const std::string& b);
bool IsPictureName(const std::string& Name);

// Full paths of the folder's pictures, in natural order; empty when it can't be read.
std::vector<std::string> PictureFiles(const std::string& Folder);

// The picture after (Direction > 0) or before (Direction < 0) sFilename in its folder, where
// sFilename would stand even if it is gone; "" at either end.
std::string Neighbour(const std::string& sFilename, int Direction);

} // namespace mFolderWalk
