// The point filters' cases that matter, their properties, progress sequences and failure paths.
#include "filters/cDIBFilter.h"
#include "image/mParallel.h"
#include "tests/filters/point_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace pointtest;

namespace {

struct Named {
    std::string name;
    std::function<bool(cDIBFilter&, cDIB&)> run;
};

// Every point filter once, with parameters that change most pixels.
const std::vector<Named>& EveryFilter() {
    static const std::vector<Named> all = {
        {"Negative", [](cDIBFilter& f, cDIB& d) { return f.Negative(d); }},
        {"Greys", [](cDIBFilter& f, cDIB& d) { return f.Greys(d); }},
        {"Colorize", [](cDIBFilter& f, cDIB& d) { return f.Colorize(d, 0.5f, 0.25f, 1); }},
        {"Saturation", [](cDIBFilter& f, cDIB& d) { return f.Saturation(d, 150); }},
        {"Contrast", [](cDIBFilter& f, cDIB& d) { return f.Contrast(d, 250); }},
        {"ShiftRGB", [](cDIBFilter& f, cDIB& d) { return f.ShiftRGB(d, 40, -30, 7); }},
        {"ReplaceHS",
         [](cDIBFilter& f, cDIB& d) { return f.ReplaceHS(d, 0x808080, 0x2060C0, 255, 50, 50); }},
        {"ReplaceL",
         [](cDIBFilter& f, cDIB& d) { return f.ReplaceL(d, 0x808080, 0x2060C0, 255, 50); }},
        {"Shift", [](cDIBFilter& f, cDIB& d) { return f.Shift(d, 0x808080, 60, 255); }},
    };
    return all;
}

// Runs one filter on a copy of `src` with a recorder; returns the events.
std::vector<int> RunOn(const Named& filter, const cDIB& src, cDIB& out) {
    CopyInto(out, src);
    cDIBFilter f;
    cEventRecorder rec;
    f.SetProgressListener(&rec);
    EXPECT_TRUE(filter.run(f, out)) << filter.name;
    return rec.events;
}

// A picture from a list of cells given as blue, green, red.
void FromCells(cDIB& dib, int w, int h, const std::vector<std::array<int, 3>>& cells) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (int c = 0; c < 3; ++c) dib.lpBits()[4 * i + c] = std::uint8_t(cells[i][c]);
}

std::array<int, 3> CellAt(const cDIB& dib, int i) {
    const std::uint8_t* p = dib.lpBits() + 4 * i;
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(PointFilters, WithoutAnImageNothingHappens) {
    for (const Named& filter : EveryFilter()) {
        cDIB none;
        cDIBFilter f;
        cEventRecorder rec;
        f.SetProgressListener(&rec);
        EXPECT_FALSE(filter.run(f, none)) << filter.name;
        EXPECT_EQ(none.hDIB(), 0u);
        EXPECT_TRUE(rec.events.empty()) << filter.name;
    }
}

TEST(PointFilters, ProgressAfterEveryRowThenEnd) {
    cDIB src, out;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 23}}) {
        Random(src, w, h, 5);
        for (const Named& filter : EveryFilter()) {
            std::vector<int> want;
            if (filter.name == "Contrast") // k rows of both passes: round(k / 2)
                for (int k = 1; k <= 2 * h; ++k) want.push_back(int(std::nearbyint(k / 2.0)));
            else
                for (int y = 0; y < h; ++y) want.push_back(y);
            want.push_back(-1);
            EXPECT_EQ(RunOn(filter, src, out), want) << filter.name << " " << w << " x " << h;
        }
    }
    // The Contrast sequence spelled out: 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6.
    Random(src, 4, 3, 6);
    EXPECT_EQ(RunOn(EveryFilter()[4], src, out), (std::vector<int>{0, 1, 2, 2, 2, 3, -1}));
}

