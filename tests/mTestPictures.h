// Pictures for the window tests: written to disk as their extension says, and their pixels
// for comparing.
#pragma once

#include "app/cDocument.h"
#include "app/mColors.h"
#include "app/mDocumentFile.h"
#include "image/cDIB.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Random colours; bpp 8 or 4 reduces them to 256 colours or 16 greys before the save.
inline bool WritePicture(const QString& path, int w, int h, int bpp = 24, unsigned seed = 1) {
    cDocument doc;
    if (!doc.DIB.Create(w, h, 0)) return false;
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) doc.DIB.Row(y)[x] = rng() & 0xFFFFFF;
    doc.DIBbpp = 24;
    if (bpp == 8) mColors::Run(doc, mColors::kColors256, nullptr);
    if (bpp == 4) mColors::Run(doc, mColors::kGreys16, nullptr);
    std::string error;
    return mDocumentFile::Save(doc, path.toStdString(), 90, error);
}

using Pixels = std::vector<std::uint32_t>;

inline Pixels PixelsOf(const cDIB& dib) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(dib.lpBits());
    return Pixels(p, p + std::size_t(dib.Width()) * dib.Height());
}
