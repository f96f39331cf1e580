/*
 * Works on a private relief tile between two filter objects: one turns a copy of the texture into
 * the tile, the other presses it into the picture.
 */
#include "app/mTexturize.h"

#include "app/mINI.h"
#include "filters/cDIBFilter.h"

#include <filesystem>
#include <system_error>

bool mTexturize::Press(cDIB& Image, const cDIB& Texture, int Weight, bool Invert,
                       cProgressListener* Listener) {
    if (!Image.hDIB() || !Texture.hDIB()) return false;
    cDIB tile;
    // The relief is made in place, so it needs a copy; the caller's Texture keeps its pixels.
    if (!tile.CopyFrom(Texture)) return false;
    cDIBFilter relief; // its progress is nobody's business
    if (!(Invert ? relief.Engrave(tile, Weight, true) : relief.Emboss(tile, Weight, true)))
        return false;
    cDIBFilter press;
    press.SetProgressListener(Listener);
    return press.Texturize(Image, tile);
}

std::string mTexturize::BundledFolder() {
    std::error_code ec;
    const auto folder = std::filesystem::weakly_canonical(
        std::filesystem::path(mINI::AppFolder()) / "../share/pixmoor/textures", ec);
    // On an error the path is returned unresolved, with its "..", instead of empty.
    return (ec ? std::filesystem::path(mINI::AppFolder()) / "../share/pixmoor/textures" : folder)
               .string() +
           "/";
}
