#include "app/mZoomSteps.h"

#include <gtest/gtest.h>

#include <tuple>

// The whole run of steps from 1/25 to 25 and its texts, walked in and back out.
TEST(mZoomSteps, StepsRunFromAQuarterOfTwentyFiveToTwentyFive) {
    const std::tuple<int, double, const char*> kSteps[] = {
        {-25, 1.0 / 25, "4%"}, {-24, 1.0 / 24, "4%"}, {-20, 0.05, "5%"},  {-16, 0.0625, "6%"},
        {-12, 1.0 / 12, "8%"}, {-10, 0.1, "10%"},     {-8, 0.125, "12%"}, {-7, 1.0 / 7, "14%"},
        {-6, 1.0 / 6, "17%"},  {-5, 0.2, "20%"},      {-4, 0.25, "25%"},  {-3, 1.0 / 3, "33%"},
        {-2, 0.5, "50%"},      {1, 1, "100%"},        {2, 2, "200%"},     {3, 3, "300%"},
        {25, 25, "2500%"}};
    for (auto [step, scale, text] : kSteps) {
        EXPECT_DOUBLE_EQ(mZoomSteps::Scale(step), scale) << step;
        EXPECT_EQ(mZoomSteps::Text(step), text) << step;
    }
    int step = -25;
    for (int i = 0; i < 48; ++i) {
        const int next = mZoomSteps::In(step);
        EXPECT_GT(mZoomSteps::Scale(next), mZoomSteps::Scale(step)) << step;
        EXPECT_EQ(mZoomSteps::Out(next), step) << next;
        step = next;
    }
    EXPECT_EQ(step, 25);
    EXPECT_EQ(mZoomSteps::Out(-25), -25);
    EXPECT_EQ(mZoomSteps::In(mZoomSteps::kMaxZoom), mZoomSteps::kMaxZoom);
    EXPECT_EQ(mZoomSteps::In(-2), 1);
    EXPECT_EQ(mZoomSteps::Out(1), -2);
    // Out of range: -1 and 0 are 1:1, beyond the ends the ends.
    EXPECT_EQ(mZoomSteps::Scale(0), 1);
    EXPECT_EQ(mZoomSteps::Scale(-1), 1);
    EXPECT_EQ(mZoomSteps::Scale(-99), 1.0 / 25);
}

// From fit mode: the nearest step above and below the fitted scale, never the scale itself.
TEST(mZoomSteps, AboveAndBelowAFittedScale) {
    const std::tuple<double, int, int> kFits[] = {
        {0.57, 1, -2},     {0.5, 1, -3},     {0.4, -2, -3},    {0.25, -3, -5},
        {1.0 / 3, -2, -4}, {0.01, -25, -25}, {0.04, -24, -25}, {1.0, 2, -2},
        {1.5, 2, 1},       {3.0, 4, 2},      {7.25, 8, 7}};
    for (auto [scale, above, below] : kFits) {
        EXPECT_EQ(mZoomSteps::Above(scale), above) << scale;
        EXPECT_EQ(mZoomSteps::Below(scale), below) << scale;
    }
    EXPECT_EQ(mZoomSteps::FitText(0.5714), "57%");
    EXPECT_EQ(mZoomSteps::FitText(0.125), "12%");
}
