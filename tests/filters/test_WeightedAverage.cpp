// Blur, Soften and Sharpen against references written straight from their formulas.
#include "filters/cDIBFilter.h"

#include "Neighbours.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace TestImages;
using namespace Neighbours;

namespace {

// out = (w * C + sign * sum) / divisor over the inner pixels, the sum over the 8 neighbours
// or the 4 of the cross, optionally clamped.
std::vector<int> WeightedReference(cDIB& dib, int w, int sign, int divisor, bool cross,
                                   bool clamp) {
    // Neighbours must be old values; reading dib would mix in results from the left and from the
    // row before.
    cDIB copy;
    CopyPicture(dib, copy);
    std::vector<int> progress;
    for (int y = 1; y <= dib.Height() - 2; ++y) {
        for (int x = 1; x <= dib.Width() - 2; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx != 0 || dy != 0) && !(cross && dx != 0 && dy != 0))
                            sum += Ch(copy, x + dx, y + dy, c);
                // Integer division drops the fraction toward zero, so 255 / 9 gives 28.
                int v = (w * Ch(copy, x, y, c) + sign * sum) / divisor;
                // Only Sharpen asks for the clamp. Blur and Soften add up non-negative weights
                // that match the divisor, so their results stay within 0 to 255.
                if (clamp) v = v < 0 ? 0 : (v > 255 ? 255 : v);
                SetCh(dib, x, y, c, v);
            }
        progress.push_back(y);
    }
    return progress;
}

// One filter under test: how to call it, its model at the same level, and the levels it is tested
// with, so that the tests can loop over all three filters.
struct Case {
    const char* name;
    std::function<bool(cDIBFilter&, cDIB&, int)> run;
    std::function<std::vector<int>(cDIB&, int)> reference;
    std::vector<int> levels;
};

// Builds the table once, on the first call, and hands out a reference that stays valid. In each
// entry the centre weight plus or minus the neighbours equals the divisor: 101 - l + 8 for Blur,
// 101 - l + 4 for Soften, 109 - l - 8 for Sharpen. Level 101 leaves the first two with a centre
// weight of 0, but would make Sharpen's divisor 0, so its levels end at 100.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"Blur",
         [](cDIBFilter& f, cDIB& d, int l) { return f.Blur(d, l); },
         [](cDIB& d, int l) { return WeightedReference(d, 101 - l, 1, 109 - l, false, false); },
         {0, 1, 50, 76, 90, 100, 101}},
        {"Soften",
         [](cDIBFilter& f, cDIB& d, int l) { return f.Soften(d, l); },
         [](cDIB& d, int l) { return WeightedReference(d, 101 - l, 1, 105 - l, true, false); },
         {0, 1, 50, 76, 95, 100, 101}},
        {"Sharpen",
         [](cDIBFilter& f, cDIB& d, int l) { return f.Sharpen(d, l); },
         [](cDIB& d, int l) { return WeightedReference(d, 109 - l, -1, 101 - l, false, true); },
         {0, 1, 50, 76, 85, 99, 100}},
    };
    return cases;
}

} // namespace

TEST(WeightedAverage, MatchesTheReference) {
    for (const Case& c : Cases())
        for (const int level : c.levels) {
            SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(level) + ")");
            auto run = [&](cDIBFilter& f, cDIB& d) { return c.run(f, d, level); };
            auto reference = [&](cDIB& d) { return c.reference(d, level); };
            // Runs the default sizes first, then the sizes from BandedSizes, under the same trace.
            ExpectSameAsReference(run, reference);
            ExpectSameAsReference(run, reference, BandedSizes());
        }
}

// Follows from the weights: on a uniform picture the sum is the value times the divisor, so the
// division is exact at every level and nothing may change, border included.
TEST(WeightedAverage, UniformPicturesStayAsTheyAre) {
    for (const Case& c : Cases())
        for (const int level : c.levels) {
            cDIB image, before;
            ASSERT_TRUE(image.Create(9, 7, 0x00A0B0C0));
            CopyPicture(image, before);
            cDIBFilter filter;
            ASSERT_TRUE(c.run(filter, image, level));
            EXPECT_TRUE(SamePixels(image, before)) << c.name << "(" << level << ")";
        }
}

TEST(WeightedAverage, BlurSpreadsAWhitePixelOverItsWindow) {
    cDIB image;
    ASSERT_TRUE(image.Create(5, 5, 0));
    image.Row(2)[2] = 0x00FFFFFF;
    // Level 100 gives the centre weight 1 and divisor 9, so all nine pixels whose window holds the
    // white one, itself included, become 255 / 9 = 28 = 0x1C.
    ASSERT_TRUE(cDIBFilter().Blur(image, 100));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inWindow = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            EXPECT_EQ(image.Row(y)[x], inWindow ? 0x001C1C1Cu : 0u) << x << ", " << y;
        }
}

TEST(WeightedAverage, SharpenClampsBothWays) {
    // A bright centre among dark neighbours overshoots 255, a dark one undershoots 0.
    for (const auto& [centre, around, expected] :
         std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{
             {0xC8, 0x10, 0xFF}, {0x10, 0xC8, 0x00}, {0x80, 0x7F, (24 * 0x80 - 8 * 0x7F) / 16}}) {
        cDIB image;
        ASSERT_TRUE(image.Create(3, 3, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) image.Row(y)[x] = around * 0x010101u;
        image.Row(1)[1] = centre * 0x010101u;
        // Level 85 gives weight 24 and divisor 16, and 3 x 3 has a single inner pixel. 200 among
        // 16 gives 4672 / 16 = 292, cut to 255; 16 among 200 gives -76, raised to 0; 128 among 127
        // gives 2056 / 16 = 128.5, stored as 128.
        ASSERT_TRUE(cDIBFilter().Sharpen(image, 85));
        EXPECT_EQ(image.Row(1)[1] & 0xFF, expected);
    }
}
