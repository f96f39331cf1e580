// Geometry steps: Orientation, Resize, Crop, through the Edit menu's commands.
#include "app/mGeometry.h"
#include "app/mSteps.h"

#include <new>
#include <string>

namespace mSteps {
namespace {

Result NoPicture(const std::string& name) {
    return Result::Usage(name + ": no picture");
}

Result RunOrientation(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    if (!doc.HasImage()) return NoPicture("Orientation");
    mGeometry::Orientation(doc, a.Bool(0), a.Bool(1), a.Bool(2), listener);
    return Result::Ok();
}

Result RunResize(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    if (!doc.HasImage()) return NoPicture("Resize");
    const int w = a.Int(0), h = a.Int(1);
    if (!mGeometry::ResizeAllowed(w, h, doc.DIB.Width(), doc.DIB.Height()))
        return Result::Usage("Resize: " + std::to_string(w) + " x " + std::to_string(h) +
                             " is outside 1..9999 a side or above 4,000,000 pixels (and more "
                             "than the picture has)");
    // Within the limits the new image fails only for want of memory, reported as such.
    if (!mGeometry::Resize(doc, w, h, a.Bool(2), listener)) throw std::bad_alloc();
    return Result::Ok();
}

Result RunCrop(cDocument& doc, const cArgs& a, cProgressListener*) {
    if (!doc.HasImage()) return NoPicture("Crop");
    int x1 = a.Int(0), y1 = a.Int(1), x2 = a.Int(2), y2 = a.Int(3);
    if (!mGeometry::ClipCropRect(doc.DIB.Width(), doc.DIB.Height(), x1, y1, x2, y2))
        return Result::Usage("Crop: the rectangle leaves nothing of the " +
                             std::to_string(doc.DIB.Width()) + " x " +
                             std::to_string(doc.DIB.Height()) + " picture");
    if (!mGeometry::Crop(doc, x1, y1, x2, y2)) throw std::bad_alloc();
    return Result::Ok();
}

} // namespace

const std::vector<Step>& GeometrySteps() {
    using K = ArgKind;
    static const std::vector<Step> steps = {
        {"Orientation", {K::Bool, K::Bool, K::Bool}, "Orientation=R90,FLIPH,FLIPV", RunOrientation},
        {"Resize", {K::Int, K::Int, K::Bool}, "Resize=W,H,RESAMPLE", RunResize},
        {"Crop", {K::Int, K::Int, K::Int, K::Int}, "Crop=X1,Y1,X2,Y2", RunCrop},
    };
    return steps;
}

} // namespace mSteps
