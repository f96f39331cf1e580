// The shared body of the decoder fuzz targets: decode the bytes into a picture value with a
// small pixel cap (so a fuzz run stays in memory and time) on one thread, and read back
// every byte of what came out, so the sanitizers see any byte left undefined.
#pragma once

#include "image/mParallel.h"
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"

#include <cstdint>
#include <cstdlib>

namespace mFuzz {

constexpr std::int64_t kMaxPixels = std::int64_t{1} << 22;

// The pixel cap and one thread, once.
inline void Setup() {
    static const bool init = [] {
        mPixelLimit::SetMaxPixels(kMaxPixels);
        setenv("PIXMOOR_THREADS", "1", 1); // before the pool starts: no idle workers either
        mParallel::SetThreadCount(1);
        return true;
    }();
    (void)init;
}

template <typename Decoder>
int Decode(Decoder decoder, const std::uint8_t* data, std::size_t size) {
    Setup();
    cPicture picture;
    cDecodeTarget target(picture);
    std::string error;
    if (target.Finish(decoder(data, size, target, error)) != 0) {
        if (!picture.IsValid()) std::abort(); // a success must be a whole picture
        unsigned sum = 0;
        for (std::uint8_t b : picture.Bits) sum += b;
        for (std::uint8_t b : picture.ColorTable) sum += b;
        volatile unsigned sink = sum;
        (void)sink;
    }
    return 0;
}

} // namespace mFuzz
