#include "app/mSteps.h"

#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A step runs its filter with the parameters in the declared order (colours #RRGGBB).
TEST(PointSteps, RunTheFilterThroughTheTable) {
    const std::vector<std::pair<std::string, bool (*)(cDIBFilter&, cDIB&)>> cases = {
        {"Negative", [](cDIBFilter& f, cDIB& d) { return f.Negative(d); }},
        {"Contrast=250", [](cDIBFilter& f, cDIB& d) { return f.Contrast(d, 250); }},
        {"ShiftRGB=10,-20,30", [](cDIBFilter& f, cDIB& d) { return f.ShiftRGB(d, 10, -20, 30); }},
        {"ReplaceHS=#3C8CC8,#0A1EF0,200,10,100",
         [](cDIBFilter& f, cDIB& d) { return f.ReplaceHS(d, 0xC88C3C, 0xF01E0A, 200, 10, 100); }},
        {"Shift=#808080,-255,255",
         [](cDIBFilter& f, cDIB& d) { return f.Shift(d, 0x808080, -255, 255); }},
        {"Colorize=-1,0.25,0.5",
         [](cDIBFilter& f, cDIB& d) { return f.Colorize(d, -1, 0.25f, 0.5f); }},
        {"greys", [](cDIBFilter& f, cDIB& d) { return f.Greys(d); }}, // names ignore case
    };
    for (const auto& [step, filter] : cases) mTestDocument::ExpectTheFilter(step, filter, 19, 11);
}

// Wrong counts and values outside what the menus pass are usage errors that touch nothing.
TEST(PointSteps, UsageErrorsLeaveThePictureAlone) {
    for (const char* step :
         {"Saturation=", "Saturation=251", "Contrast=-101", "ShiftRGB=1,2", "ShiftRGB=0,256,0",
          "ReplaceL=#102030,#AABBCC,256,0", "ReplaceL=#102030,#AABBCC,0,101",
          "ReplaceHS=#102030,#AABBCC,0,0,-1", "Shift=#102030,-256,0", "Shift=102030,1,1", "Greys=1",
          "Colorize=9,0,0.5", "Colorize=0,-0.1,1", "Colorize=0,0,nan"})
        mTestDocument::ExpectRefused(step, 19, 11);
}
