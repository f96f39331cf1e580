// The Colors step: one item of the Colors menu, through mColors.
#include "app/mColors.h"
#include "app/mSteps.h"

#include <array>

namespace mSteps {
namespace {

// The items in the order of the step's choices.
constexpr std::array<int, 7> kItems = {
    mColors::kBlackAndWhite, mColors::kGreys16,   mColors::kGreys256, mColors::kColors2,
    mColors::kColors16,      mColors::kColors256, mColors::kTrueColor};

Result RunColors(cDocument& doc, const cArgs& args, cProgressListener* listener) {
    if (!doc.HasImage()) return Result::Refused("Colors: no picture");
    mColors::Run(doc, kItems.at(std::size_t(args.Choice(0))), listener); // checked: nothing
    return Result::Ok();
}

} // namespace

const std::vector<Step>& ColorSteps() {
    static const std::vector<Step> steps = {
        {"Colors",
         "the Colors menu: reduces to a palette (dithered), or back to true colour",
         {{"ITEM",
           ArgKind::Choice,
           0,
           0,
           6,
           "bw black and white, 16greys, 256greys, 2colors, 16colors and 256colors an optimal "
           "palette, truecolor; a grey picture stays grey",
           false,
           {"bw", "16greys", "256greys", "2colors", "16colors", "256colors", "truecolor"}}},
         RunColors},
    };
    return steps;
}

} // namespace mSteps
