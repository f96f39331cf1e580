#include "app/mSteps.h"

namespace mSteps {

const std::vector<Step>& RankSteps() {
    static const std::vector<Step> steps = {};
    return steps;
}

} // namespace mSteps
