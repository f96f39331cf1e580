#include "image/mParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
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

// Workers take tasks from a shared counter, as pipelines do: however many workers are asked
// for (more than the pool has, or one), every task runs once and worker 0 is the caller.
TEST(mParallel, RunWorkersRunsEveryTaskOnceWithWorkerZeroOnTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const int workers : {1, 2, mParallel::ThreadCount(), 64}) {
        constexpr int kTasks = 500;
        std::vector<std::atomic<int>> runs(kTasks);
        std::atomic<int> next{0};
        std::atomic<bool> zeroOnCaller{false};
        mParallel::RunWorkers(workers, [&](int worker) {
            if (worker == 0) zeroOnCaller = std::this_thread::get_id() == caller;
            for (int t; (t = next++) < kTasks;) ++runs[t];
        });
        EXPECT_TRUE(zeroOnCaller) << workers;
        for (int t = 0; t < kTasks; ++t) ASSERT_EQ(runs[t].load(), 1) << t << ", " << workers;
    }
}

// Inside a band (files converted in parallel, each with its own pipelines) and with a worker
// that throws: the call returns, and the exception comes back to the caller.
TEST(mParallel, RunWorkersNestsAndHandsBackAnException) {
    std::atomic<int> tasks{0};
    mParallel::ForRows(
        8,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                std::atomic<int> next{0};
                mParallel::RunWorkers(4, [&](int) {
                    while (next++ < 100) ++tasks;
                });
            }
        },
        {}, 1);
    EXPECT_EQ(tasks.load(), 800);
    EXPECT_THROW(mParallel::RunWorkers(mParallel::ThreadCount(),
                                       [](int worker) {
                                           if (worker == 0) throw std::bad_alloc();
                                       }),
                 std::bad_alloc);
}
