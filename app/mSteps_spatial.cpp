// Spatial and texture steps: Noise, Diffuse, Pixelize, Scanlines, Texturize.
#include "app/mSteps.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/mImageFile.h"

#include <string>

namespace mSteps {
namespace {

Result RunNoise(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Noise",
                     [&](cDIBFilter& f, cDIB& d) { return f.Noise(d, a.Int(0), a.Int(1)); });
}

Result RunDiffuse(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Diffuse", [&](cDIBFilter& f, cDIB& d) {
        return f.Diffuse(d, a.Int(0), a.Int(1), a.Int(2));
    });
}

Result RunPixelize(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Pixelize",
                     [&](cDIBFilter& f, cDIB& d) { return f.Pixelize(d, a.Int(0)); });
}

Result RunScanlines(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "Scanlines",
                     [&](cDIBFilter& f, cDIB& d) { return f.Scanlines(d, a.Int(0), a.Int(1)); });
}

// The texture file, loaded as Open loads it, is the tile as it is.
Result RunTexturize(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    if (!doc.HasImage()) return Result::Usage("Texturize: no picture");
    const std::string& file = a.Text(0);
    cPicture picture;
    std::string error;
    cDIB tile;
    cDIBPal pal;
    cDIBDither dither;
    if (!mImageFile::LoadImageFile(file, picture, error) ||
        !tile.CreateFromStdPicture(picture, pal, dither))
        return Result::Load("Texturize: " + file + ": Unexpected error loading image" +
                            (error.empty() ? std::string() : " (" + error + ")"));
    return RunFilter(doc, listener, "Texturize",
                     [&](cDIBFilter& f, cDIB& d) { return f.Texturize(d, tile); });
}

} // namespace

const std::vector<Step>& SpatialSteps() {
    using K = ArgKind;
    static const std::vector<Step> steps = {
        {"Noise", {K::Int, K::Int}, "Noise=L,STEP", RunNoise},
        {"Diffuse", {K::Int, K::Int, K::Int}, "Diffuse=X,Y,STEP", RunDiffuse},
        {"Pixelize", {K::Int}, "Pixelize=N", RunPixelize},
        {"Scanlines", {K::Int, K::Int}, "Scanlines=B,W", RunScanlines},
        {"Texturize", {K::Text}, "Texturize=TEXTUREFILE", RunTexturize},
    };
    return steps;
}

} // namespace mSteps
