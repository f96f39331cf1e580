// peer-rank: the rank and noise-removal filters against their OpenCV counterparts, both on
// the same 6000 x 4000 four-channel buffer, measured side by side in one run.
//
//   peer-rank [REPEATS]
//
// Prints one line per bar, "bar NAME ours SECONDS peer SECONDS ratio R limit L" (NAME with
// underscores for spaces), each figure the median of REPEATS runs, taken in turn (default 7);
// bench/peers/rank.sh turns them into bars.
#include "bench/peers/mPeer.h"
#include "filters/cDIBFilter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>

namespace {

// Threshold of the salt-and-pepper bar (the value the algorithm's own example uses).
constexpr int kSaltAndPepperThreshold = 30;

} // namespace

int main(int argc, char** argv) {
    const int repeats = mPeer::Repeats(argc, argv, 7);
    using mPeer::kH, mPeer::kW;
    cDIB photo, image;
    if (!mPeer::MakePictures("peer-rank", photo, image)) return 1;
    auto restore = [&] { mPeer::Restore(image, photo); };

    // OpenCV reads our pixel memory in place.
    const cv::Mat src(kH, kW, CV_8UC4, image.lpBits());
    cv::Mat dst(kH, kW, CV_8UC4);
    const cv::Mat cross = cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(3, 3));
    cDIBFilter filter;

    struct Bar {
        const char* name;
        double limit;
        std::function<void()> ours, peer;
    };
    const Bar bars[] = {
        {"RankFilterMaximum_vs_cv::dilate_3x3_cross", 1.0, [&] { filter.RankFilterMaximum(image); },
         [&] { cv::dilate(src, dst, cross); }},
        {"RankFilterMinimum_vs_cv::erode_3x3_cross", 1.0, [&] { filter.RankFilterMinimum(image); },
         [&] { cv::erode(src, dst, cross); }},
        {"Despeckle_vs_cv::medianBlur_3x3", 4.0, [&] { filter.Despeckle(image); },
         [&] { cv::medianBlur(src, dst, 3); }},
        {"DespeckleMore_vs_cv::medianBlur_3x3", 6.0, [&] { filter.DespeckleMore(image); },
         [&] { cv::medianBlur(src, dst, 3); }},
        {"SaltAndPepperRemoval=30_vs_cv::medianBlur_5x5", 4.0,
         [&] { filter.SaltAndPepperRemoval(image, kSaltAndPepperThreshold); },
         [&] { cv::medianBlur(src, dst, 5); }},
    };
    for (const Bar& bar : bars) {
        const mPeer::cMedians t = mPeer::SideBySide(repeats, restore, bar.ours, bar.peer);
        mPeer::PrintBar(bar.name, t.Ours, t.Peer, bar.limit);
    }
    return 0;
}
