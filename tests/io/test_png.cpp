// The PNG reader's plain road against libpng (the reference) and the writer's single zlib
// stream of segments compressed side by side.
#include "image/mParallel.h"
#include "io/mDecoders.h"
#include "io/mGDIpEx.h"
#include "mTestImages.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Decoder = bool (*)(const std::uint8_t*, std::size_t, cDecodeTarget&, std::string&);
const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

// Takes the decoder as a parameter so that both PNG roads run through identical steps. The check
// is an EXPECT because ASSERT returns without a value and cannot be used in a function that
// returns a picture.
cPicture DecodeWith(Decoder decoder, const Bytes& file) {
    cPicture picture;
    cDecodeTarget target(picture);
    std::string error;
    EXPECT_NE(target.Finish(decoder(file.data(), file.size(), target, error)), 0) << error;
    return picture;
}

TEST(PNGReader, ThePlainRoadGivesWhatLibpngGives) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
        if (entry.path().extension() != ".png") continue;
        const Bytes file = mTestImages::ReadAll(entry.path().string());
        EXPECT_EQ(DecodeWith(mDecoders::PNG, file).Bits,
                  DecodeWith(mDecoders::PNGWithLibpng, file).Bits)
            << entry.path().filename();
        ++files;
    }
    // Without a minimum, a folder holding no PNG files would pass with nothing compared.
    EXPECT_GE(files, 10);
}

TEST(PNGReader, SixteenBitsScaleToTheNearestEightBitValue) {
    // Every 16-bit grey value once (256 x 256), written with libpng.
    mTestImages::cTempDir dir;
    const std::string path = dir / "grey16.png";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, 256, 256, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        Bytes row(512);
        for (int y = 0; y < 256; ++y) {
            // PNG stores 16-bit samples high byte first, so the pixel at (x, y) has the value y *
            // 256 + x.
            for (int x = 0; x < 256; ++x)
                row[2 * x] = std::uint8_t(y), row[2 * x + 1] = std::uint8_t(x);
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        // Closing flushes the file, which must happen before it is read back below.
        std::fclose(f);
    }
    const cPicture p = DecodeWith(mDecoders::PNG, mTestImages::ReadAll(path));
    for (int v = 0; v < 65536; ++v) {
        const int y = 255 - v / 256, x = v % 256; // memory rows are bottom-up
        // Adding half the divisor rounds to nearest: 128 gives 65407 / 65535 = 0 and 129 gives
        // 65662 / 65535 = 1. Keeping just the high byte would give 0 for both. The largest product
        // stays well inside an int.
        const int want = (v * 255 + 32767) / 65535;
        ASSERT_EQ(p.Bits[(std::size_t(y) * 256 + x) * 4], want) << v;
    }
}

// A picture large enough for several compressed segments, random so every filter is chosen.
void MakeLargeRandom(cTestDocument& doc) {
    // At three bytes a pixel this is about 2.5 million bytes. The fixed seed gives every caller
    // the same picture.
    mTestImages::MakeTrueColour(doc, 1201, 700, 99);
}

TEST(PNGWriter, ItsStreamIsOneValidZlibStreamForLibpng) {
    mTestImages::cTempDir dir;
    // The extra slot at the end is for the large picture; the others take the shared list of sizes
    // in order.
    std::vector<cTestDocument> docs(mTestImages::Sizes().size() + 1);
    for (std::size_t i = 0; i < mTestImages::Sizes().size(); ++i)
        mTestImages::MakeTrueColour(docs[i], mTestImages::Sizes()[i].first,
                                    mTestImages::Sizes()[i].second, std::uint32_t(i));
    MakeLargeRandom(docs.back());
    for (const cTestDocument& doc : docs) {
        std::string error;
        // The null palette and indices go with a depth of 24. Each pass writes over the same a.png
        // and reads it back at once.
        ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(doc.DIB, dir / "a.png", mGDIpEx::kPNG, 90, 24, 6, nullptr,
                                         nullptr, 24, error));
        const cPicture p =
            DecodeWith(mDecoders::PNGWithLibpng, mTestImages::ReadAll(dir / "a.png"));
        ASSERT_EQ(p.Width, doc.DIB.Width());
        // Both buffers keep rows in the same order and cell layout, so one comparison covers the
        // whole picture.
        ASSERT_EQ(0, std::memcmp(p.Bits.data(), doc.DIB.lpBits(), std::size_t(doc.DIB.Size())));
    }
}

TEST(PNGWriter, OneThreadWritesTheSameBytes) {
    mTestImages::cTempDir dir;
    cTestDocument doc;
    MakeLargeRandom(doc);
    std::string error;
    ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(doc.DIB, dir / "many.png", mGDIpEx::kPNG, 90, 24, 6, nullptr,
                                     nullptr, 24, error));
    // The thread count is shared by the whole process, so it is kept here and put back for the
    // tests that follow.
    const int threads = mParallel::ThreadCount();
    mParallel::SetThreadCount(1);
    ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(doc.DIB, dir / "one.png", mGDIpEx::kPNG, 90, 24, 6, nullptr,
                                     nullptr, 24, error));
    mParallel::SetThreadCount(threads);
    // Equal files mean that neither the places where the data is divided nor the order of the
    // pieces may depend on how many threads run.
    EXPECT_EQ(mTestImages::ReadAll(dir / "many.png"), mTestImages::ReadAll(dir / "one.png"));
}

} // namespace
