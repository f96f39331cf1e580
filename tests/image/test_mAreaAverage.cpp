#include "image/mAreaAverage.h"

#include "image/mMath.h"
#include "tests/image/mAreaReference.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using mTestFiles::RandomTrueColour;

// The view drawn whole from the given level (-1: the level Draw picks), rows from the top.
std::vector<std::uint32_t> Drawn(const cDIB& picture, const cPyramid& pyramid, const cAreaView& v,
                                 int level = -1) {
    std::vector<std::uint32_t> out(std::size_t(v.DstW) * std::size_t(v.DstH));
    const cAreaPart whole{0, 0, v.DstW, v.DstH};
    if (level < 0)
        mAreaAverage::Draw(picture, pyramid, v, whole, out.data(), v.DstW);
    else
        mAreaAverage::DrawFrom(level == 0 ? picture : pyramid.Level(level), level, picture.Width(),
                               picture.Height(), v, whole, out.data(), v.DstW);
    return out;
}

int WorstGap(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int gap = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            gap = std::max(gap,
                           std::abs(int((a[i] >> (8 * c)) & 0xFF) - int((b[i] >> (8 * c)) & 0xFF)));
    return gap;
}

struct cCase {
    int w, h;
    cAreaView view;
};

// Awkward sizes: odd sides, thin pictures, views of part of the picture, shrinks by less than
// two and down to one pixel, zoom steps (1/3, 1/4, 1/16) whose last pixels reach past the
// picture.
const cCase kCases[] = {
    {37, 23, {0, 0, 37, 23, 5, 3}},     {37, 23, {0, 0, 37, 23, 36, 22}},
    {1, 50, {0, 0, 1, 50, 1, 7}},       {50, 1, {0, 0, 50, 1, 7, 1}},
    {1, 1, {0, 0, 1, 1, 1, 1}},         {100, 100, {13, 7, 61, 44, 17, 9}},
    {100, 100, {0, 0, 100, 100, 1, 1}}, {257, 129, {0, 0, 257, 129, 31, 19}},
    {640, 3, {0, 0, 640, 3, 213, 1}},   {3, 640, {1, 5, 2, 600, 1, 7}},
    {37, 23, {0, 0, 39, 24, 13, 8}},    {50, 1, {0, 0, 52, 4, 13, 1}},
    {1, 50, {0, 0, 3, 51, 1, 17}},      {45, 45, {0, 0, 48, 48, 3, 3}},
};

} // namespace

// From the picture itself the drawing is the exact area average (float sums against double:
// at most one step apart), and every pixel's fourth byte is opaque; from the pyramid it adds
// no more than the levels' rounding.
TEST(mAreaAverage, TheViewIsTheAreaAverage) {
    for (const cCase& c : kCases) {
        cDIB picture;
        RandomTrueColour(picture, c.w, c.h, std::uint32_t(c.w + 7 * c.h));
        const cPyramid none;
        const std::vector<std::uint32_t> want = mAreaReference::View(picture, c.view);
        const std::vector<std::uint32_t> drawn = Drawn(picture, none, c.view, 0);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " on " +
                                 std::to_string(c.view.DstW) + "x" + std::to_string(c.view.DstH);
        EXPECT_LE(WorstGap(drawn, want), 1) << what;
        for (std::uint32_t cell : drawn) ASSERT_EQ(cell >> 24, 0xFFu);
        cPyramid pyramid;
        ASSERT_TRUE(pyramid.Build(picture));
        EXPECT_LE(WorstGap(Drawn(picture, pyramid, c.view), want), 2) << what;
    }
}

// The zoom of 1/n of a W x H picture.
cAreaView Zoom(int W, int H, int n) {
    const int dw = (W + n - 1) / n, dh = (H + n - 1) / n;
    return {0, 0, dw * n, dh * n, dw, dh};
}

// On the picture that defeats point sampling (under 30 dB at every size here), the view drawn
// from the pyramid (each zoom step from the coarsest level that tiles it, a fitted size from
// the picture) is the exact area average but for rounding, and the nearest level above the
// screen alone would not be.
TEST(mAreaAverage, TheViewIsTheAreaAverageOnFineDetail) {
    cDIB picture;
    mAreaReference::FineDetail(picture, 1013, 677);
    cPyramid pyramid;
    ASSERT_TRUE(pyramid.Build(picture));
    std::vector<cAreaView> views;
    for (auto [dw, dh] : {std::pair{506, 338}, {400, 267}, {160, 107}, {31, 21}, {1, 1}})
        views.push_back({0, 0, 1013, 677, dw, dh});
    for (int n : {2, 3, 4, 6, 8, 12, 25}) views.push_back(Zoom(1013, 677, n));
    for (const cAreaView& view : views) {
        const std::vector<std::uint32_t> want = mAreaReference::View(picture, view);
        const std::string size = std::to_string(view.DstW) + "x" + std::to_string(view.DstH);
        EXPECT_GE(mAreaReference::Psnr(want, Drawn(picture, pyramid, view)), 50) << size;
        EXPECT_LE(WorstGap(want, Drawn(picture, pyramid, view)), 2) << size;
        if (view.DstW == 1) continue;
        std::vector<std::uint32_t> nearest(want.size());
        for (int j = 0; j < view.DstH; ++j)
            for (int i = 0; i < view.DstW; ++i)
                nearest[std::size_t(j * view.DstW + i)] = mAreaReference::Cell(
                    picture, std::min(mMath::CentreSample(0, view.SrcW, view.DstW, i), 1012),
                    std::min(mMath::CentreSample(0, view.SrcH, view.DstH, j), 676));
        EXPECT_LT(mAreaReference::Psnr(want, nearest), 30) << size;
        const int near = mAreaAverage::NearLevel(pyramid, view);
        if (near > mAreaAverage::ExactLevel(pyramid, view)) {
            EXPECT_LT(mAreaReference::Psnr(want, Drawn(picture, pyramid, view, near)), 45) << size;
        }
    }
}

