// The row pipeline against the one-thread result: rows whose thread is set aside mid-row (a
// sleep stands in for the system preempting it), and more threads than rows.
#include "color/cWavefront.h"
#include "image/mParallel.h"
#include "tests/mThreadCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr int kChunk = 8;

// A diffusion-like walk: each cell hangs on the one to its left and on the row below up to
// one column further right, so rows run as a wavefront. Rows in `sleepers` stop for a moment
// after their first chunk, holding up the rows above them.
std::vector<std::uint32_t> Walk(int w, int h, const std::set<int>& sleepers,
                                std::vector<int>& events) {
    std::vector<std::uint32_t> cells(std::size_t(w) * h);
    auto at = [&](int x, int y) -> std::uint32_t& { return cells[std::size_t(y) * w + x]; };
    cWavefront wave(h);
    wave.Run(
        [&](int y, int) {
            std::uint32_t left = 0x9E3779B9u * std::uint32_t(y + 1);
            for (int x0 = 0; x0 < w; x0 += kChunk) {
                const int x1 = std::min(w, x0 + kChunk);
                if (y > 0) wave.WaitFor(y - 1, std::min(w, x1 + 1));
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t below = y > 0 ? at(std::min(w - 1, x + 1), y - 1) : 7u;
                    left = (left ^ below) * 2654435761u + std::uint32_t(x);
                    at(x, y) = left;
                }
                wave.Publish(y, x1);
                if (x0 == 0 && sleepers.count(y))
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        },
        [&](int y) { events.push_back(y); });
    return cells;
}

TEST(cWavefront, GivesTheOneThreadResultWhateverHoldsItsThreadsUp) {
    struct Case {
        const char* what;
        int w, h;
        std::set<int> sleepers;
    };
    const std::vector<Case> cases = {
        {"no row held up", 61, 40, {}},
        {"the first row held up", 61, 40, {0}},
        {"rows here and there held up", 61, 40, {3, 4, 17, 39}},
        {"every row held up", 20, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"one chunk per row", 5, 30, {2, 9}},
        {"a single row", 61, 1, {0}},
    };
    for (const Case& c : cases) {
        std::vector<int> expectedEvents;
        std::vector<std::uint32_t> expected;
        {
            ThreadCountScope one(1);
            expected = Walk(c.w, c.h, {}, expectedEvents);
        }
        // Every core; and more threads than rows (the depth is capped by the rows).
        for (const int threads : {mParallel::ThreadCount(), 64}) {
            ThreadCountScope scope(threads);
            std::vector<int> events;
            EXPECT_EQ(Walk(c.w, c.h, c.sleepers, events), expected) << c.what << ", " << threads;
            EXPECT_EQ(events, expectedEvents) << c.what << ", " << threads;
        }
    }
}

} // namespace
