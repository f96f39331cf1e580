// What every neighbourhood filter shares: no image, and parameters outside what it accepts.
#include "filters/cDIBFilter.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace TestImages;

namespace {

// One filter call with its parameters bound, so that filters with different signatures can run
// through one loop; the name only labels failures.
struct Call {
    const char* name;
    std::function<bool(cDIBFilter&, cDIB&)> run;
};

} // namespace

TEST(NeighbourhoodFrame, WithoutAnImageNothingHappens) {
    // Every call here uses moderate parameters, so a refusal has to come from the missing image
    // and not from a rejected level.
    const std::vector<Call> calls = {
        {"Blur", [](cDIBFilter& f, cDIB& d) { return f.Blur(d, 100); }},
        {"Soften", [](cDIBFilter& f, cDIB& d) { return f.Soften(d, 95); }},
        {"Sharpen", [](cDIBFilter& f, cDIB& d) { return f.Sharpen(d, 85); }},
        {"Emboss", [](cDIBFilter& f, cDIB& d) { return f.Emboss(d, 100, true); }},
        {"Engrave", [](cDIBFilter& f, cDIB& d) { return f.Engrave(d, 100, false); }},
        {"Relieve", [](cDIBFilter& f, cDIB& d) { return f.Relieve(d, 75); }},
        {"Contour", [](cDIBFilter& f, cDIB& d) { return f.Contour(d); }},
        {"Outline", [](cDIBFilter& f, cDIB& d) { return f.Outline(d, -50, 5); }},
    };
    for (const Call& c : calls) {
        // Picture, recorder and filter are new for each call, so an event or an image left by one
        // filter cannot be blamed on the next.
        cDIB none;
        ProgressRecorder rec;
        cDIBFilter filter;
        filter.SetProgressListener(&rec);
        EXPECT_FALSE(c.run(filter, none)) << c.name;
        EXPECT_TRUE(rec.events.empty()) << c.name;
        // The filter must not create a picture in the empty object either.
        EXPECT_EQ(none.hDIB(), 0u);
    }
}

TEST(NeighbourhoodFrame, RefusedLevelsTouchNothing) {
    // Blur and Soften past 101 get negative weights, Sharpen 101 divides by zero, Relieve 101
    // gives k = 0; below 0 none of them is a level.
    const std::vector<std::pair<const char*, std::function<bool(cDIBFilter&, cDIB&, int)>>>
        filters = {
            {"Blur", [](cDIBFilter& f, cDIB& d, int l) { return f.Blur(d, l); }},
            {"Soften", [](cDIBFilter& f, cDIB& d, int l) { return f.Soften(d, l); }},
            {"Sharpen", [](cDIBFilter& f, cDIB& d, int l) { return f.Sharpen(d, l); }},
            {"Relieve", [](cDIBFilter& f, cDIB& d, int l) { return f.Relieve(d, l); }},
        };
    // Matched to filters by position, so a filter added above needs its list at the same index
    // here. 101 appears only for Sharpen and Relieve; for Blur and Soften the refused levels start
    // at 102.
    const std::vector<std::vector<int>> refused = {{-1, 102, 109, INT_MIN, INT_MAX},
                                                   {-1, 102, 105, INT_MIN, INT_MAX},
                                                   {-1, 101, 102, 109, INT_MIN, INT_MAX},
                                                   {-1, 101, 102, INT_MIN, INT_MAX}};
    for (std::size_t i = 0; i < filters.size(); ++i)
        for (const int level : refused[i]) {
            cDIB image, before;
            // The default seed gives the same picture for each level. Its reserved bytes are
            // random too, so SamePixels also notices a write to those.
            RandomPicture(image, 7, 6);
            CopyPicture(image, before);
            ProgressRecorder rec;
            cDIBFilter filter;
            filter.SetProgressListener(&rec);
            // The level has to be judged before any work starts: a filter that returned false
            // after changing a row or reporting progress would fail the two checks that follow.
            EXPECT_FALSE(filters[i].second(filter, image, level))
                << filters[i].first << " " << level;
            EXPECT_TRUE(SamePixels(image, before)) << filters[i].first << " " << level;
            EXPECT_TRUE(rec.events.empty()) << filters[i].first << " " << level;
        }
}
