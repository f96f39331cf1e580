// Fuzz target: the animation readers (GIF, WebP, AVIF, JPEG XL) on arbitrary bytes, every
// frame read twice over (a rewind between), each frame's bytes read back.
#include "fuzz/mFuzz.h"
#include "io/cAnimation.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mFuzz::Setup();
    cAnimation animation;
    std::string error;
    cBigBuffer bytes;
    if (!bytes.Allocate(size)) return 0;
    if (size) std::memcpy(bytes.data(), data, size);
    if (!animation.OpenBytes(std::move(bytes), error)) return 0;
    cDIB frame;
    unsigned sum = 0;
    for (int pass = 0; pass < 2; ++pass) {
        int ms = 0;
        for (int k = 0; k < 64 && animation.Next(frame, ms, error); ++k)
            for (std::int64_t i = 0; i < frame.Size(); ++i) sum += frame.lpBits()[i];
        if (!animation.Rewind(error)) break;
    }
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
