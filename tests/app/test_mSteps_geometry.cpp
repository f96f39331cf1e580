/*
 * Runs the Crop, Orientation and Resize steps from their text form and compares the result with
 * the original pixels or with a direct call of the function underneath. A step that changes the
 * picture leaves it at 24 bits, while a refused step, or one with nothing to do, keeps pixels and
 * depth. Documents are therefore often made with a lower depth, which shows whether a step touched
 * them. The event recorder shows what progress was reported, with -1 as the end.
 */
#include "app/mGeometry.h"
#include "app/mSteps.h"
#include "io/mGDIpEx.h"
#include "tests/app/mTestDocument.h"
#include "tests/cEventRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using mTestDocument::MakeDocument;

namespace {

// Copies the pixels as 32-bit cells, which need no padding at row ends. The product is taken in 64
// bits. The shape is not part of the result: 30 x 20 and 20 x 30 both give 600 cells, so tests
// that turn or scale check the sides as well.
std::vector<std::uint32_t> Cells(const cDIB& dib) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(dib.lpBits());
    return std::vector<std::uint32_t>(p, p + std::int64_t{dib.Width()} * dib.Height());
}

mSteps::Outcome RunOn(cDocument& doc, const std::string& step, cProgressListener* l = nullptr) {
    return mSteps::RunStep(doc, step, l).Code;
}

} // namespace

TEST(GeometrySteps, CropNormalisesAndClipsLikeTheFrame) {
    struct Case {
        std::string step;
        int x1, y1, x2, y2; // the rectangle kept
    };
    // The right and bottom edges are not part of the crop. "-10,50,40,120" on 100 x 80 is clipped
    // to x 0 to 40 and y 50 to 80, so 40 x 30 pixels stay; "99,79,200,200" keeps the last pixel
    // alone.
    const Case cases[] = {
        {"Crop=30,40,10,20", 10, 20, 30, 40},  // corners in any order
        {"Crop=-10,50,40,120", 0, 50, 40, 80}, // clipped to the picture
        {"Crop=0,0,100,80", 0, 0, 100, 80},
        {"Crop=99,79,200,200", 99, 79, 100, 80},
    };
    for (const Case& c : cases) {
        cDocument doc, original;
        MakeDocument(doc, 100, 80, 8);
        MakeDocument(original, 100, 80);
        ASSERT_EQ(RunOn(doc, c.step), mSteps::Outcome::Ok) << c.step;
        // The sizes are asserted before the loop below, which takes its bounds from them to read
        // the original.
        ASSERT_EQ(doc.DIB.Width(), c.x2 - c.x1) << c.step;
        ASSERT_EQ(doc.DIB.Height(), c.y2 - c.y1) << c.step;
        EXPECT_EQ(doc.DIBbpp, 24) << c.step;
        for (int y = 0; y < doc.DIB.Height(); ++y)
            for (int x = 0; x < doc.DIB.Width(); ++x)
                ASSERT_EQ(doc.DIB.GetPixel(x, y), original.DIB.GetPixel(c.x1 + x, c.y1 + y))
                    << c.step << " at " << x << "," << y;
    }
}

TEST(GeometrySteps, CropThatLeavesNothingIsAUsageError) {
    // The first four are well-formed but empty: 100 is the first column outside, so 100 to 150
    // clips to no width, and 10 to 10 has none to begin with. The last two fail as text, by count
    // and by kind.
    for (const char* step : {"Crop=100,0,150,80", "Crop=10,10,10,50", "Crop=-5,-5,0,0",
                             "Crop=0,80,100,90", "Crop=1,2,3", "Crop=a,0,1,1"}) {
        cDocument doc;
        MakeDocument(doc, 100, 80, 4);
        const auto before = Cells(doc.DIB);
        EXPECT_EQ(RunOn(doc, step), mSteps::Outcome::Refused) << step;
        EXPECT_EQ(Cells(doc.DIB), before) << step;
        EXPECT_EQ(doc.DIBbpp, 4) << step;
    }
}

TEST(GeometrySteps, OrientationNothingChosenDoesNothing) {
    cDocument doc;
    MakeDocument(doc, 30, 20, 8);
    const auto before = Cells(doc.DIB);
    cEventRecorder rec;
    // Still Ok and not Refused, but the depth stays 8 and no end is reported, unlike a turn that
    // was carried out.
    ASSERT_EQ(RunOn(doc, "Orientation=0,0,0", &rec), mSteps::Outcome::Ok);
    EXPECT_EQ(Cells(doc.DIB), before);
    EXPECT_EQ(doc.DIBbpp, 8);
    EXPECT_TRUE(rec.events.empty());
}

