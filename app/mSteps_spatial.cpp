// Spatial and texture steps: Noise, Diffuse, Pixelize, Scanlines, Texturize.
//
// Ranges are the filter browser's, defaults the Filter menu's values.
#include "app/mSteps.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/mImageFile.h"

#include <string>

namespace mSteps {
namespace {

using K = ArgKind;

// STEP is at position 1 here but at 2 in Diffuse, because kStep follows a different number of
// parameters in each list.
Result RunNoise(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Noise",
                     [&](cDIBFilter& f, cDIB& d) { return f.Noise(d, a.Int(0), a.Int(1)); });
}

Result RunDiffuse(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Diffuse", [&](cDIBFilter& f, cDIB& d) {
        return f.Diffuse(d, a.Int(0), a.Int(1), a.Int(2));
    });
}

// The default of 2 averages blocks of 2 x 2, four pixels each; a block of 1 is its own mean.
Result RunPixelize(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Pixelize",
                     [&](cDIBFilter& f, cDIB& d) { return f.Pixelize(d, a.Int(0)); });
}

// Black and white point are independent: B acts on the odd rows and W on the even ones.
Result RunScanlines(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Scanlines",
                     [&](cDIBFilter& f, cDIB& d) { return f.Scanlines(d, a.Int(0), a.Int(1)); });
}

// The texture file, loaded as Open loads it, is the tile as it is.
Result RunTexturize(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    // Tested before the file is touched, so that a missing picture is reported as such and no
    // texture is decoded in vain.
    if (!doc.HasImage()) return Result::Refused("Texturize: no picture");
    const std::string& file = a.Text(0);
    cPicture picture;
    std::string error;
    cDIB tile;
    // The palette and dither are there for CreateFromStdPicture to work with; nothing reads them
    // afterwards.
    cDIBPal pal;
    cDIBDither dither;
    // The tile is made only if the file loaded. When loading succeeds but making the tile fails,
    // error may still be empty, and the message then leaves out the brackets.
    if (!mImageFile::LoadImageFile(file, picture, error) ||
        !tile.CreateFromStdPicture(picture, pal, dither))
        return Result::LoadFailed("Texturize: " + file + ": Unexpected error loading image" +
                                  (error.empty() ? std::string() : " (" + error + ")"));
    // The tile is captured by reference, so it has to outlive the filter's run. No relief is made
    // from it first, unlike in mTexturize::Press.
    return RunFilter(doc, listener, "Texturize",
                     [&](cDIBFilter& f, cDIB& d) { return f.Texturize(d, tile); });
}

// Applies to rows and columns alike: a STEP of 3 reaches about one pixel in nine.
const Param kStep{"STEP", K::Int, 1, 10, 1, "every STEP-th pixel of every STEP-th row"};

} // namespace

// Noise and Diffuse, the two random steps, end in an extra true; the others leave that field at
// its default.
const std::vector<Step>& SpatialSteps() {
    static const std::vector<Step> steps = {
        {"Noise",
         "adds random grey noise",
         {{"L", K::Int, 0, 200, 5, "amount: each pixel moves by up to L either way"}, kStep},
         RunNoise,
         true},
        {"Diffuse",
         "takes each pixel from a random place nearby",
         {{"X", K::Int, 0, 100, 1, "how far left or right, in pixels"},
          {"Y", K::Int, 0, 100, 1, "how far up or down, in pixels"},
          kStep},
         RunDiffuse,
         true},
        {"Pixelize",
         "replaces square blocks by their mean colour",
         {{"N", K::Int, 1, 25, 2, "the side of a block, in pixels"}},
         RunPixelize},
        {"Scanlines",
         "darkens odd rows and lightens even ones, as on a screen",
         {{"B", K::Int, 0, 100, 20, "black point: odd rows lose B per cent"},
          {"W", K::Int, 0, 100, 20, "white point: even rows gain W per cent"}},
         RunScanlines},
        {"Texturize",
         "lays a grey relief tile over the picture (128 leaves a pixel as it is)",
         {{"TEXTUREFILE", K::File, 0, 0, 0, "the tile, a picture file loaded as it is"}},
         RunTexturize},
    };
    return steps;
}

} // namespace mSteps
