#include "app/mSteps.h"

namespace mSteps {

const std::vector<Step>& NeighbourhoodSteps() {
    using K = ArgKind;
    static const std::vector<Step> steps = {
        {"Blur",
         {K::Int},
         "Blur=L (L 0..101)",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Blur",
                              [&](cDIBFilter& f, cDIB& d) { return f.Blur(d, a.Int(0)); });
         }},
        {"Soften",
         {K::Int},
         "Soften=L (L 0..101)",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Soften",
                              [&](cDIBFilter& f, cDIB& d) { return f.Soften(d, a.Int(0)); });
         }},
        {"Sharpen",
         {K::Int},
         "Sharpen=L (L 0..100)",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Sharpen",
                              [&](cDIBFilter& f, cDIB& d) { return f.Sharpen(d, a.Int(0)); });
         }},
        {"Emboss",
         {K::Int, K::Bool},
         "Emboss=L,CM (CM 0 or 1)",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Emboss", [&](cDIBFilter& f, cDIB& d) {
                 return f.Emboss(d, a.Int(0), a.Bool(1));
             });
         }},
        {"Engrave",
         {K::Int, K::Bool},
         "Engrave=L,CM (CM 0 or 1)",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Engrave", [&](cDIBFilter& f, cDIB& d) {
                 return f.Engrave(d, a.Int(0), a.Bool(1));
             });
         }},
        {"Relieve",
         {K::Int},
         "Relieve=L (L 0..100)",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Relieve",
                              [&](cDIBFilter& f, cDIB& d) { return f.Relieve(d, a.Int(0)); });
         }},
        {"Contour",
         {},
         "Contour",
         [](cDocument& doc, const cArgs&, cProgressListener* l) {
             return RunFilter(doc, l, "Contour",
                              [](cDIBFilter& f, cDIB& d) { return f.Contour(d); });
         }},
        {"Outline",
         {K::Int, K::Int},
         "Outline=L,S",
         [](cDocument& doc, const cArgs& a, cProgressListener* l) {
             return RunFilter(doc, l, "Outline", [&](cDIBFilter& f, cDIB& d) {
                 return f.Outline(d, a.Int(0), a.Int(1));
             });
         }},
    };
    return steps;
}

} // namespace mSteps
