// Point steps: Negative, Greys, Colorize, Saturation, Contrast, ShiftRGB, ReplaceHS, ReplaceL,
// Shift.
//
// The filters compute something for any value, but outside the ranges the menus and the
// filter browser pass a value means nothing the program offers (a tolerance of 300, a level
// of -500), so the ranges below are those.
#include "app/mSteps.h"

namespace mSteps {
namespace {

using K = ArgKind;

// Nothing to read: the empty parameter list in PointSteps matches the unnamed arguments.
Result RunNegative(cDocument& doc, const cArgs&, cProgressListener* l) {
    return RunFilter(doc, l, "Negative", [](cDIBFilter& f, cDIB& d) { return f.Negative(d); });
}

Result RunGreys(cDocument& doc, const cArgs&, cProgressListener* l) {
    return RunFilter(doc, l, "Greys", [](cDIBFilter& f, cDIB& d) { return f.Greys(d); });
}

Result RunColorize(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Colorize", [&](cDIBFilter& f, cDIB& d) {
        return f.Colorize(d, a.Float(0), a.Float(1), a.Float(2));
    });
}

// The level is signed and 0 is neutral, so the default leaves the picture's colours as they are;
// -100 takes the colour out altogether.
Result RunSaturation(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Saturation",
                     [&](cDIBFilter& f, cDIB& d) { return f.Saturation(d, a.Int(0)); });
}

// Has the same range as Saturation, but -100 ends in one flat grey, not in a grey picture.
Result RunContrast(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Contrast",
                     [&](cDIBFilter& f, cDIB& d) { return f.Contrast(d, a.Int(0)); });
}

// The arguments go in the order red, green, blue, as the table lists them. For example 40,40,40
// brightens by 40, while 40,0,0 only adds to red.
Result RunShiftRGB(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "ShiftRGB", [&](cDIBFilter& f, cDIB& d) {
        return f.ShiftRGB(d, a.Int(0), a.Int(1), a.Int(2));
    });
}

// Positions 0 to 4 are FROM, TO, T, HT and ST. The last three are plain integers, so swapping two
// of them would still compile and quietly change the selection.
Result RunReplaceHS(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "ReplaceHS", [&](cDIBFilter& f, cDIB& d) {
        return f.ReplaceHS(d, a.Color(0), a.Color(1), a.Int(2), a.Int(3), a.Int(4));
    });
}

// Shares its first three positions with ReplaceHS; position 3 is the lightness tolerance here, not
// the hue's.
Result RunReplaceL(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "ReplaceL", [&](cDIBFilter& f, cDIB& d) {
        return f.ReplaceL(d, a.Color(0), a.Color(1), a.Int(2), a.Int(3));
    });
}

// INC takes position 1, where the Replace steps have TO, so the extent is at 2 in all three steps
// that select by colour.
Result RunShift(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return RunFilter(doc, l, "Shift", [&](cDIBFilter& f, cDIB& d) {
        return f.Shift(d, a.Color(0), a.Int(1), a.Int(2));
    });
}

// First in the lists of ReplaceHS, ReplaceL and Shift, whose runners read it as a.Color(0).
const Param kFrom{"FROM", K::Color, 0, 0, 0, "the colour to select"};
// Used by the two Replace steps only; Shift moves the selected colours by an amount and needs no
// target.
const Param kTo{"TO", K::Color, 0, 0, 0, "the colour the selection turns to"};
// The default 0 is the narrowest selection, so a larger T has to be given before neighbouring
// shades of FROM are reached.
const Param kExtent{
    "T", K::Int, 0,
    255, 0,      "how far from FROM a colour may be and still be selected (0 exactly FROM)"};

} // namespace

// Each entry ties a parameter list to the runner that reads it by position, so a parameter
// inserted in the middle shifts the indices its runner must use. The table is made once, on the
// first call, and the reference stays valid afterwards.
const std::vector<Step>& PointSteps() {
    static const std::vector<Step> steps = {
        {"Negative", "inverts every colour", {}, RunNegative},
        {"Greys", "turns every pixel grey (0.114 B + 0.587 G + 0.299 R)", {}, RunGreys},
        {"Colorize",
         "paints the picture in one hue, keeping its lightness (0.5,0.25,1 is sepia)",
         {{"H", K::Float, -1, 5, 0.5, "hue: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta"},
          {"S", K::Float, 0, 1, 0.25, "saturation: 0 grey to 1 full colour"},
          {"L", K::Float, 0, 1, 1, "luminosity: 0 black to 1 the picture's own lightness"}},
         RunColorize},
        {"Saturation",
         "strengthens or weakens the colours",
         {{"L", K::Int, -100, 250, 0, "level: -100 grey, 0 unchanged, 250 strongest"}},
         RunSaturation},
        {"Contrast",
         "spreads the colours away from the picture's mean brightness, or toward it",
         {{"L", K::Int, -100, 250, 0, "level: -100 flat grey, 0 unchanged, 250 strongest"}},
         RunContrast},
        {"ShiftRGB",
         "adds to red, green and blue (the same to all three is brightness)",
         {{"R", K::Int, -255, 255, 0, "added to red"},
          {"G", K::Int, -255, 255, 0, "added to green"},
          {"B", K::Int, -255, 255, 0, "added to blue"}},
         RunShiftRGB},
        {"ReplaceHS",
         "turns colours near FROM of a similar hue and saturation toward TO",
         {kFrom,
          kTo,
          kExtent,
          {"HT", K::Int, 0, 100, 0, "hue tolerance: 0 the same hue only, 100 a whole sixth"},
          {"ST", K::Int, 0, 100, 0, "saturation tolerance in per cent"}},
         RunReplaceHS},
        {"ReplaceL",
         "turns colours near FROM of a similar lightness toward TO",
         {kFrom, kTo, kExtent, {"LT", K::Int, 0, 100, 0, "lightness tolerance in per cent"}},
         RunReplaceL},
        {"Shift",
         "adds INC to red, green and blue of the colours near FROM",
         {kFrom, {"INC", K::Int, -255, 255, 0, "added to each channel"}, kExtent},
         RunShift},
    };
    return steps;
}

} // namespace mSteps