TEST(GeometrySteps, OrientationTurnsThroughcDIBAndLeaves24Bits) {
    cDocument doc, direct;
    MakeDocument(doc, 30, 20, 4);
    MakeDocument(direct, 30, 20);
    cEventRecorder rec;
    ASSERT_EQ(RunOn(doc, "Orientation=1,1,0", &rec), mSteps::Outcome::Ok);
    direct.DIB.Orientation(true, true, false);
    // The sides have changed places, 30 x 20 to 20 x 30. The cell comparison alone could not show
    // that.
    EXPECT_EQ(doc.DIB.Width(), 20);
    EXPECT_EQ(Cells(doc.DIB), Cells(direct.DIB));
    EXPECT_EQ(doc.DIBbpp, 24);
    // The old picture has 20 rows, so 20 reports and the closing -1.
    ASSERT_EQ(rec.events.size(), 21u); // a row of the old picture each, then the end
    EXPECT_EQ(rec.events.back(), -1);
    // The step has to unhook its listener; the picture would otherwise keep a pointer to a
    // recorder that may be gone before it.
    EXPECT_EQ(doc.DIB.ProgressListener(), nullptr);
    EXPECT_EQ(RunOn(doc, "Orientation=2,0,0"), mSteps::Outcome::Refused);
}

TEST(GeometrySteps, ResizeKeepsTheDialogsLimits) {
    struct Case {
        const char* step;
        mSteps::Outcome code;
    };
    // The 40 x 30 picture is far below 4,000,000 pixels, so that limit applies in full: 2000 x
    // 2000 just meets it and 2001 x 2000 is 4,002,000. The number of pixels counts, not the digits
    // of a side. With a height of 0 the limit is checked on the height that follows: 100000 * 30 /
    // 40 = 75000.
    const Case cases[] = {
        {"Resize=2000,2000,1", mSteps::Outcome::Ok},
        {"Resize=2001,2000,1", mSteps::Outcome::Refused},
        {"Resize=9999,400,0", mSteps::Outcome::Ok},
        {"Resize=10000,1,0", mSteps::Outcome::Ok}, // five digits, few pixels
        {"Resize=4000001,1,0", mSteps::Outcome::Refused},
        {"Resize=268435457,1,0", mSteps::Outcome::Refused}, // longer than any picture
        {"Resize=100000,0,0", mSteps::Outcome::Refused},    // 100000 x 75000 follows
        {"Resize=0,0,1", mSteps::Outcome::Refused},
        {"Resize=5,-1,1", mSteps::Outcome::Refused},
        {"Resize=5,5,2", mSteps::Outcome::Refused},
        {"Resize=5,5,1,1", mSteps::Outcome::Refused},
        {"Resize=0%", mSteps::Outcome::Refused},
        {"Resize=10000%", mSteps::Outcome::Refused},
        {"Resize=x%", mSteps::Outcome::Refused},
        {"Resize=5.5,5", mSteps::Outcome::Refused},
    };
    for (const Case& c : cases) {
        cDocument doc;
        MakeDocument(doc, 40, 30, 8);
        EXPECT_EQ(RunOn(doc, c.step), c.code) << c.step;
        // The depth tells the two outcomes apart even where the size would not.
        EXPECT_EQ(doc.DIBbpp, c.code == mSteps::Outcome::Ok ? 24 : 8) << c.step;
        if (c.code != mSteps::Outcome::Ok) {
            EXPECT_EQ(doc.DIB.Width(), 40) << c.step;
        }
    }
}

