// Point steps: Negative, Greys, Colorize, Saturation, Contrast, ShiftRGB, ReplaceHS, ReplaceL,
// Shift.
//
// The filters compute something for any value, but outside the ranges the menus and the
// filter browser pass a value means nothing the program offers (a tolerance of 300, a level
// of -500), so a step refuses it as a usage error. Colorize is the exception: it clamps its
// hue, saturation and luminosity itself.
#include "app/mSteps.h"

#include <initializer_list>
#include <string>

namespace mSteps {
namespace {

struct Limit {
    std::size_t arg;
    const char* param;
    int lo, hi;
};

template <class Fn>
Result Checked(cDocument& doc, cProgressListener* listener, const char* name, const cArgs& a,
               std::initializer_list<Limit> limits, Fn&& fn) {
    for (const Limit& l : limits) {
        const int v = a.Int(l.arg);
        if (v < l.lo || v > l.hi)
            return Result::Usage(std::string(name) + ": " + l.param + " " + std::to_string(v) +
                                 " is outside " + std::to_string(l.lo) + ".." +
                                 std::to_string(l.hi));
    }
    return RunFilter(doc, listener, name, std::forward<Fn>(fn));
}

Result RunNegative(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "Negative", a, {}, [](cDIBFilter& f, cDIB& d) { return f.Negative(d); });
}

Result RunGreys(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "Greys", a, {}, [](cDIBFilter& f, cDIB& d) { return f.Greys(d); });
}

Result RunColorize(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "Colorize", a, {}, [&](cDIBFilter& f, cDIB& d) {
        return f.Colorize(d, a.Float(0), a.Float(1), a.Float(2));
    });
}

Result RunSaturation(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "Saturation", a, {{0, "L", -100, 250}},
                   [&](cDIBFilter& f, cDIB& d) { return f.Saturation(d, a.Int(0)); });
}

Result RunContrast(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "Contrast", a, {{0, "L", -100, 250}},
                   [&](cDIBFilter& f, cDIB& d) { return f.Contrast(d, a.Int(0)); });
}

Result RunShiftRGB(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(
        doc, l, "ShiftRGB", a, {{0, "R", -255, 255}, {1, "G", -255, 255}, {2, "B", -255, 255}},
        [&](cDIBFilter& f, cDIB& d) { return f.ShiftRGB(d, a.Int(0), a.Int(1), a.Int(2)); });
}

Result RunReplaceHS(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "ReplaceHS", a, {{2, "T", 0, 255}, {3, "HT", 0, 100}, {4, "ST", 0, 100}},
                   [&](cDIBFilter& f, cDIB& d) {
                       return f.ReplaceHS(d, a.Color(0), a.Color(1), a.Int(2), a.Int(3), a.Int(4));
                   });
}

Result RunReplaceL(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(doc, l, "ReplaceL", a, {{2, "T", 0, 255}, {3, "LT", 0, 100}},
                   [&](cDIBFilter& f, cDIB& d) {
                       return f.ReplaceL(d, a.Color(0), a.Color(1), a.Int(2), a.Int(3));
                   });
}

Result RunShift(cDocument& doc, const cArgs& a, cProgressListener* l) {
    return Checked(
        doc, l, "Shift", a, {{1, "INC", -255, 255}, {2, "T", 0, 255}},
        [&](cDIBFilter& f, cDIB& d) { return f.Shift(d, a.Color(0), a.Int(1), a.Int(2)); });
}

} // namespace

const std::vector<Step>& PointSteps() {
    using K = ArgKind;
    static const std::vector<Step> steps = {
        {"Negative", {}, "Negative", RunNegative},
        {"Greys", {}, "Greys", RunGreys},
        {"Colorize",
         {K::Float, K::Float, K::Float},
         "Colorize=H,S,L (H -1..5, S and L 0..1; beyond, clamped)",
         RunColorize},
        {"Saturation", {K::Int}, "Saturation=L (L -100..250)", RunSaturation},
        {"Contrast", {K::Int}, "Contrast=L (L -100..250)", RunContrast},
        {"ShiftRGB", {K::Int, K::Int, K::Int}, "ShiftRGB=R,G,B (each -255..255)", RunShiftRGB},
        {"ReplaceHS",
         {K::Color, K::Color, K::Int, K::Int, K::Int},
         "ReplaceHS=FROM,TO,T,HT,ST (#RRGGBB colours, T 0..255, HT and ST 0..100)",
         RunReplaceHS},
        {"ReplaceL",
         {K::Color, K::Color, K::Int, K::Int},
         "ReplaceL=FROM,TO,T,LT (#RRGGBB colours, T 0..255, LT 0..100)",
         RunReplaceL},
        {"Shift",
         {K::Color, K::Int, K::Int},
         "Shift=FROM,INC,T (#RRGGBB, INC -255..255, T 0..255)",
         RunShift},
    };
    return steps;
}

} // namespace mSteps
