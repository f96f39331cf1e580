// The diffusion walk on several threads against its one-thread result, with workers held up
// in the middle of a unit (a sleep stands in for the system preempting the thread), units cut
// short by the picture's top, and more threads than units.
#include "color/mFloydSteinberg.h"
#include "tests/mThreadCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Result {
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> ids;
    std::vector<int> events;
    bool operator==(const Result&) const = default;
};

// A picture whose pixels with the top byte 1 hold their worker up for a moment.
void Make(cDIB& dib, int w, int h, int sleepEvery) {
    dib.Create(w, h, 0);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool sleeper = sleepEvery > 0 && (y * w + x) % sleepEvery == 7;
            dib.Row(y)[x] = (seed >> 8 & 0x00FFFFFFu) | (sleeper ? 0x01000000u : 0);
        }
}

// A quantiser to 8 levels per component with the walk's shares.
Result Walk(int w, int h, int sleepEvery) {
    using namespace mFloydSteinberg;
    cDIB dib;
    Make(dib, w, h, sleepEvery);
    std::vector<std::uint8_t> ids(std::size_t(w) * h);
    Result r;
    auto quantise = [](Lanes v, std::uint32_t cell) {
        if (cell >> 24) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Lanes c = ClampLanes(v);
        const int b = Lane(c, 0) / 37, g = Lane(c, 1) / 37, r = Lane(c, 2) / 37;
        const Lanes out = MakeLanes(b * 37, g * 37, r * 37);
        const Shares s = SharesOf(SubLanes(c, out));
        const auto packed = std::uint32_t(b * 37 | g * 37 << 8 | r * 37 << 16);
        return Quantised{(b + g * 7 + r * 49) & 0xFF, packed, s};
    };
    Diffuse(dib, ids.data(), w, 8, quantise, [&](int y) { r.events.push_back(y); });
    for (int y = 0; y < h; ++y) r.pixels.insert(r.pixels.end(), dib.Row(y), dib.Row(y) + w);
    r.ids = ids;
    return r;
}

TEST(mFloydSteinberg, DiffusionGivesTheOneThreadResultWhateverHoldsItsWorkersUp) {
    struct Case {
        const char* what;
        int w, h, sleepEvery;
    };
    const std::vector<Case> cases = {
        {"no worker held up", 700, 41, 0},
        {"workers held up here and there", 700, 41, 3001},
        {"held up often, narrow", 9, 30, 5},
        {"one row", 300, 1, 101},
        {"units cut short by the top", 613, 7, 997},
    };
    for (const Case& c : cases) {
        Result expected;
        {
            ThreadCountScope one(1);
            expected = Walk(c.w, c.h, c.sleepEvery);
        }
        for (const int threads : {mParallel::ThreadCount(), 64}) {
            ThreadCountScope scope(threads);
            EXPECT_TRUE(Walk(c.w, c.h, c.sleepEvery) == expected) << c.what << ", " << threads;
        }
    }
}

// The shares e * k / 16 for k = 7, 5, 1, 3, lane i, however they are held.
int ShareLane(const mFloydSteinberg::Shares& s, int k, int i) {
#if defined(__SSE2__)
    const __m128i from = k == 7 || k == 1 ? s.s71 : s.s35;
    return mLanes::Lane(k == 7 || k == 3 ? from : _mm_srli_si128(from, 8), i);
#else
    return mLanes::Lane(k == 7 ? s.s7 : k == 5 ? s.s5 : k == 1 ? s.s1 : s.s3, i);
#endif
}

TEST(mFloydSteinberg, SharesAreTruncatedTowardZeroAndKeptOrNot) {
    using namespace mFloydSteinberg;
    for (int e = -255; e <= 255; ++e)
        for (const bool kept : {true, false}) {
            const Lanes keep = kept ? MakeLanes(-1, -1, -1) : ZeroLanes();
            const Shares s = SharesKept(MakeLanes(e, -e, e / 3), keep);
            const int lanes[3] = {e, -e, e / 3};
            for (int i = 0; i < 3; ++i)
                for (const int k : {7, 5, 1, 3})
                    ASSERT_EQ(ShareLane(s, k, i), kept ? lanes[i] * k / 16 : 0)
                        << e << " times " << k << ", lane " << i;
        }
}

} // namespace
