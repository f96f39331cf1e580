#include "image/mParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

// Many short calls in a row: workers wake while the caller is already claiming the last
// bands, which once left a worker holding no job.
TEST(mParallel, WorkersSurviveBandsClaimedUnderThem) {
    std::atomic<long> rows{0};
    for (int i = 0; i < 5000; ++i)
        mParallel::ForRows(
            64, [&](int y0, int y1) { rows += y1 - y0; }, {}, 1);
    EXPECT_EQ(rows.load(), 5000L * 64);
}
