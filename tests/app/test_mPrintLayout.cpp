#include "app/mPrintLayout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
    int w, h, pw, ph;
    bool center, fit;
    int x, y, pw_out, ph_out;
    bool oneToOne;
};

// Names the case in test listings by its picture, page and options.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.w << 'x' << c.h << " on " << c.pw << 'x' << c.ph << (c.center ? " centred" : " corner")
        << (c.fit ? " fitted" : "");
}

class PrintLayout : public ::testing::TestWithParam<Case> {};

TEST_P(PrintLayout, PlacesThePicture) {
    const Case c = GetParam();
    cDIB image;
    ASSERT_TRUE(image.Create(c.w, c.h));
    const mPrintLayout::Placement p = mPrintLayout::Place(image, c.pw, c.ph, c.center, c.fit);
    EXPECT_EQ(p.OneToOne, c.oneToOne);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.Width, c.pw_out);
    EXPECT_EQ(p.Height, c.ph_out);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintLayout,
    ::testing::Values(
        // 640 x 480 on 4800 x 6600: one-to-one centred, fitted, and in the corner.
        Case{640, 480, 4800, 6600, true, false, 2080, 3060, 640, 480, true},
        Case{640, 480, 4800, 6600, true, true, 0, 1500, 4800, 3600, false},
        Case{640, 480, 4800, 6600, false, false, 0, 0, 640, 480, true},
        Case{640, 480, 4800, 6600, false, true, 0, 0, 4800, 3600, false},
        // Too large for one-to-one: fitted even with "Fit to page" off.
        Case{6000, 4000, 4800, 6600, true, false, 0, 1700, 4800, 3200, false},
        Case{6000, 4000, 4800, 6600, false, false, 0, 0, 4800, 3200, false},
        // Exactly the page: one-to-one at the origin.
        Case{4800, 6600, 4800, 6600, true, false, 0, 0, 4800, 6600, true},
        // Odd margins truncate toward zero.
        Case{641, 481, 4800, 6600, true, false, 2079, 3059, 641, 481, true},
        // A thin picture keeps a pixel on its short side when fitted.
        Case{5000, 1, 4800, 6600, true, true, 0, 3299, 4800, 1, false}));

} // namespace
