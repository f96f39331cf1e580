// The quarter turn in tiles and 4 x 4 register blocks against a plain loop, on sizes that hit
// every edge of a tile and a block, single-threaded and in bands.
#include "image/cDIB.h"
#include "image/mParallel.h"
#include "tests/cEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

TEST(cDIBTurn, AgreesWithPlainLoopOnAwkwardSizes) {
    // The thread count is a setting shared with other tests, so it is noted here and put back
    // after the loops.
    const int threads = mParallel::ThreadCount();
    // The sizes hit different leftovers of the 4 x 4 blocks: 3 x 3 holds no whole block, 4 x 4
    // exactly one, and 37 x 23 leaves one column and three rows over.
    for (int n : {1, threads})
        for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1},
                                                            {2, 5},
                                                            {5, 2},
                                                            {3, 3},
                                                            {4, 4},
                                                            {37, 23},
                                                            {300, 7},
                                                            {7, 300},
                                                            {130, 1000}}) {
            mParallel::SetThreadCount(n);
            cDIB dib;
            ASSERT_TRUE(dib.Create(w, h, 0));
            std::uint32_t s = 7u + w * 31u + h;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) dib.Row(y)[x] = (s = s * 1664525u + 1013904223u);
            std::vector<std::uint32_t> want(std::size_t(w) * h);
            // New row y is old column y read from the last row to the first. For 2 x 5, new row 0
            // takes column 0 of rows 4, 3, 2, 1, 0.
            for (int y = 0; y < w; ++y) // new memory row y, new width h
                for (int x = 0; x < h; ++x) want[std::size_t(y) * h + x] = dib.Row(h - 1 - x)[y];
            cEventRecorder ev;
            dib.SetProgressListener(&ev);
            dib.Orientation(true, false, false);
            ASSERT_EQ(dib.Width(), h);
            ASSERT_EQ(dib.Height(), w);
            const auto* got = reinterpret_cast<const std::uint32_t*>(dib.lpBits());
            ASSERT_EQ(std::vector<std::uint32_t>(got, got + want.size()), want)
                << w << " x " << h << " on " << n << " thread(s)";
            // The listener must get 0 to h - 1 in order, then -1 as the end mark, however many
            // threads do the work.
            std::vector<int> rows(h + 1, -1);
            for (int c = 0; c < h; ++c) rows[c] = c;
            EXPECT_EQ(ev.events, rows);
        }
    mParallel::SetThreadCount(threads);
}
