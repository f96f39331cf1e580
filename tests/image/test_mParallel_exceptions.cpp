/*
 * Checks that an exception thrown in one band of ForRows reaches the caller, with one thread and
 * with eight, and that later calls still cover all rows.
 */
#include "image/mParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

TEST(mParallel, AThrowingBandComesBackToTheCaller) {
    const int threads = mParallel::ThreadCount();
    for (int n : {1, 8}) {
        mParallel::SetThreadCount(n);
        std::vector<int> reported;
        EXPECT_THROW(mParallel::ForRows(
                         1000,
                         [&](int y0, int y1) {
                             // Bands are half-open, so row 500 lies in just one of them and one
                             // band throws.
                             if (y0 <= 500 && 500 < y1) throw std::bad_alloc();
                         },
                         [&](int y) { reported.push_back(y); }, 10),
                     std::bad_alloc)
            << n << " threads";
        // Rows are reported in order and none at or after the failing band.
        for (std::size_t i = 0; i < reported.size(); ++i) ASSERT_EQ(reported[i], int(i));
        // Rows 0 to 499 are the most that can be reported, which is 500 entries.
        EXPECT_LT(reported.size(), 501u);
        // The pool still works afterwards.
        std::atomic<int> rows{0};
        mParallel::ForRows(
            1000, [&](int y0, int y1) { rows += y1 - y0; }, {}, 10);
        EXPECT_EQ(rows.load(), 1000);
    }
    mParallel::SetThreadCount(threads);
}
