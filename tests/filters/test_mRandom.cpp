/*
 * Checks mRandom from single steps up to its shared state: Step and ToFloat against known numbers,
 * Advance against repeated Step, then Rnd and Take against Advance and a reference sequence. The
 * shared state outlives each test, so the later tests read State() first and compare relative to
 * it instead of assuming the fixed start.
 */
#include "filters/mRandom.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Read before main, before any test has drawn.
const std::uint32_t kStateAtStart = mRandom::State();

} // namespace

TEST(mRandom, StartsAtTheFixedStateAndDrawsTheKnownNumbers) {
    EXPECT_EQ(kStateAtStart, 0x2545F491u);
    // The first draws from the fixed start, worked out by hand: the states and (s >> 8) / 2^24.
    const std::uint32_t states[] = {0xE29724BCu, 0x8D1AB8EBu, 0x1B6AF94Eu, 0x98D0B055u};
    const float draws[] = {14849828 / 16777216.0f, 9247416 / 16777216.0f, 1796857 / 16777216.0f,
                           10014896 / 16777216.0f};
    std::uint32_t s = mRandom::kStart;
    for (int i = 0; i < 4; ++i) {
        s = mRandom::Step(s);
        EXPECT_EQ(s, states[i]);
        EXPECT_EQ(mRandom::ToFloat(s), draws[i]);
    }
    EXPECT_EQ(mRandom::ToFloat(0), 0.0f);
    // Only the top 24 bits count, at most 2^24 - 1, which a float holds exactly; converting all 32
    // bits would round this draw up to 1.
    EXPECT_LT(mRandom::ToFloat(0xFFFFFFFFu), 1.0f);
}

TEST(mRandom, AdvanceEqualsStepping) {
    for (const std::uint32_t start : {mRandom::kStart, 0u, 0xFFFFFFFFu, 0x12345678u}) {
        std::uint32_t stepped = start;
        for (std::uint64_t n = 0; n <= 5000; ++n) {
            // Here stepped is start after n steps, so n = 0 checks that Advance by nothing returns
            // its input.
            ASSERT_EQ(mRandom::Advance(start, n), stepped) << "n = " << n;
            stepped = mRandom::Step(stepped);
        }
        // The full period is 2^32 draws; counts beyond it wrap.
        EXPECT_EQ(mRandom::Advance(start, std::uint64_t{1} << 32), start);
        EXPECT_EQ(mRandom::Advance(start, (std::uint64_t{3} << 32) + 77),
                  mRandom::Advance(start, 77));
        EXPECT_EQ(mRandom::Advance(mRandom::Advance(start, 123456789), 987654321),
                  mRandom::Advance(start, 123456789 + 987654321));
    }
}

TEST(mRandom, RndAndTakeContinueTheSharedSequence) {
    TestImages::ReferenceRandom ref{mRandom::State()};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mRandom::Rnd(), ref.Next());
    const std::uint32_t before = mRandom::State();
    // Take returns the state its run begins from and moves the shared state past the run.
    EXPECT_EQ(mRandom::Take(1000), before);
    EXPECT_EQ(mRandom::State(), mRandom::Advance(before, 1000));
    EXPECT_EQ(mRandom::Take(0), mRandom::State());
}

TEST(mRandom, ConcurrentTakesEachGetTheirOwnRun) {
    const std::uint32_t before = mRandom::State();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) mRandom::Take(3);
        });
    for (auto& t : threads) t.join();
    // Together the threads take 24000 draws; a lost update would leave the state short of that.
    EXPECT_EQ(mRandom::State(), mRandom::Advance(before, 8 * 1000 * 3));
}
