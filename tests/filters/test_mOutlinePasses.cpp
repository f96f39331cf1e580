// Outline's wavefront against the one-thread result, with bands whose thread is set aside in
// the middle (a sleep in the second pass stands in for the system preempting it), and with
// more threads than rows.
#include "filters/mOutlinePasses.h"
#include "tests/filters/TestImages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using namespace TestImages;

// The second pass writes the sum of the three smoothed rows; rows in `sleepers` stop first.
int RunPasses(cDIB& dib, const std::set<int>& sleepers) {
    int events = 0;
    const int w = dib.Width();
    EXPECT_TRUE(mOutlinePasses::Run(
        dib,
        [&](int y, const std::uint32_t* below, const std::uint32_t* mid, const std::uint32_t* above,
            std::uint32_t* row) {
            if (sleepers.count(y)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (int x = 0; x < w; ++x) row[x] = (below[x] + 3 * mid[x] + 5 * above[x]) & 0xFFFFFF;
        },
        [&] { ++events; }));
    return events;
}

TEST(mOutlinePasses, GivesTheOneThreadResultWhateverHoldsItsThreadsUp) {
    struct Case {
        const char* what;
        int w, h;
        std::set<int> sleepers;
    };
    const std::vector<Case> cases = {
        {"nothing held up", 301, 200, {}},
        {"the first band held up", 301, 200, {1, 2}},
        {"rows here and there held up", 301, 200, {5, 60, 61, 150, 198}},
        {"three inner rows", 130, 5, {2}},
        {"one inner row", 70, 3, {1}},
    };
    for (const Case& c : cases) {
        cDIB picture, expected;
        RandomPicture(picture, c.w, c.h, 11);
        CopyPicture(picture, expected);
        int expectedEvents;
        {
            ThreadCountScope one(1);
            expectedEvents = RunPasses(expected, {});
        }
        for (const int threads : {mParallel::ThreadCount(), 64}) {
            ThreadCountScope scope(threads);
            cDIB dib;
            CopyPicture(picture, dib);
            EXPECT_EQ(RunPasses(dib, c.sleepers), expectedEvents) << c.what << ", " << threads;
            EXPECT_TRUE(SamePixels(dib, expected)) << c.what << ", " << threads;
        }
    }
}

} // namespace
