// peer-rank: the rank and noise-removal filters against their OpenCV counterparts, both on
// the same 6000 x 4000 four-channel buffer, measured side by side in one run.
//
//   peer-rank [REPEATS]
//
// Prints one line per bar, "bar NAME ours SECONDS peer SECONDS ratio R limit L" (NAME with
// underscores for spaces), each figure the best of REPEATS runs (default 7);
// bench/peers/rank.sh turns them into bars.
#include "bench/tools/mPhoto.h"
#include "filters/cDIBFilter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

double Seconds(const std::function<void()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Threshold of the salt-and-pepper bar (the value the algorithm's own example uses).
constexpr int kSaltAndPepperThreshold = 30;

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    constexpr int kW = 6000, kH = 4000;
    cDIB photo, image;
    if (!mPhoto::Make(photo, kW, kH) || !image.Create(kW, kH, 0)) {
        std::fprintf(stderr, "peer-rank: no memory for the test picture\n");
        return 1;
    }
    auto restore = [&] { std::memcpy(image.lpBits(), photo.lpBits(), std::size_t(photo.Size())); };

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
        // Turn by turn, so that both see the same machine state; each starts from the photo.
        double ours = 1e30, peer = 1e30;
        for (int i = 0; i < repeats; ++i) {
            restore();
            ours = std::min(ours, Seconds(bar.ours));
            restore();
            peer = std::min(peer, Seconds(bar.peer));
        }
        std::printf("bar %s ours %.4f peer %.4f ratio %.3f limit %.1f\n", bar.name, ours, peer,
                    ours / peer, bar.limit);
        std::fflush(stdout);
    }
    return 0;
}
