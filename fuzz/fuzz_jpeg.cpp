// Fuzz target: the JPEG decoder on arbitrary bytes, and a part from the middle of the picture
// (the scanner's index and a file made of the part, or libjpeg skipping to it).
#include "fuzz/mFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mFuzz::Setup();
    const cByteSource bytes(data, size);
    mDecoders::cFrame frame;
    std::string error;
    if (mDecoders::JPEGFrame(bytes, frame, error)) {
        mDecoders::cPart part;
        part.Left = frame.Width / 2, part.Top = frame.Height / 2;
        part.Width = part.Height = 64;
        cPicture picture;
        mDecoders::JPEGPart(bytes, part, picture, error);
    }
    return mFuzz::Decode(mDecoders::JPEG, data, size);
}
