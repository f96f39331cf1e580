// What the peer programs share: the test picture, the timing, and the bar lines that
// peer_bars in bench/peers/common.sh reads.
#pragma once

#include "bench/tools/mPhoto.h"
#include "image/cDIB.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace mPeer {

constexpr int kW = 6000, kH = 4000;

// REPEATS from the command line, or fallback without one.
inline int Repeats(int argc, char** argv, int fallback) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// The photo-like test picture and a working picture of its size; false, with a message
// naming the program, when memory runs out.
inline bool MakePictures(const char* program, cDIB& photo, cDIB& image) {
    if (mPhoto::Make(photo, kW, kH) && image.Create(kW, kH, 0)) return true;
    std::fprintf(stderr, "%s: no memory for the test picture\n", program);
    return false;
}

// Puts the photo back into the working picture, so that every run starts from it.
inline void Restore(cDIB& image, const cDIB& photo) {
    std::memcpy(image.lpBits(), photo.lpBits(), std::size_t(photo.Size()));
}

inline double Seconds(const std::function<void()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct cMedians {
    double Ours, Peer; // seconds
};

// Repeats runs of ours and as many of the peer's, taken in turn so that both meet the same
// machine state, and the median of each; setup (not timed) before every run.
inline cMedians SideBySide(int repeats, const std::function<void()>& setup,
                           const std::function<void()>& ours, const std::function<void()>& peer) {
    std::vector<double> a, b;
    for (int i = 0; i < repeats; ++i) {
        setup();
        a.push_back(Seconds(ours));
        setup();
        b.push_back(Seconds(peer));
    }
    const auto median = [](std::vector<double>& t) {
        std::sort(t.begin(), t.end());
        const std::size_t n = t.size();
        return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    };
    return {median(a), median(b)};
}

// "bar NAME ours SECONDS peer SECONDS ratio R limit L", NAME with underscores for spaces.
inline void PrintBar(const std::string& name, double ours, double peer, double limit) {
    std::printf("bar %s ours %.4f peer %.4f ratio %.3f limit %.1f\n", name.c_str(), ours, peer,
                ours / peer, limit);
    std::fflush(stdout);
}

} // namespace mPeer
