// mTexturize: the Texturize dialog's press of a texture into the picture.
//
// The texture is first made a grey relief tile, Engrave when inverted and Emboss otherwise,
// at the weight (0..100) as level with connected margins; the tile is then pressed into the
// picture by cDIBFilter::Texturize, whose progress goes to the listener.
#pragma once

#include "image/cDIB.h"
#include "image/cProgressListener.h"

#include <string>

namespace mTexturize {

// The textures that come with the program: share/pixmoor/textures beside its bin/ folder,
// in the build tree as when installed; with a trailing "/".
std::string BundledFolder();

// False, Image untouched, when there is no picture or texture, or no memory for the tile.
bool Press(cDIB& Image, const cDIB& Texture, int Weight, bool Invert, cProgressListener* Listener);

} // namespace mTexturize
