#include "app/mColors.h"
#include "app/mSteps.h"

#include <array>
#include <utility>

namespace mSteps {
namespace {

constexpr const char* kUsage = "Colors=bw|16greys|256greys|2colors|16colors|256colors|truecolor";

Result RunColors(cDocument& doc, const cArgs& args, cProgressListener* listener) {
    static constexpr std::array<std::pair<const char*, int>, 7> kItems = {{
        {"bw", mColors::kBlackAndWhite},
        {"16greys", mColors::kGreys16},
        {"256greys", mColors::kGreys256},
        {"2colors", mColors::kColors2},
        {"16colors", mColors::kColors16},
        {"256colors", mColors::kColors256},
        {"truecolor", mColors::kTrueColor},
    }};
    if (!doc.HasImage()) return Result::Usage("Colors: no picture");
    for (const auto& [name, item] : kItems)
        if (args.Text(0) == name) {
            mColors::Run(doc, item, listener); // a checked item doing nothing is no error
            return Result::Ok();
        }
    return Result::Usage("Colors: unknown item '" + args.Text(0) + "' (usage: " + kUsage + ")");
}

} // namespace

const std::vector<Step>& ColorSteps() {
    static const std::vector<Step> steps = {{"Colors", {ArgKind::Text}, kUsage, RunColors}};
    return steps;
}

} // namespace mSteps
