// Fuzz target: the JPEG decoder on arbitrary bytes, and the middle MCU rows of the picture as
// the banded decode takes them (the scanner's index and a file made of those rows, decoded).
#include "fuzz/mFuzz.h"
#include "io/cJpegScan.h"
#include "io/mJpegRestream.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mFuzz::Setup();
    cJpegScan scan;
    std::string error;
    if (scan.Open(cByteSource(data, size), error) &&
        std::int64_t{scan.Width()} * scan.Height() <= mFuzz::kMaxPixels) {
        const int r0 = scan.McuRows() / 2, r1 = std::min(scan.McuRows(), r0 + 2);
        std::vector<std::uint8_t> part;
        if (scan.Index(r1) && mJpegRestream::Make(scan, r0, r1, 0, scan.McuCols(), part, error))
            mFuzz::Decode(mDecoders::JPEG, part.data(), part.size());
    }
    return mFuzz::Decode(mDecoders::JPEG, data, size);
}
