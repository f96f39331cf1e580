// peer-neighbourhood: the neighbourhood filters against their OpenCV counterparts, all on
// the same 6000 x 4000 four-channel buffer, measured side by side in one run.
//
//   peer-neighbourhood [REPEATS]
//
// Prints one line per bar, "bar NAME ours SECONDS peer SECONDS ratio R limit L", each figure
// the median of REPEATS runs of each, taken in turn (default 5); bench/peers/neighbourhood.sh
// turns them into bars.
#include "bench/peers/mPeer.h"
#include "filters/cDIBFilter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <functional>

int main(int argc, char** argv) {
    const int repeats = mPeer::Repeats(argc, argv, 5);
    using mPeer::kH, mPeer::kW;
    cDIB photo, image;
    if (!mPeer::MakePictures("peer-neighbourhood", photo, image)) return 1;
    auto restore = [&] { mPeer::Restore(image, photo); };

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
        const mPeer::cMedians t = mPeer::SideBySide(repeats, restore, c.run, c.peer);
        mPeer::PrintBar(std::string(c.name) + "_vs_" + c.peerName, t.Ours, t.Peer, c.limit);
    }
    return 0;
}