// A view whose screen pixels are exactly a level's cells is that level: the rounding of the
// levels only.
TEST(mAreaAverage, AViewOnALevelsCellsIsThatLevel) {
    cDIB picture;
    RandomTrueColour(picture, 96, 64, 3);
    cPyramid pyramid;
    ASSERT_TRUE(pyramid.Build(picture));
    for (int k = 1; k <= 3; ++k) {
        const cAreaView view{0, 0, 96, 64, 96 >> k, 64 >> k};
        EXPECT_EQ(mAreaAverage::ExactLevel(pyramid, view), k);
        std::vector<std::uint32_t> level;
        for (int y = 0; y < view.DstH; ++y)
            for (int x = 0; x < view.DstW; ++x)
                level.push_back(mAreaReference::Cell(pyramid.Level(k), x, y));
        EXPECT_EQ(WorstGap(Drawn(picture, pyramid, view), level), 0) << "level " << k;
        EXPECT_LE(WorstGap(level, mAreaReference::View(picture, view)), (k + 1) / 2);
    }
}

// Any part of the view, drawn on its own, is that part of the whole.
TEST(mAreaAverage, APartIsThePartOfTheWhole) {
    cDIB picture;
    RandomTrueColour(picture, 301, 211, 9);
    cPyramid pyramid;
    ASSERT_TRUE(pyramid.Build(picture));
    const cAreaView view{0, 0, 301, 211, 71, 50};
    const std::vector<std::uint32_t> whole = Drawn(picture, pyramid, view);
    const cAreaPart part{10, 3, 40, 47};
    const int stride = 33;
    std::vector<std::uint32_t> out(std::size_t(stride) * 44, 0);
    mAreaAverage::Draw(picture, pyramid, view, part, out.data(), stride);
    for (int y = part.Y0; y < part.Y1; ++y)
        for (int x = part.X0; x < part.X1; ++x)
            ASSERT_EQ(out[std::size_t((y - part.Y0) * stride + x - part.X0)],
                      whole[std::size_t(y * view.DstW + x)])
                << x << "," << y;
}

TEST(mAreaAverage, NearLevelTakesTheCoarsestLevelNoCoarserThanTheScreen) {
    cDIB picture;
    RandomTrueColour(picture, 64, 64, 1);
    cPyramid pyramid;
    ASSERT_TRUE(pyramid.Build(picture));
    const cPyramid none;
    for (auto [dw, dh, want] : {std::tuple{64, 64, 0},
                                {33, 33, 0},
                                {32, 32, 1},
                                {17, 40, 0},
                                {17, 30, 1},
                                {16, 16, 2},
                                {9, 9, 2},
                                {1, 1, 6},
                                {1, 64, 0}}) {
        const cAreaView view{0, 0, 64, 64, dw, dh};
        EXPECT_EQ(mAreaAverage::NearLevel(pyramid, view), want) << dw << "x" << dh;
        EXPECT_EQ(mAreaAverage::NearLevel(none, view), 0);
    }
}

// Only a level whose cells tile the screen pixels gives the exact view: zoom steps 1/n from
// the level of the largest power of two dividing n, the rest from the picture.
TEST(mAreaAverage, ExactLevelTakesTheCoarsestLevelThatTilesTheView) {
    cDIB picture;
    RandomTrueColour(picture, 100, 70, 1);
    cPyramid pyramid;
    ASSERT_TRUE(pyramid.Build(picture)); // 7 levels
    const cPyramid none;
    for (auto [view, want] : {std::pair{Zoom(100, 70, 2), 1},
                              {Zoom(100, 70, 3), 0},
                              {Zoom(100, 70, 4), 2},
                              {Zoom(100, 70, 12), 2},
                              {Zoom(100, 70, 16), 4},
                              {Zoom(100, 70, 25), 0},
                              {cAreaView{0, 0, 100, 70, 50, 35}, 1},
                              {cAreaView{0, 0, 100, 70, 40, 28}, 0},
                              {cAreaView{2, 0, 96, 64, 24, 16}, 1},
                              {cAreaView{0, 0, 100, 70, 30, 20}, 0}}) {
        EXPECT_EQ(mAreaAverage::ExactLevel(pyramid, view), want) << view.DstW << "x" << view.DstH;
        EXPECT_EQ(mAreaAverage::ExactLevel(none, view), 0);
    }
}
