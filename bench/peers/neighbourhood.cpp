// peer-neighbourhood: the neighbourhood filters against their OpenCV counterparts, all on
// the same 6000 x 4000 four-channel buffer, measured side by side in one run.
//
//   peer-neighbourhood [REPEATS]
//
// Prints one line per bar, "bar NAME ours SECONDS peer SECONDS ratio R limit L", each figure
// the best of REPEATS runs (default 5); bench/peers/neighbourhood.sh turns them into bars.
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

double BestOf(int repeats, const std::function<void()>& setup, const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int kW = 6000, kH = 4000;
    cDIB photo, image;
    if (!mPhoto::Make(photo, kW, kH) || !image.Create(kW, kH, 0)) {
        std::fprintf(stderr, "peer-neighbourhood: no memory for the test picture\n");
        return 1;
    }
    auto restore = [&] { std::memcpy(image.lpBits(), photo.lpBits(), std::size_t(photo.Size())); };

    // OpenCV reads our pixel memory in place and writes into buffers of its own.
    const cv::Mat src(kH, kW, CV_8UC4, photo.lpBits());
    cv::Mat dst(kH, kW, CV_8UC4), dilated(kH, kW, CV_8UC4);
    // Sharpen 85 as a kernel: (24 C - the 8 neighbours) / 16.
    cv::Mat sharpen(3, 3, CV_32F, cv::Scalar(-1.0f / 16));
    sharpen.at<float>(1, 1) = 24.0f / 16;
    // First touch of the buffers and of OpenCV's pool.
    cv::blur(src, dst, cv::Size(3, 3));
    cv::dilate(src, dilated, cv::Mat());
    cDIBFilter filter;

    const std::function<void()> blur = [&] { cv::blur(src, dst, cv::Size(3, 3)); };
    const std::function<void()> filter2D = [&] { cv::filter2D(src, dst, -1, sharpen); };
    const std::function<void()> dilateSubtract = [&] {
        cv::dilate(src, dilated, cv::Mat());
        cv::subtract(dilated, src, dst);
    };
    struct Case {
        const char* name;
        std::function<void()> run;
        const std::function<void()>& peer;
        const char* peerName;
        double limit;
    };
    const Case cases[] = {
        {"Blur(100)", [&] { filter.Blur(image, 100); }, blur, "cv::blur_3x3", 0.5},
        {"Sharpen(85)", [&] { filter.Sharpen(image, 85); }, filter2D, "cv::filter2D_3x3", 0.5},
        {"Contour", [&] { filter.Contour(image); }, dilateSubtract, "cv::dilate_3x3+subtract", 1.0},
        {"Emboss(100,1)", [&] { filter.Emboss(image, 100, true); }, blur, "cv::blur_3x3", 1.0},
        {"Engrave(100,1)", [&] { filter.Engrave(image, 100, true); }, blur, "cv::blur_3x3", 1.0},
        {"Relieve(75)", [&] { filter.Relieve(image, 75); }, blur, "cv::blur_3x3", 1.0},
        {"Outline(-50,5)", [&] { filter.Outline(image, -50, 5); }, blur, "cv::blur_3x3", 1.0},
        {"Soften(95)", [&] { filter.Soften(image, 95); }, blur, "cv::blur_3x3", 1.0},
    };
    for (const Case& c : cases) {
        // Each bar times the peer next to ours, so both see the same machine state.
        const double peer = BestOf(
            repeats, [] {}, c.peer);
        const double ours = BestOf(repeats, restore, c.run);
        std::printf("bar %s_vs_%s ours %.4f peer %.4f ratio %.3f limit %.1f\n", c.name, c.peerName,
                    ours, peer, ours / peer, c.limit);
        std::fflush(stdout);
    }
    return 0;
}
