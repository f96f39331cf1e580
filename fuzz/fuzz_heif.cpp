// Fuzz target: the HEIF decoder on arbitrary bytes.
#include "fuzz/mFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return mFuzz::Decode(mDecoders::HEIF, data, size);
}
