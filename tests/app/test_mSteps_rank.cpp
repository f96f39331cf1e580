/*
 * Checks that the rank steps run the cDIBFilter method of the same name, and that bad arguments or
 * a missing picture are refused. The first two tests go through the shared helpers of
 * mTestDocument; the last calls RunStep itself in order to watch the progress events.
 */
#include "app/mSteps.h"
#include "tests/app/mTestDocument.h"
#include "tests/cEventRecorder.h"

#include <gtest/gtest.h>

#include <string>

TEST(RankSteps, RunTheFilterByItsNameAndLeaveTrueColour) {
    struct Case {
        std::string step;
        bool (*run)(cDIBFilter&, cDIB&);
    };
    // SaltAndPepperRemoval=0 is a valid call, so 0 must not be taken for a missing argument.
    const Case cases[] = {
        {"RankFilterMinimum", [](cDIBFilter& f, cDIB& d) { return f.RankFilterMinimum(d); }},
        {"RankFilterMaximum", [](cDIBFilter& f, cDIB& d) { return f.RankFilterMaximum(d); }},
        {"Despeckle", [](cDIBFilter& f, cDIB& d) { return f.Despeckle(d); }},
        {"DespeckleMore", [](cDIBFilter& f, cDIB& d) { return f.DespeckleMore(d); }},
        {"SaltAndPepperRemoval=30",
         [](cDIBFilter& f, cDIB& d) { return f.SaltAndPepperRemoval(d, 30); }},
        {"SaltAndPepperRemoval=0",
         [](cDIBFilter& f, cDIB& d) { return f.SaltAndPepperRemoval(d, 0); }},
    };
    for (const Case& c : cases) mTestDocument::ExpectTheFilter(c.step, c.run, 11, 9);
}

TEST(RankSteps, MalformedArgumentsAreUsageErrorsThatChangeNothing) {
    // Steps without parameters refuse even a 0. For the one with a parameter, -7 and 256 are whole
    // numbers but out of range.
    for (const std::string step :
         {"Despeckle=1", "RankFilterMaximum=0", "SaltAndPepperRemoval=", "SaltAndPepperRemoval=1.5",
          "SaltAndPepperRemoval=30,1", "SaltAndPepperRemoval=x", "SaltAndPepperRemoval=99999999999",
          "SaltAndPepperRemoval=-7", "SaltAndPepperRemoval=256"})
        mTestDocument::ExpectRefused(step, 11, 9);
}

TEST(RankSteps, NoPictureIsAUsageError) {
    cDocument doc;
    cEventRecorder events;
    EXPECT_EQ(mSteps::RunStep(doc, "Despeckle", &events).Code, mSteps::Outcome::Refused);
    // The refusal comes before any progress, so a listener does not even get the closing -1.
    EXPECT_TRUE(events.events.empty());
}
