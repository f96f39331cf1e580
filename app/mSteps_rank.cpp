// Rank and noise-removal steps: RankFilterMinimum, RankFilterMaximum, Despeckle,
// DespeckleMore, SaltAndPepperRemoval.
#include "app/mSteps.h"

namespace mSteps {
namespace {

using K = ArgKind;

// The name passed to RunFilter repeats the one in the RankSteps table; a renamed step needs both
// changed.
Result RunRankFilterMinimum(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "RankFilterMinimum",
                     [](cDIBFilter& f, cDIB& d) { return f.RankFilterMinimum(d); });
}

Result RunRankFilterMaximum(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "RankFilterMaximum",
                     [](cDIBFilter& f, cDIB& d) { return f.RankFilterMaximum(d); });
}

// Takes no strength: the stronger variant is a step of its own, DespeckleMore, with its own filter
// method.
Result RunDespeckle(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "Despeckle",
                     [](cDIBFilter& f, cDIB& d) { return f.Despeckle(d); });
}

Result RunDespeckleMore(cDocument& doc, const cArgs&, cProgressListener* listener) {
    return RunFilter(doc, listener, "DespeckleMore",
                     [](cDIBFilter& f, cDIB& d) { return f.DespeckleMore(d); });
}

// The threshold works backwards from a strength: the lower T is, the more pixels are replaced. The
// default 255 replaces none, because no value can stand out by more than 255, so a useful call has
// to give a lower T.
Result RunSaltAndPepperRemoval(cDocument& doc, const cArgs& a, cProgressListener* listener) {
    return RunFilter(doc, listener, "SaltAndPepperRemoval",
                     [&](cDIBFilter& f, cDIB& d) { return f.SaltAndPepperRemoval(d, a.Int(0)); });
}

} // namespace

// Four of the five steps have empty parameter lists and lambdas without captures; only
// SaltAndPepperRemoval reads an argument. The table is built on the first call and kept for later
// ones.
const std::vector<Step>& RankSteps() {
    static const std::vector<Step> steps = {
        {"RankFilterMinimum",
         "erodes: each pixel becomes the darkest of its cross",
         {},
         RunRankFilterMinimum},
        {"RankFilterMaximum",
         "dilates: each pixel becomes the lightest of its cross",
         {},
         RunRankFilterMaximum},
        {"Despeckle",
         "nudges every value a step toward its neighbours, removing small specks",
         {},
         RunDespeckle},
        {"DespeckleMore", "a stronger despeckle", {}, RunDespeckleMore},
        {"SaltAndPepperRemoval",
         "replaces isolated light and dark pixels by the mean of their surroundings",
         {{"T", K::Int, 0, 255, 255,
           "threshold: how far a pixel must stand out to be replaced (255 none)"}},
         RunSaltAndPepperRemoval},
    };
    return steps;
}

} // namespace mSteps