TEST(PointFilters, ThreadedAndSingleThreadAgree) {
    cDIB src, one, many;
    Random(src, 611, 517, 9);
    const int threads = mParallel::ThreadCount();
    for (const Named& filter : EveryFilter()) {
        mParallel::SetThreadCount(1);
        const std::vector<int> eventsOne = RunOn(filter, src, one);
        mParallel::SetThreadCount(std::max(threads, 4));
        const std::vector<int> eventsMany = RunOn(filter, src, many);
        EXPECT_EQ(Bytes(one), Bytes(many)) << filter.name;
        EXPECT_EQ(eventsOne, eventsMany) << filter.name;
    }
    mParallel::SetThreadCount(threads);
}

TEST(PointFilters, ReservedByteNeverChanges) {
    cDIB src, out;
    Random(src, 53, 17, 11);
    for (const Named& filter : EveryFilter()) {
        RunOn(filter, src, out);
        for (std::int64_t i = 3; i < src.Size(); i += 4)
            ASSERT_EQ(out.lpBits()[i], src.lpBits()[i]) << filter.name << " at byte " << i;
    }
}

TEST(PointFilters, NegativeTwiceRestores) {
    cDIB src, out;
    Random(src, 37, 23, 12);
    CopyInto(out, src);
    cDIBFilter f;
    ASSERT_TRUE(f.Negative(out));
    EXPECT_NE(Bytes(out), Bytes(src));
    ASSERT_TRUE(f.Negative(out));
    EXPECT_EQ(Bytes(out), Bytes(src));
}

TEST(PointFilters, NeutralParametersChangeNothing) {
    cDIB src, out;
    Random(src, 37, 23, 13);
    cDIBFilter f;
    const std::vector<std::function<bool(cDIB&)>> neutral = {
        [&](cDIB& d) { return f.Saturation(d, 0); },
        [&](cDIB& d) { return f.Contrast(d, 0); },
        [&](cDIB& d) { return f.ShiftRGB(d, 0, 0, 0); },
        [&](cDIB& d) { return f.Shift(d, 0x808080, 0, 255); },
    };
    for (std::size_t i = 0; i < neutral.size(); ++i) {
        CopyInto(out, src);
        ASSERT_TRUE(neutral[i](out));
        EXPECT_EQ(Bytes(out), Bytes(src)) << "case " << i;
    }
}

