// mTestDocument: a document of random true-colour pixels for the tests of the command code.
#pragma once

#include "app/cDocument.h"
#include "app/mSteps.h"
#include "filters/cDIBFilter.h"
#include "tests/cEventRecorder.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mTestDocument {

// W x H random pixels, repeatable by Seed, at depth Bpp with no palette: the cells are true
// colour whatever the depth says, which is what a step reads to treat it as a palette document.
inline void MakeDocument(cDocument& Doc, int W, int H, int Bpp = 24, std::uint32_t Seed = 1) {
    mTestFiles::RandomTrueColour(Doc.DIB, W, H, Seed);
    Doc.DIBbpp = Bpp;
    Doc.DIBPal.Clear();
}

// The step, run by its text on a W x H document at depth 8 (true-colour cells, so no palette to
// keep), does what Filter does to the same cells, with the same progress events, and leaves a
// true-colour document.
inline void ExpectTheFilter(const std::string& Step, bool (*Filter)(cDIBFilter&, cDIB&), int W,
                            int H) {
    SCOPED_TRACE(Step);
    cDocument doc, expected;
    MakeDocument(doc, W, H, 8);
    MakeDocument(expected, W, H, 24);
    cEventRecorder stepEvents, filterEvents;
    cDIBFilter filter;
    filter.SetProgressListener(&filterEvents);
    ASSERT_TRUE(Filter(filter, expected.DIB));
    EXPECT_EQ(mSteps::RunStep(doc, Step, &stepEvents).Code, mSteps::Outcome::Ok);
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, expected.DIB));
    EXPECT_EQ(stepEvents.events, filterEvents.events);
    EXPECT_EQ(doc.DIBbpp, 24);
}

// The step text is a usage error, said, that leaves the W x H document at depth 8 as it was.
inline void ExpectRefused(const std::string& Step, int W, int H) {
    SCOPED_TRACE(Step);
    cDocument doc, before;
    MakeDocument(doc, W, H, 8);
    MakeDocument(before, W, H, 8);
    const mSteps::Result r = mSteps::RunStep(doc, Step, nullptr);
    EXPECT_EQ(r.Code, mSteps::Outcome::Refused);
    EXPECT_FALSE(r.Message.empty());
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, before.DIB));
    EXPECT_EQ(doc.DIBbpp, 8);
}

} // namespace mTestDocument
