// Fuzz target: the AVIF decoder on arbitrary bytes.
#include "fuzz/mFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return mFuzz::Decode(mDecoders::AVIF, data, size);
}
