/*
 * Checks that the neighbourhood steps hand their arguments to the matching cDIBFilter method in
 * the declared order, and that refused arguments change nothing. Both tests are tables passed to
 * the shared helpers of mTestDocument, one row per step text.
 */
#include "app/mSteps.h"

#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <string>

TEST(NeighbourhoodSteps, RunTheFilterByItsNameAndLeaveTrueColour) {
    struct Case {
        std::string step;
        bool (*run)(cDIBFilter&, cDIB&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"Blur=100", [](cDIBFilter& f, cDIB& d) { return f.Blur(d, 100); }},
        {"Soften=95", [](cDIBFilter& f, cDIB& d) { return f.Soften(d, 95); }},
        {"Sharpen=85", [](cDIBFilter& f, cDIB& d) { return f.Sharpen(d, 85); }},
        {"Emboss=100,1", [](cDIBFilter& f, cDIB& d) { return f.Emboss(d, 100, true); }},
        {"Engrave=60,0", [](cDIBFilter& f, cDIB& d) { return f.Engrave(d, 60, false); }},
        {"Relieve=75", [](cDIBFilter& f, cDIB& d) { return f.Relieve(d, 75); }},
        {"Contour", [](cDIBFilter& f, cDIB& d) { return f.Contour(d); }},
        {"Outline=-50,5", [](cDIBFilter& f, cDIB& d) { return f.Outline(d, -50, 5); }},
    };
    for (const Case& c : cases) mTestDocument::ExpectTheFilter(c.step, c.run, 9, 7);
}

TEST(NeighbourhoodSteps, RefusedValuesAreUsageErrorsThatChangeNothing) {
    // Beside values just past a limit, such as Blur=102 against 0..101, there are wrong counts:
    // Outline lacks its second value and Contour takes none.
    for (const std::string step :
         {"Blur=102", "Blur=-1", "Soften=102", "Sharpen=101", "Relieve=101", "Relieve=-1",
          "Emboss=100,2", "Emboss=100", "Outline=5", "Contour=1", "Blur=1.5", "Sharpen="})
        mTestDocument::ExpectRefused(step, 9, 7);
}
