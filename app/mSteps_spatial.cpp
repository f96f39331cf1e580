#include "app/mSteps.h"

namespace mSteps {

const std::vector<Step>& SpatialSteps() {
    static const std::vector<Step> steps = {};
    return steps;
}

} // namespace mSteps