TEST(GeometrySteps, ResizeAboveTheLimitOnlyWhenNotGrowing) {
    // 6000 x 4000 has 24,000,000 pixels: its half is allowed, more pixels than it has are not.
    EXPECT_TRUE(mGeometry::ResizeAllowed(3000, 2000, 6000, 4000));
    // The new size comes first, then the present one. Above 4,000,000 pixels the new count may
    // equal the present one but not pass it: 6000 x 4001 is 6,000 too many.
    EXPECT_TRUE(mGeometry::ResizeAllowed(6000, 4000, 6000, 4000));
    EXPECT_FALSE(mGeometry::ResizeAllowed(6000, 4001, 6000, 4000));
    EXPECT_FALSE(mGeometry::ResizeAllowed(3000, 2000, 2000, 2000));
    EXPECT_TRUE(mGeometry::ResizeAllowed(12000, 200, 6000, 100));    // 2,400,000 pixels
    EXPECT_TRUE(mGeometry::ResizeAllowed(20000, 1000, 40000, 2000)); // a panorama halved
    EXPECT_TRUE(mGeometry::ResizeAllowed(100, 40000, 10, 4000));     // exactly 4,000,000
    EXPECT_FALSE(mGeometry::ResizeAllowed(101, 40000, 10, 4000));
    EXPECT_FALSE(mGeometry::ResizeAllowed(0, 40, 10, 4000));
    EXPECT_TRUE(mGeometry::ResizeAllowed(2000, 2000, 1, 1));
    cDocument doc;
    MakeDocument(doc, 2100, 2000, 8);
    // Growth is measured from the picture as it is now. 2100 x 2000 may shrink to 2050 x 2000,
    // which is 4,100,000 pixels; after that 2051 x 2000 is growth and refused, although it is less
    // than the document began with.
    EXPECT_EQ(RunOn(doc, "Resize=2050,2000,0"), mSteps::Outcome::Ok);
    EXPECT_EQ(doc.DIB.Width(), 2050);
    EXPECT_EQ(RunOn(doc, "Resize=2051,2000,0"), mSteps::Outcome::Refused);
}

TEST(GeometrySteps, ResizeGoesThroughResizeDIB) {
    for (bool resample : {true, false}) {
        cDocument doc, direct;
        MakeDocument(doc, 41, 29);
        MakeDocument(direct, 41, 29);
        cEventRecorder rec;
        ASSERT_EQ(RunOn(doc, std::string("Resize=17,60,") + (resample ? "1" : "0"), &rec),
                  mSteps::Outcome::Ok);
        ASSERT_TRUE(mGDIpEx::ResizeDIB(direct.DIB, 17, 60, resample));
        EXPECT_EQ(Cells(doc.DIB), Cells(direct.DIB));
        // Resize reports its end alone, with no row-by-row progress.
        EXPECT_EQ(rec.events, std::vector<int>{-1});
    }
    // The same size, as OK on an unchanged dialog: nothing at all.
    cDocument doc;
    MakeDocument(doc, 41, 29, 1);
    const auto before = Cells(doc.DIB);
    cEventRecorder rec;
    ASSERT_EQ(RunOn(doc, "Resize=41,29,1", &rec), mSteps::Outcome::Ok);
    EXPECT_EQ(Cells(doc.DIB), before);
    EXPECT_EQ(doc.DIBbpp, 1);
    EXPECT_TRUE(rec.events.empty());
}

// A document without a picture is refused, even though these arguments are valid in themselves.
TEST(GeometrySteps, NoPictureIsRefused) {
    for (const char* step : {"Crop=0,0,1,1", "Resize=2,2,1", "Orientation=1,0,0"}) {
        cDocument doc;
        EXPECT_EQ(RunOn(doc, step), mSteps::Outcome::Refused) << step;
    }
}

// A side of 0 (or left off) follows the other side's scale; a percentage scales from the
// picture's own side, both sides when only the width is given.
TEST(GeometrySteps, ResizeKeepsTheAspectRatioOrScalesByAPercentage) {
    struct Case {
        const char* step;
        int w, h;
        bool resample;
    };
    // From 40 x 30: width 30 gives a height of 30 * 30 / 40 = 22.5, taken as 22. 1% would be 0.4 x
    // 0.3, and a side does not go below 1. In "40,10%" the percentage is of the height, so 3.
    // RESAMPLE counts as 1 when left off.
    const Case cases[] = {
        {"Resize=20,0,1", 20, 15, true},   {"Resize=0,60,0", 80, 60, false},
        {"Resize=30", 30, 22, true},       {"Resize=50%", 20, 15, true},
        {"Resize=50%,0,0", 20, 15, false}, {"Resize=25%,200%", 10, 60, true},
        {"Resize=1%", 1, 1, true},         {"Resize=40,10%", 40, 3, true},
    };
    for (const Case& c : cases) {
        cDocument doc, direct;
        MakeDocument(doc, 40, 30);
        MakeDocument(direct, 40, 30);
        ASSERT_EQ(RunOn(doc, c.step), mSteps::Outcome::Ok) << c.step;
        // The expected picture is scaled to the sizes from the table, so a step that worked out
        // another side fails even if its own result is consistent.
        ASSERT_TRUE(mGDIpEx::ResizeDIB(direct.DIB, c.w, c.h, c.resample)) << c.step;
        EXPECT_EQ(doc.DIB.Width(), c.w) << c.step;
        EXPECT_EQ(doc.DIB.Height(), c.h) << c.step;
        EXPECT_EQ(Cells(doc.DIB), Cells(direct.DIB)) << c.step;
    }
}
