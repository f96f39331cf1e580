// Geometry steps: Orientation, Resize, Crop, through the Edit menu's commands.
#include "app/mGeometry.h"
#include "app/mSteps.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mSteps {
namespace {

using K = ArgKind;

Result NoPicture(const std::string& name) {
    return Result::Refused(name + ": no picture");
}

Result RunOrientation(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    if (!doc.HasImage()) return NoPicture("Orientation");
    mGeometry::Orientation(doc, a.Bool(0), a.Bool(1), a.Bool(2), listener);
    return Result::Ok();
}

// No picture has a longer side than this, so no resize can ask for one.
constexpr double kLongestSide = double(mPixelLimit::kMaxSide);

// A computed side, rounded, from 1 to the longest (a side that long is then refused by the
// resize's own limit).
int Side(double v) {
    return int(std::clamp(std::nearbyint(v), 1.0, kLongestSide));
}

// A side given as pixels, as a percentage of the picture's, or 0 to follow the other side.
int SideOf(const cArgs& a, std::size_t i, int side) {
    if (a.IsPercent(i)) return Side(side * a.Number(i) / 100);
    return a.Int(i);
}

Result RunResize(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    if (!doc.HasImage()) return NoPicture("Resize");
    const int W = doc.DIB.Width(), H = doc.DIB.Height();
    int w = SideOf(a, 0, W), h = SideOf(a, 1, H);
    if (w == 0 && h == 0) {
        if (a.IsPercent(0))
            h = SideOf(a, 0, H); // "Resize=50%" scales both sides
        else
            return Result::Refused("Resize: W and H are both 0 (give at least one side)");
    }
    // 0 keeps the aspect ratio: the side follows the other one's scale, at least 1 pixel.
    if (w == 0) w = Side(double(W) * h / H);
    if (h == 0) h = Side(double(H) * w / W);
    if (!mGeometry::ResizeAllowed(w, h, W, H))
        return Result::Refused("Resize: " + std::to_string(w) + " x " + std::to_string(h) +
                               " is above 4,000,000 pixels and more than the picture has");
    if (!mGeometry::Resize(doc, w, h, a.Bool(2), listener))
        return Result::OutOfMemory("Resize: not enough memory for " + std::to_string(w) + " x " +
                                   std::to_string(h));
    return Result::Ok();
}

Result RunCrop(cDocument& doc, const cArgs& a, cProgressListener*) {
    if (!doc.HasImage()) return NoPicture("Crop");
    int x1 = a.Int(0), y1 = a.Int(1), x2 = a.Int(2), y2 = a.Int(3);
    if (!mGeometry::ClipCropRect(doc.DIB.Width(), doc.DIB.Height(), x1, y1, x2, y2))
        return Result::Refused("Crop: the rectangle leaves nothing of the " +
                               std::to_string(doc.DIB.Width()) + " x " +
                               std::to_string(doc.DIB.Height()) + " picture");
    if (!mGeometry::Crop(doc, x1, y1, x2, y2))
        return Result::OutOfMemory("Crop: not enough memory");
    return Result::Ok();
}

constexpr double kFar = 2147483647; // crop corners may lie anywhere; they are clipped

Param kFlag(const char* name, const char* meaning) {
    return {name, K::Bool, 0, 1, 0, meaning};
}

} // namespace

const std::vector<Step>& GeometrySteps() {
    static const std::vector<Step> steps = {
        {"Orientation",
         "turns and flips, in that order; 0,0,0 does nothing",
         {kFlag("R90", "1 turns a quarter counter-clockwise"),
          kFlag("FLIPH", "1 flips left to right"), kFlag("FLIPV", "1 flips top to bottom")},
         RunOrientation},
        {"Resize",
         "scales the picture (at most 4,000,000 pixels, unless no more than it has)",
         {{"W", K::Size, 0, kLongestSide, 0,
           "width in pixels or a percentage (50%); 0 keeps the aspect ratio"},
          {"H", K::Size, 0, kLongestSide, 0,
           "height in pixels or a percentage; 0 or left off keeps the aspect ratio", true},
          {"RESAMPLE", K::Bool, 0, 1, 1, "1 bicubic (smooth), 0 nearest pixel", true}},
         RunResize},
        {"Crop",
         "keeps a rectangle: image pixels, rows from the top, right and bottom exclusive",
         {{"X1", K::Int, -kFar, kFar, 0, "left column"},
          {"Y1", K::Int, -kFar, kFar, 0, "top row"},
          {"X2", K::Int, -kFar, kFar, 0, "right column, not kept"},
          {"Y2", K::Int, -kFar, kFar, 0, "bottom row, not kept"}},
         RunCrop},
    };
    return steps;
}

} // namespace mSteps