TEST(PointFilters, BitExactCases) {
    cDIBFilter f;
    cDIB d;
    // Greys: 0.114 x 255 = 29.07.
    FromCells(d, 1, 1, {{255, 0, 0}});
    f.Greys(d);
    EXPECT_EQ(CellAt(d, 0), (std::array<int, 3>{29, 29, 29}));

    // Saturation -100: every channel becomes (blue + green + red) / 3, truncated.
    FromCells(d, 3, 1, {{10, 20, 31}, {255, 0, 1}, {7, 7, 7}});
    f.Saturation(d, -100);
    EXPECT_EQ(CellAt(d, 0), (std::array<int, 3>{20, 20, 20}));
    EXPECT_EQ(CellAt(d, 1), (std::array<int, 3>{85, 85, 85}));
    EXPECT_EQ(CellAt(d, 2), (std::array<int, 3>{7, 7, 7}));

    // Contrast -100: a flat grey of the mean, (133 + 60 + 1) / 3 = 64.
    FromCells(d, 3, 1, {{200, 100, 100}, {60, 60, 60}, {0, 0, 3}});
    f.Contrast(d, -100);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CellAt(d, i), (std::array<int, 3>{64, 64, 64}));

    // Contrast 250 (factor 3.5) around the mean (133 + 60) / 2 = 96: blue 200 becomes 460,
    // whose overshoot 205 gives 102 to green and red (110 each); a pixel all below 0 becomes
    // black.
    FromCells(d, 2, 1, {{200, 100, 100}, {60, 60, 60}});
    f.Contrast(d, 250);
    EXPECT_EQ(CellAt(d, 0), (std::array<int, 3>{255, 212, 212}));
    EXPECT_EQ(CellAt(d, 1), (std::array<int, 3>{0, 0, 0}));

    // ShiftRGB: +255 everywhere is white, red -255 removes red only.
    FromCells(d, 2, 1, {{1, 2, 3}, {250, 128, 77}});
    f.ShiftRGB(d, 255, 255, 255);
    EXPECT_EQ(CellAt(d, 1), (std::array<int, 3>{255, 255, 255}));
    FromCells(d, 2, 1, {{1, 2, 3}, {250, 128, 77}});
    f.ShiftRGB(d, -255, 0, 0);
    EXPECT_EQ(CellAt(d, 0), (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(CellAt(d, 1), (std::array<int, 3>{250, 128, 0}));

    // ReplaceL with Tolerance 0: only the exact colour changes; squared distance 1 has weight 0.
    const std::uint32_t from = 0x102030, to = 0xAABBCC; // red 0x30, green 0x20, blue 0x10
    FromCells(d, 3, 1, {{0x10, 0x20, 0x30}, {0x11, 0x20, 0x30}, {0x90, 0x20, 0x30}});
    f.ReplaceL(d, from, to, 0, 100);
    EXPECT_EQ(CellAt(d, 0), (std::array<int, 3>{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(CellAt(d, 1), (std::array<int, 3>{0x11, 0x20, 0x30}));
    EXPECT_EQ(CellAt(d, 2), (std::array<int, 3>{0x90, 0x20, 0x30}));

    // Shift fades with the distance: weight single(1 - 27 / 16257) at squared distance 27
    // (Tolerance 100), so 100 + 50 w = 149.917 rounds to 150; the centre moves the full 50.
    FromCells(d, 2, 1, {{100, 100, 100}, {103, 103, 103}});
    f.Shift(d, 0x646464, 50, 100);
    EXPECT_EQ(CellAt(d, 0), (std::array<int, 3>{150, 150, 150}));
    EXPECT_EQ(CellAt(d, 1), (std::array<int, 3>{153, 153, 153}));

    // Sepia keeps the brightness as an orange-brown: red > green > blue.
    FromCells(d, 1, 1, {{128, 128, 128}});
    f.Colorize(d, 0.5f, 0.25f, 1);
    const auto sepia = CellAt(d, 0);
    EXPECT_GT(sepia[2], sepia[1]);
    EXPECT_GT(sepia[1], sepia[0]);
}

// Outside its callers' ranges Colorize clamps: Hue to -1..5, Saturation and Luminosity to 0..1.
TEST(PointFilters, ColorizeClampsItsParameters) {
    cDIB src, a, b;
    Random(src, 37, 23, 14);
    cDIBFilter f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (auto [given, clamped] : std::vector<std::pair<std::array<float, 3>, std::array<float, 3>>>{
             {{7, 2, 3}, {5, 1, 1}},
             {{-3, -1, -2}, {-1, 0, 0}},
             {{inf, 0.5f, inf}, {5, 0.5f, 1}},
             {{nan, nan, nan}, {-1, 0, 0}}}) {
        CopyInto(a, src);
        CopyInto(b, src);
        ASSERT_TRUE(f.Colorize(a, given[0], given[1], given[2]));
        ASSERT_TRUE(f.Colorize(b, clamped[0], clamped[1], clamped[2]));
        EXPECT_EQ(Bytes(a), Bytes(b)) << given[0] << "," << given[1] << "," << given[2];
    }
}

// Far outside the callers' ranges the filters stay defined (the sanitizer build checks that
// no integer overflows) and finish.
TEST(PointFilters, ExtremeParametersAreSafe) {
    cDIB d;
    Random(d, 37, 23, 15);
    cDIBFilter f;
    for (int v : {INT_MIN, -100000, 100000, INT_MAX}) {
        EXPECT_TRUE(f.Saturation(d, v));
        EXPECT_TRUE(f.Contrast(d, v));
        EXPECT_TRUE(f.ShiftRGB(d, v, v / -2, v));
        EXPECT_TRUE(f.ReplaceHS(d, 0x808080, 0x102030, v, v, v));
        EXPECT_TRUE(f.ReplaceL(d, 0x808080, 0x102030, v, v));
        EXPECT_TRUE(f.Shift(d, 0x808080, v, v));
        Random(d, 37, 23, 16);
    }
}
