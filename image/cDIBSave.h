// cDIBSave: the program's BMP writer, for documents and undo snapshots.
//
// Writes an uncompressed BMP (40-byte info header) at 1, 4 or 8 bits with the colour table of
// Pal (2^bpp entries) and the indices of Dither, or at 24 bits from the image. The file is
// written beside the target under a temporary name and renamed over it when complete, so a
// failed write leaves the old file as it was. Undo snapshots, which live in a shared folder,
// are created afresh instead (Creation::Private, cAtomicFile::OpenPrivate): nothing another
// user placed at the name is written through.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"

#include <string>

class cDIBSave {
  public:
    enum class Creation { Replace, Private };

    // True when written or when there is no image (nothing to write); false with a reason
    // when the file could not be written.
    bool Save_BMP(const std::string& sFilename, const cDIB& DIB, const cDIBPal& Pal,
                  const cDIBDither& Dither, int bpp, std::string& Error,
                  Creation How = Creation::Replace);
};
