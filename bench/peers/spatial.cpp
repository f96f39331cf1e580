// peer-spatial: the spatial and texture filters against cv::blur 3 x 3, both on the same
// 6000 x 4000 four-channel buffer, measured side by side in one run.
//
//   peer-spatial [REPEATS]
//
// Prints one line per bar, "bar NAME ours SECONDS peer SECONDS ratio R limit 1.0", each figure
// the median of REPEATS runs of each, taken in turn (default 5); bench/peers/spatial.sh turns
// them into bars.
#include "bench/peers/mPeer.h"
#include "filters/cDIBFilter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// A grey relief tile such as Emboss makes from a texture: 128 where flat, lighter and darker
// along the slopes of a smooth height field.
void MakeReliefTile(cDIB& tile, int size) {
    tile.Create(size, size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double slope =
                mPhoto::ValueNoise(x + 1, y + 1, 11, 5) - mPhoto::ValueNoise(x, y, 11, 5) +
                0.5 * (mPhoto::ValueNoise(x + 1, y + 1, 3, 9) - mPhoto::ValueNoise(x, y, 3, 9));
            const int t = std::clamp(int(128 + 400 * slope), 0, 255);
            tile.Row(y)[x] = std::uint32_t(t) * 0x010101u;
        }
}

} // namespace

int main(int argc, char** argv) {
    const int repeats = mPeer::Repeats(argc, argv, 5);
    using mPeer::kH, mPeer::kW;
    cDIB photo, image, tile;
    if (!mPeer::MakePictures("peer-spatial", photo, image)) return 1;
    MakeReliefTile(tile, 128);
    auto restore = [&] { mPeer::Restore(image, photo); };

    // OpenCV reads our pixel memory in place.
    const cv::Mat src(kH, kW, CV_8UC4, photo.lpBits());
    cv::Mat dst(kH, kW, CV_8UC4);
    cv::blur(src, dst, cv::Size(3, 3)); // first touch of dst and OpenCV's pool
    cDIBFilter filter;

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Pixelize(2)", [&] { filter.Pixelize(image, 2); }},
        {"Scanlines(20,20)", [&] { filter.Scanlines(image, 20, 20); }},
        {"Noise(5,1)", [&] { filter.Noise(image, 5, 1); }},
        {"Diffuse(1,1,1)", [&] { filter.Diffuse(image, 1, 1, 1); }},
        {"Texturize(128x128)", [&] { filter.Texturize(image, tile); }},
    };
    for (const Case& c : cases) {
        const mPeer::cMedians t =
            mPeer::SideBySide(repeats, restore, c.run, [&] { cv::blur(src, dst, cv::Size(3, 3)); });
        mPeer::PrintBar(std::string(c.name) + "_vs_cv::blur_3x3", t.Ours, t.Peer, 1.0);
    }
    return 0;
}
