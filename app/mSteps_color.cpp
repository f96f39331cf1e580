#include "app/mSteps.h"

namespace mSteps {

const std::vector<Step>& ColorSteps() {
    static const std::vector<Step> steps = {};
    return steps;
}

} // namespace mSteps
