/*
 * Checks the filter list, in which an entry's position is its identifier, from the raw row values
 * of a setting to the changed picture. A setting is turned into the text of a step, and Run must
 * do to a document what that text does through mSteps::RunStep. The other tests cover the limits
 * of the rows, their starting values and positions, the sort order and the lookup by text.
 */
#include "app/mFilterEntries.h"

#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

using mTestDocument::MakeDocument;

namespace {

using mFilterEntries::Setting;

// Values go by position: the rows from top to bottom, then the two colours. An entry with fewer
// rows or no colours leaves the rest at 0.
Setting Rows(int p0, int p1 = 0, int p2 = 0, std::uint32_t from = 0, std::uint32_t to = 0) {
    Setting s;
    s.P = {p0, p1, p2};
    s.From = from;
    s.To = to;
    return s;
}

} // namespace

// The browser's scales become the step's values: offsets, complements, the hue, percentages,
// constants and colours (0x00BBGGRR in, #RRGGBB out).
TEST(FilterEntries, RowsTranslateToTheStepsArguments) {
    // Blur adds 75 to its row, so 1 gives 76, while SaltAndPepperRemoval subtracts its row from
    // 255. For Colorize the first row goes through the hue scale and the others are divided by
    // 100: 90, 33, 7 gives 216 - 240 = -24, then -24 / 40 = -0.6, with 0.33 and 0.07. Colours swap
    // their outer bytes, 0x102030 becoming #302010, and stand before the numbers in the text.
    const struct {
        int id;
        Setting s;
        const char* step;
    } cases[] = {
        {0, Rows(0), ""},
        {1, Rows(1), "Blur=76"},
        {1, Rows(25), "Blur=100"},
        {2, Rows(-40), "ShiftRGB=-40,-40,-40"},
        {3, Rows(0, 50, 100), "Colorize=0,0.5,1"},
        // 240 wraps to 0; 216 lies above 200 and becomes -24.
        {3, Rows(100, 0, 0), "Colorize=0,0,0"},
        {3, Rows(90, 33, 7), "Colorize=-0.6,0.33,0.07"},
        {3, Rows(50, 100, 100), "Colorize=3,1,1"},
        {4, Rows(0), "Contour"},
        {7, Rows(0), "DespeckleMore"},
        {8, Rows(100, 0, 10), "Diffuse=100,0,10"},
        {9, Rows(0), "RankFilterMaximum"},
        {10, Rows(200), "Emboss=200,1"},
        {11, Rows(0), "RankFilterMinimum"},
        {15, Rows(-100, 50), "Outline=-100,50"},
        {16, Rows(25), "Pixelize=25"},
        {18, Rows(255, 10, 100, 0x0000FF, 0x102030), "ReplaceHS=#FF0000,#302010,255,10,100"},
        {19, Rows(3, 4, 0, 0xABCDEF, 0x010203), "ReplaceL=#EFCDAB,#030201,3,4"},
        {20, Rows(-255, 0, 255), "ShiftRGB=-255,0,255"},
        {21, Rows(0), "SaltAndPepperRemoval=255"},
        {21, Rows(255), "SaltAndPepperRemoval=0"},
        {24, Rows(0), "Colorize=0.5,0.25,1"},
        {25, Rows(10), "Sharpen=85"},
        {26, Rows(-7, 9, 0, 0x00FF00, 0xFFFFFF), "Shift=#00FF00,-7,9"},
        {27, Rows(20), "Soften=95"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mFilterEntries::StepText(c.id, c.s), c.step) << mFilterEntries::Get(c.id).Text;
}

// A row of 0 to 100 is multiplied by 2.4 and rounded, lowered by 240 if it is above 200, then
// divided by 40. Rows 83 and 84 lie on either side of the jump: 199 / 40 = 4.975 and (202 - 240) /
// 40 = -0.95.
TEST(FilterEntries, HueFromRowWrapsAbove200) {
    EXPECT_EQ(mFilterEntries::HueFromRow(0), 0.0f);
    EXPECT_EQ(mFilterEntries::HueFromRow(100), 0.0f);
    EXPECT_EQ(mFilterEntries::HueFromRow(90), float(-24 / 40.0));
    EXPECT_EQ(mFilterEntries::HueFromRow(83), float(199 / 40.0)); // round(199.2)
    EXPECT_EQ(mFilterEntries::HueFromRow(84), float(-38 / 40.0)); // round(201.6) = 202
}

// Every row's whole range passes values the step accepts: the browser can't offer a setting
// that the catalogue refuses.
TEST(FilterEntries, EveryRowExtremeIsAcceptedByItsStep) {
    for (int id = 1; id < mFilterEntries::kCount; ++id) {
        const mFilterEntries::Entry& e = mFilterEntries::Get(id);
        // Bit i of corner picks the maximum or minimum of row i, so two rows give four runs. An
        // entry without rows still runs once, as 1 << 0 is 1.
        for (int corner = 0; corner < (1 << e.Rows.size()); ++corner) {
            Setting s = mFilterEntries::Initial(id);
            for (std::size_t i = 0; i < e.Rows.size(); ++i)
                s.P[i] = (corner >> i) & 1 ? e.Rows[i].Max : e.Rows[i].Min;
            // A new document for each corner keeps one run's result from feeding the next.
            cDocument doc;
            MakeDocument(doc, 9, 7, 24, 7);
            const mSteps::Result r = mFilterEntries::Run(id, s, doc, nullptr);
            EXPECT_EQ(r.Code, mSteps::Outcome::Ok)
                << e.Text << ": " << mFilterEntries::StepText(id, s) << ": " << r.Message;
        }
    }
}

TEST(FilterEntries, InitialSettingAndRowTops) {
    const Setting colorize = mFilterEntries::Initial(3);
    EXPECT_EQ(colorize.P, (std::array<int, 3>{0, 50, 100}));
    EXPECT_EQ(mFilterEntries::Initial(1).P[0], 1);
    EXPECT_EQ(mFilterEntries::RowTops(0), std::vector<int>{});
    // Rows stand 22 apart, and a single row takes the place of the middle one of three.
    EXPECT_EQ(mFilterEntries::RowTops(1), std::vector<int>{42});
    EXPECT_EQ(mFilterEntries::RowTops(2), (std::vector<int>{29, 51}));
    EXPECT_EQ(mFilterEntries::RowTops(3), (std::vector<int>{20, 42, 64}));
}

// The list is sorted by its texts, ignoring case ("<None>" first), which is what makes a
// position an identifier.
TEST(FilterEntries, ListIsSorted) {
    const auto lower = [](int id) {
        std::string s = mFilterEntries::Get(id).Text;
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    EXPECT_STREQ(mFilterEntries::Get(0).Text, "<None>");
    // Strictly less also rules out two texts that differ only in case.
    for (int id = 1; id < mFilterEntries::kCount; ++id) EXPECT_LT(lower(id - 1), lower(id));
}

// Find gives every entry back by its text, exactly; anything else is "<None>".
TEST(FilterEntries, FindByText) {
    for (int id = 0; id < mFilterEntries::kCount; ++id)
        EXPECT_EQ(mFilterEntries::Find(mFilterEntries::Get(id).Text), id);
    // Near misses in case, in a trailing space or in wording must not match. Since 0 is also the
    // position of "<None>", the result alone can't tell an unknown text from that entry.
    for (const char* text : {"", "replace hs", "Replace HS ", "Sharpen more"})
        EXPECT_EQ(mFilterEntries::Find(text), 0) << text;
}

// Run passes typed values; they are exactly those of the step's text.
TEST(FilterEntries, RunGivesWhatItsStepTextGives) {
    // Values such as 0.33 and -0.6 have no exact binary form, so digits lost in the text could
    // show up as different pixels.
    const struct {
        int id;
        Setting s;
    } cases[] = {{3, Rows(90, 33, 7)},
                 {3, Rows(77, 1, 99)},
                 {18, Rows(40, 30, 20, 0x7F8081, 0)},
                 {21, Rows(200)},
                 {10, Rows(150)},
                 {24, Rows(0)},
                 {26, Rows(-9, 120, 0, 0x404040)}};
    for (const auto& c : cases) {
        cDocument typed, text;
        // Both documents are made with the same arguments, as the byte comparison needs equal
        // starting pictures.
        MakeDocument(typed, 9, 7, 24, 7);
        MakeDocument(text, 9, 7, 24, 7);
        ASSERT_TRUE(mFilterEntries::Run(c.id, c.s, typed, nullptr));
        ASSERT_TRUE(mSteps::RunStep(text, mFilterEntries::StepText(c.id, c.s), nullptr));
        EXPECT_EQ(0,
                  std::memcmp(typed.DIB.lpBits(), text.DIB.lpBits(), std::size_t(text.DIB.Size())))
            << mFilterEntries::StepText(c.id, c.s);
    }
}
