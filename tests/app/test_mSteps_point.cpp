#include "app/mSteps.h"

#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using mTestDocument::MakeDocument;

namespace {

std::vector<std::uint8_t> Bytes(const cDIB& d) {
    return std::vector<std::uint8_t>(d.lpBits(), d.lpBits() + d.Size());
}

} // namespace

// A step runs its filter with the parameters in the declared order (colours #RRGGBB).
TEST(PointSteps, RunTheFilterThroughTheTable) {
    const std::vector<std::pair<std::string, std::function<bool(cDIBFilter&, cDIB&)>>> cases = {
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
    for (const auto& [step, filter] : cases) {
        cDocument doc, want;
        MakeDocument(doc, 19, 11, 8, 99);
        MakeDocument(want, 19, 11, 8, 99);
        const mSteps::Result r = mSteps::RunStep(doc, step, nullptr);
        ASSERT_EQ(r.Code, mSteps::Outcome::Ok) << step << ": " << r.Message;
        cDIBFilter f;
        ASSERT_TRUE(filter(f, want.DIB));
        EXPECT_EQ(Bytes(doc.DIB), Bytes(want.DIB)) << step;
        EXPECT_EQ(doc.DIBbpp, 24) << step;
    }
}

// Wrong counts and values outside what the menus pass are usage errors that touch nothing.
TEST(PointSteps, UsageErrorsLeaveThePictureAlone) {
    for (const char* step :
         {"Saturation=", "Saturation=251", "Contrast=-101", "ShiftRGB=1,2", "ShiftRGB=0,256,0",
          "ReplaceL=#102030,#AABBCC,256,0", "ReplaceL=#102030,#AABBCC,0,101",
          "ReplaceHS=#102030,#AABBCC,0,0,-1", "Shift=#102030,-256,0", "Shift=102030,1,1", "Greys=1",
          "Colorize=9,0,0.5", "Colorize=0,-0.1,1", "Colorize=0,0,nan"}) {
        cDocument doc, before;
        MakeDocument(doc, 19, 11, 8, 99);
        MakeDocument(before, 19, 11, 8, 99);
        const mSteps::Result r = mSteps::RunStep(doc, step, nullptr);
        EXPECT_EQ(r.Code, mSteps::Outcome::Refused) << step;
        EXPECT_FALSE(r.Message.empty()) << step;
        EXPECT_EQ(Bytes(doc.DIB), Bytes(before.DIB)) << step;
        EXPECT_EQ(doc.DIBbpp, 8) << step;
    }
}
