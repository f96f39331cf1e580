// mThumbnailCache: thumbnails of picture files, shared with file managers and other viewers
// through the freedesktop thumbnail cache.
//
//   $XDG_CACHE_HOME/thumbnails/normal/<md5 of the file's URI>.png    (128 pixels at most)
//   $XDG_CACHE_HOME/thumbnails/large/<md5 of the file's URI>.png     (256 pixels at most)
//
// Each PNG says whose thumbnail it is and of which version: its Thumb::URI text chunk holds
// the file's URI ("file:///home/ann/IMG%201.jpg", escaped as GLib escapes paths, so the
// names are those every other program computes), Thumb::MTime the file's modification time
// in seconds. A thumbnail whose URI or time differ is stale and made again. The folders are
// 0700, the files 0600, written beside and renamed into place, so no reader sees half a
// thumbnail.
//
// Thumbnails are made with reduced-size decoding: a JPEG's own EXIF thumbnail when it is
// large enough and shows the whole picture (not letterboxed), else the JPEG decoded at the
// smallest DCT scale (1/8, 1/4, 1/2) that still gives the size, then resampled to fit; other
// formats are decoded whole and resampled. All stand the picture upright by its EXIF
// orientation.
// Every function may run on any thread.
#pragma once

#include "image/cDIB.h"

#include <cstdint>
#include <string>

namespace mThumbnailCache {

enum class Size { Normal = 128, Large = 256 };

// $XDG_CACHE_HOME/thumbnails (an absolute XDG_CACHE_HOME only), else ~/.cache/thumbnails.
std::string CacheFolder();
// "file://" and the absolute path, escaped.
std::string FileUri(const std::string& AbsolutePath);
// Where the thumbnail of the file with that URI lies.
std::string CachePath(const std::string& Uri, Size S);

// The picture of the file fitted into S x S (not enlarged), upright. False with a reason.
bool Make(const std::string& Path, Size S, cDIB& Thumb, std::string& Error);

// The cached thumbnail when it is the file's as it is now (its URI and time).
bool ReadFresh(const std::string& CacheFile, const std::string& Uri, std::int64_t MTime,
               cDIB& Thumb);
// Writes Thumb as the file's thumbnail (folders made as needed); false with a reason.
bool Write(const std::string& CacheFile, const cDIB& Thumb, const std::string& Uri,
           std::int64_t MTime, std::uint64_t FileSize, std::string& Error);

// The thumbnail of the file at Path (absolute): the cached one when fresh, else made and
// cached. FromCache says which.
bool Get(const std::string& Path, Size S, cDIB& Thumb, std::string& Error,
         bool* FromCache = nullptr);

} // namespace mThumbnailCache
