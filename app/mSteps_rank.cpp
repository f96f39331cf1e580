// Rank and noise-removal steps: RankFilterMinimum, RankFilterMaximum, Despeckle,
// DespeckleMore, SaltAndPepperRemoval.
#include "app/mSteps.h"

namespace mSteps {
namespace {

Result RunRankFilterMinimum(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "RankFilterMinimum",
                     [](cDIBFilter& f, cDIB& d) { return f.RankFilterMinimum(d); });
}

Result RunRankFilterMaximum(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "RankFilterMaximum",
                     [](cDIBFilter& f, cDIB& d) { return f.RankFilterMaximum(d); });
}

Result RunDespeckle(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "Despeckle",
                     [](cDIBFilter& f, cDIB& d) { return f.Despeckle(d); });
}

Result RunDespeckleMore(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "DespeckleMore",
                     [](cDIBFilter& f, cDIB& d) { return f.DespeckleMore(d); });
}

Result RunSaltAndPepperRemoval(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "SaltAndPepperRemoval",
                     [&](cDIBFilter& f, cDIB& d) { return f.SaltAndPepperRemoval(d, a.Int(0)); });
}

} // namespace

const std::vector<Step>& RankSteps() {
    using K = ArgKind;
    static const std::vector<Step> steps = {
        {"RankFilterMinimum", {}, "RankFilterMinimum", RunRankFilterMinimum},
        {"RankFilterMaximum", {}, "RankFilterMaximum", RunRankFilterMaximum},
        {"Despeckle", {}, "Despeckle", RunDespeckle},
        {"DespeckleMore", {}, "DespeckleMore", RunDespeckleMore},
        {"SaltAndPepperRemoval", {K::Int}, "SaltAndPepperRemoval=T", RunSaltAndPepperRemoval},
    };
    return steps;
}

} // namespace mSteps
