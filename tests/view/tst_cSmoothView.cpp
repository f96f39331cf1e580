// The smooth view's levels, built off the calling thread: drawn only once taken, never those
// of a build the picture changed after, and the same view before and after where the levels
// add nothing.
#include "image/mAreaAverage.h"
#include "tests/image/mAreaReference.h"
#include "view/cSmoothView.h"

#include <QTest>

#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace {

// The whole view as Shrunk makes it, rows from the top.
std::vector<std::uint32_t> Made(cSmoothView& Smooth, const cDIB& Picture, const cAreaView& View) {
    const cSmoothView::cPart part = Smooth.Shrunk(Picture, View, QRect(0, 0, View.DstW, View.DstH));
    std::vector<std::uint32_t> out;
    if (!part.Image) return out;
    for (int y = 0; y < View.DstH; ++y)
        for (int x = 0; x < View.DstW; ++x) out.push_back(mAreaReference::Cell(*part.Image, x, y));
    return out;
}

// The view drawn here, from the picture or from its pyramid.
std::vector<std::uint32_t> Drawn(const cDIB& Picture, const cPyramid& Levels,
                                 const cAreaView& View) {
    std::vector<std::uint32_t> out(std::size_t(View.DstW) * std::size_t(View.DstH));
    mAreaAverage::Draw(Picture, Levels, View, {0, 0, View.DstW, View.DstH}, out.data(), View.DstW);
    return out;
}

// Starts the levels' build and waits for its Done; the generation it said.
unsigned BuildAndWait(cSmoothView& Smooth, const cDIB& Picture) {
    auto done = std::make_shared<std::promise<unsigned>>();
    std::future<unsigned> said = done->get_future();
    Smooth.BuildLevels(Picture, [done](unsigned g) { done->set_value(g); });
    return said.get();
}

} // namespace

class tst_cSmoothView : public QObject {
    Q_OBJECT

  private slots:
    void staleLevelsAreNeverDrawn();
    void levelsChangeOnlyTheViewsTheyServe();
};

// Levels built, then the picture changed before they were taken: they are never drawn, the
// view is the changed picture's from the picture itself, and the next build's levels serve it.
void tst_cSmoothView::staleLevelsAreNeverDrawn() {
    cDIB picture;
    mAreaReference::FineDetail(picture, 301, 201, 1);
    const cAreaView half{0, 0, 302, 202, 151, 101};
    cSmoothView smooth;
    QVERIFY(smooth.LevelsWanted());
    const unsigned stale = BuildAndWait(smooth, picture);
    QVERIFY(!smooth.LevelsWanted());
    smooth.DropLevels(); // what a change of the picture starts with
    mAreaReference::FineDetail(picture, 301, 201, 2);
    QVERIFY(smooth.LevelsWanted());
    QVERIFY(!smooth.LevelsArrived(stale));
    const cPyramid none;
    QVERIFY(Made(smooth, picture, half) == Drawn(picture, none, half));

    const unsigned fresh = BuildAndWait(smooth, picture);
    QVERIFY(smooth.LevelsArrived(fresh));
    cPyramid levels;
    QVERIFY(levels.Build(picture));
    QVERIFY(Made(smooth, picture, half) == Drawn(picture, levels, half));
}

// A fitted view no level tiles wants no levels, and is the same to the bit before and after
// they arrive; a zoom step 1/2 wants them, and is made again from its level, which differs
// from the picture's by rounding only; dropped, the levels are no longer drawn from.
void tst_cSmoothView::levelsChangeOnlyTheViewsTheyServe() {
    cDIB picture;
    mAreaReference::FineDetail(picture, 401, 267, 3);
    const cAreaView fitted{0, 0, 401, 267, 150, 100}, half{0, 0, 402, 268, 201, 134};
    cSmoothView smooth;
    const std::vector<std::uint32_t> fittedBefore = Made(smooth, picture, fitted);
    QVERIFY(!smooth.LevelsServe());
    const std::vector<std::uint32_t> halfBefore = Made(smooth, picture, half); // kept
    QVERIFY(smooth.LevelsServe());
    QVERIFY(smooth.LevelsArrived(BuildAndWait(smooth, picture)));
    QVERIFY(smooth.Shrunk(picture, half, QRect(0, 0, 201, 134)).Fresh);
    const std::vector<std::uint32_t> halfAfter = Made(smooth, picture, half);
    const std::vector<std::uint32_t> want = mAreaReference::View(picture, half);
    QCOMPARE(halfAfter.size(), want.size());
    int gap = 0, gapBefore = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            auto channel = [c](std::uint32_t v) { return int((v >> (8 * c)) & 0xFF); };
            gap = std::max(gap, std::abs(channel(halfAfter[i]) - channel(want[i])));
            gapBefore = std::max(gapBefore, std::abs(channel(halfBefore[i]) - channel(want[i])));
        }
    QCOMPARE(gap, 0); // level 1 is the exact mean of each 2 x 2, rounded once
    QVERIFY(gapBefore <= 1);
    QVERIFY(Made(smooth, picture, fitted) == fittedBefore);
    QVERIFY(!smooth.LevelsWanted());
    smooth.DropLevels();
    QVERIFY(smooth.LevelsWanted());
    QVERIFY(Made(smooth, picture, half) == halfBefore);
}

QTEST_MAIN(tst_cSmoothView)
#include "tst_cSmoothView.moc"
