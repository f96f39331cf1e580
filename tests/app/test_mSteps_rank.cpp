#include "app/mSteps.h"
#include "tests/app/mTestDocument.h"
#include "tests/cEventRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mTestDocument::MakeDocument;

TEST(RankSteps, RunTheFilterByItsNameAndLeaveTrueColour) {
    struct Case {
        std::string step;
        bool (*run)(cDIBFilter&, cDIB&);
    };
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
    for (const Case& c : cases) {
        cDocument doc, expected;
        MakeDocument(doc, 11, 9, 8);
        MakeDocument(expected, 11, 9, 24);
        cEventRecorder stepEvents, filterEvents;
        cDIBFilter filter;
        filter.SetProgressListener(&filterEvents);
        ASSERT_TRUE(c.run(filter, expected.DIB));
        EXPECT_EQ(mSteps::RunStep(doc, c.step, &stepEvents).Code, mSteps::Outcome::Ok) << c.step;
        EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, expected.DIB)) << c.step;
        EXPECT_EQ(stepEvents.events, filterEvents.events) << c.step;
        EXPECT_EQ(doc.DIBbpp, 24) << c.step;
    }
}

TEST(RankSteps, MalformedArgumentsAreUsageErrorsThatChangeNothing) {
    for (const std::string step :
         {"Despeckle=1", "RankFilterMaximum=0", "SaltAndPepperRemoval=", "SaltAndPepperRemoval=1.5",
          "SaltAndPepperRemoval=30,1", "SaltAndPepperRemoval=x", "SaltAndPepperRemoval=99999999999",
          "SaltAndPepperRemoval=-7", "SaltAndPepperRemoval=256"}) {
        cDocument doc, before;
        MakeDocument(doc, 11, 9, 8);
        MakeDocument(before, 11, 9, 8);
        EXPECT_EQ(mSteps::RunStep(doc, step, nullptr).Code, mSteps::Outcome::Refused) << step;
        EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, before.DIB)) << step;
        EXPECT_EQ(doc.DIBbpp, 8) << step;
    }
}

TEST(RankSteps, NoPictureIsAUsageError) {
    cDocument doc;
    cEventRecorder events;
    EXPECT_EQ(mSteps::RunStep(doc, "Despeckle", &events).Code, mSteps::Outcome::Refused);
    EXPECT_TRUE(events.events.empty());
}
