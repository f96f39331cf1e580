// Neighbourhood steps: Blur, Soften, Sharpen, Emboss, Engrave, Relieve, Contour, Outline.
//
// Blur, Soften, Sharpen and Relieve take every level their weights stay meaningful for (the
// menus pass 75 and more); the others the ranges of the filter browser and the texture
// dialog. Defaults are the Filter menu's values.
#include "app/mSteps.h"

namespace mSteps {
namespace {

using K = ArgKind;

// The index given to a.Int is the parameter's position in the step's list in NeighbourhoodSteps,
// so 0 is L. With L at 100 the centre weighs 1 like each of its 8 neighbours, a mean of nine; at 0
// it weighs 101 of 109, and at 101 nothing.
Result RunBlur(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Blur", [&](cDIBFilter& f, cDIB& d) { return f.Blur(d, a.Int(0)); });
}

// With 4 neighbours instead of 8, the default level 95 gives the centre 6 parts of 10. A level
// above 101 would give it a negative weight, which is why the range ends there.
Result RunSoften(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Soften",
                     [&](cDIBFilter& f, cDIB& d) { return f.Soften(d, a.Int(0)); });
}

Result RunSharpen(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Sharpen",
                     [&](cDIBFilter& f, cDIB& d) { return f.Sharpen(d, a.Int(0)); });
}

// Reads the depth first and the margin flag second, the order in which the table lists L and
// kConnect. The two must move together.
Result RunEmboss(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Emboss",
                     [&](cDIBFilter& f, cDIB& d) { return f.Emboss(d, a.Int(0), a.Bool(1)); });
}

// Takes the same arguments as Emboss, but its depth ends at 100 where Emboss goes to 200.
Result RunEngrave(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Engrave",
                     [&](cDIBFilter& f, cDIB& d) { return f.Engrave(d, a.Int(0), a.Bool(1)); });
}

Result RunRelieve(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Relieve",
                     [&](cDIBFilter& f, cDIB& d) { return f.Relieve(d, a.Int(0)); });
}

// The step has no parameters, so the arguments stay unnamed; they are in the signature because the
// table holds one kind of function for its steps.
Result RunContour(cDocument& doc, const cArgs&, cProgressListener* l) {
    return RunFilter(doc, l, "Contour", [](cDIBFilter& f, cDIB& d) { return f.Contour(d); });
}

// Both values are signed: L chooses darkening or lightening by its sign, and S is a separate
// amount, so S still counts for inner pixels when L is 0.
Result RunOutline(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Outline",
                     [&](cDIBFilter& f, cDIB& d) { return f.Outline(d, a.Int(0), a.Int(1)); });
}

// Shared by Emboss and Engrave, second in both lists, which is why both runners read it as
// a.Bool(1). It is on by default.
const Param kConnect{
    "CM", K::Bool, 0,
    1,    1,       "1 compares the top row with the bottom one, so a tile repeats seamlessly"};

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Step>& NeighbourhoodSteps() {
    static const std::vector<Step> steps = {
        {"Blur",
         "averages each pixel with its 8 neighbours",
         {{"L", K::Int, 0, 101, 100,
           "level: the centre weighs 101 - L against 1 for each neighbour (100 the plain mean)"}},
         RunBlur},
        {"Soften",
         "averages each pixel with the 4 beside, above and below it",
         {{"L", K::Int, 0, 101, 95, "level: the centre weighs 101 - L against 1 for each"}},
         RunSoften},
        {"Sharpen",
         "strengthens each pixel against its 8 neighbours",
         {{"L", K::Int, 0, 100, 85, "level: 0 hardly any change, 100 strongest"}},
         RunSharpen},
        {"Emboss",
         "a grey relief, edges lit from the upper left",
         {{"L", K::Int, 0, 200, 100, "depth in per cent: 0 flat grey"}, kConnect},
         RunEmboss},
        {"Engrave",
         "a grey relief, edges lit from the lower right",
         {{"L", K::Int, 0, 100, 100, "depth in per cent: 0 flat grey"}, kConnect},
         RunEngrave},
        {"Relieve",
         "a relief in the picture's own colours",
         {{"L", K::Int, 0, 100, 75, "level: 0 hardly any change, 100 strongest"}},
         RunRelieve},
        {"Contour", "draws the edges dark on white", {}, RunContour},
        {"Outline",
         "outlines the edges: negative levels darken them, positive ones lighten them",
         {{"L", K::Int, -100, 100, -50, "level: 0 no outline"},
          {"S", K::Int, -50, 50, 5, "added to every inner pixel"}},
         RunOutline},
    };
    return steps;
}

} // namespace mSteps
