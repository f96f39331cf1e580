// Helpers shared by the filter tests: random pictures, a progress recorder, pixel comparison.
//
// Random pictures come from their own hash, never from mRandom, so making one does not move
// the program's random sequence. Every byte is random, the reserved one included, so a
// comparison also catches a filter that touches it.
#pragma once

#include "bench/tools/mHash.h"
#include "filters/cDIBFilter.h"
#include "filters/mRandom.h"
#include "image/cDIB.h"
#include "image/cProgressListener.h"
#include "image/mParallel.h"
#include "tests/mThreadCount.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TestImages {

// The awkward sizes every reference comparison runs on (width, height).
inline const std::vector<std::pair<int, int>>& AwkwardSizes() {
    static const std::vector<std::pair<int, int>> sizes = {
        {1, 1}, {2, 5}, {3, 3}, {37, 23}, {300, 7}};
    return sizes;
}

using mHash::Hash;

// A w x h picture of random cells (all four bytes), the same for the same seed.
inline void RandomPicture(cDIB& dib, int w, int h, std::uint32_t seed = 1) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    std::uint32_t s = Hash(seed * 0x9E3779B9u + 0x632BE5ABu);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.Row(y)[x] = s = Hash(s + 0x6D2B79F5u);
}

// A w x h picture whose blue, green and red each lie in lo..hi (the reserved byte stays
// random), so that neighbours tie or differ by one or two as often as comparing rules need.
inline void RandomPictureIn(cDIB& dib, int w, int h, std::uint32_t seed, int lo, int hi) {
    RandomPicture(dib, w, h, seed);
    const std::uint32_t span = std::uint32_t(hi - lo + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t& cell = dib.Row(y)[x];
            std::uint32_t out = cell & 0xFF000000u;
            for (int c = 0; c < 3; ++c)
                out |= (lo + (Hash(cell + std::uint32_t(c)) % span)) << (8 * c);
            cell = out;
        }
}

// A picture whose blue, green and red are all one random grey per pixel (a relief tile).
inline void RandomGreyPicture(cDIB& dib, int w, int h, std::uint32_t seed = 1) {
    RandomPicture(dib, w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.Row(y)[x] = (dib.Row(y)[x] & 0xFF) * 0x010101u;
}

// Channel ch (0 blue, 1 green, 2 red, 3 reserved) of pixel (x, y), memory rows.
inline std::uint8_t& Channel(const cDIB& dib, int x, int y, int ch) {
    return dib.lpBits()[4 * (std::size_t(y) * dib.Width() + x) + ch];
}

inline void CopyPicture(const cDIB& src, cDIB& dst) {
    ASSERT_TRUE(dst.Create(src.Width(), src.Height(), 0));
    std::memcpy(dst.lpBits(), src.lpBits(), static_cast<std::size_t>(src.Size()));
}

// Records Progress values in order; ProgressEnd is recorded as kEnd.
struct ProgressRecorder : cProgressListener {
    static constexpr int kEnd = INT_MIN;
    std::vector<int> events;
    void Progress(int p) override { events.push_back(p); }
    void ProgressEnd() override { events.push_back(kEnd); }
};

// The events of a run that raises Progress(v) for each of values, then ProgressEnd.
inline std::vector<int> Events(std::vector<int> values) {
    values.push_back(ProgressRecorder::kEnd);
    return values;
}

// Same size and every cell equal; otherwise says how many cells differ and where the first is.
inline ::testing::AssertionResult SamePixels(const cDIB& actual, const cDIB& expected) {
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height() ||
        (actual.hDIB() == 0) != (expected.hDIB() == 0))
        return ::testing::AssertionFailure()
               << "size " << actual.Width() << " x " << actual.Height() << ", expected "
               << expected.Width() << " x " << expected.Height();
    if (!actual.hDIB()) return ::testing::AssertionSuccess();
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Row(y)[x] != expected.Row(y)[x] && differing++ == 0)
                first << "first at memory (" << x << ", " << y << "): 0x" << std::hex
                      << actual.Row(y)[x] << ", expected 0x" << expected.Row(y)[x];
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " cell(s) differ, " << first.str();
}

// The program's random sequence written out again, for references: a copy that starts from
// a given state and steps on its own.
struct ReferenceRandom {
    std::uint32_t s;
    float Next() {
        s = 1664525u * s + 1013904223u;
        return float(s >> 8) / 16777216.0f;
    }
};

// Moves the program's sequence on until its next draw is exactly top24 / 2^24 (to meet a
// rounding half on purpose); about 2^24 steps at most on average.
inline void MoveToDraw(std::uint32_t top24) {
    std::uint32_t s = mRandom::State();
    std::uint64_t n = 0;
    for (; (mRandom::Step(s) >> 8) != top24; s = mRandom::Step(s)) ++n;
    mRandom::Take(n);
}

// Makes the picture a comparison runs on: fill(dib, w, h, seed).
using Fill = void (*)(cDIB&, int, int, std::uint32_t);

// Runs a filter and its reference on copies of the same random picture of every size given,
// once single-threaded and once on all threads, and expects the same pixels and events.
//   run(cDIBFilter&, cDIB&) -> bool calls the filter;
//   reference(cDIB&) -> std::vector<int> changes the picture and returns its Progress values.
template <class Run, class Reference>
void ExpectSameAsReference(
    const Run& run, const Reference& reference,
    const std::vector<std::pair<int, int>>& sizes = AwkwardSizes(),
    Fill fill = [](cDIB& d, int w, int h, std::uint32_t seed) { RandomPicture(d, w, h, seed); }) {
    for (const auto& [w, h] : sizes)
        for (const int threads : {1, 0}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) +
                         (threads == 1 ? ", one thread" : ", all threads"));
            ThreadCountScope scope(threads == 1 ? 1 : mParallel::ThreadCount());
            cDIB image, expected;
            fill(image, w, h, std::uint32_t(w * 7919 + h));
            CopyPicture(image, expected);
            const std::vector<int> progress = reference(expected);
            ProgressRecorder rec;
            cDIBFilter filter;
            filter.SetProgressListener(&rec);
            ASSERT_TRUE(run(filter, image));
            EXPECT_TRUE(SamePixels(image, expected));
            EXPECT_EQ(rec.events, Events(progress));
        }
}

} // namespace TestImages
