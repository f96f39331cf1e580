// What a picture may take: its cells, its decoder's work and the headroom, against the memory
// the process can have; and the loads that follow that verdict before allocating anything.
#include "cMemoryFigures.h"
#include "io/mImageFile.h"
#include "io/mPixelLimit.h"

#include <gtest/gtest.h>

namespace {

using mPixelLimit::Verdict;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20, GiB = std::uint64_t{1} << 30;
// Stands for a figure without a limit, and in the needs column for a sum that saturated or a side
// that is zero or negative.
constexpr std::uint64_t kNone = mPixelLimit::kUnlimited;
// Ends in a slash because the fixture names are appended directly.
const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

TEST(PixelLimit, ThePictureFitsWhenItsCellsWorkAndHeadroomFitTheSmallerFigure) {
    const struct {
        // 64-bit and signed, so the table can hold a side of 2^31 and a negative one.
        std::int64_t w, h;
        // The need is held against the smaller of available and addressSpace.
        std::uint64_t work, available, addressSpace;
        Verdict verdict;
        // Width * height * 4 bytes, plus the work, plus 40 MiB of headroom: 6000 x 4000 gives
        // 96,000,000 + 40 MiB. The panorama's cells alone would fit in 1400 MiB; its 3 bytes a
        // pixel of work take it over. Both sides at their longest come to just under 2^64, so that
        // sum is still exact.
        std::uint64_t needs;
        const char* what;
    } cases[] = {
        {6000, 4000, 0, 8 * GiB, kNone, Verdict::Fits, 96'000'000 + 40 * MiB, "a photo"},
        {6000, 4000, 0, 96'000'000 + 40 * MiB, kNone, Verdict::Fits, 96'000'000 + 40 * MiB,
         "exactly enough"},
        {6000, 4000, 1, 96'000'000 + 40 * MiB, kNone, Verdict::NoMemory, 96'000'001 + 40 * MiB,
         "a byte of work too many"},
        {6000, 4000, 0, 8 * GiB, 100 * MiB, Verdict::NoMemory, 96'000'000 + 40 * MiB,
         "the address-space limit is the smaller"},
        {32768, 32768, 0, 8 * GiB, kNone, Verdict::Fits, 4 * GiB + 40 * MiB, "a gigapixel"},
        {32768, 32768, 0, 4 * GiB, kNone, Verdict::NoMemory, 4 * GiB + 40 * MiB,
         "a gigapixel on 4 GiB"},
        {18000, 12000, 18000ull * 12000 * 3, 1400 * MiB, kNone, Verdict::NoMemory,
         18000ull * 12000 * 7 + 40 * MiB, "a progressive panorama's coefficients"},
        {2147483647, 1, 0, kNone, kNone, Verdict::Fits, 2147483647ull * 4 + 40 * MiB,
         "the widest side"},
        {2147483648, 1, 0, kNone, kNone, Verdict::BadSize, 2147483648ull * 4 + 40 * MiB,
         "a side past 2^31 - 1"},
        {2147483647, 2147483647, 0, kNone, kNone, Verdict::Fits,
         2147483647ull * 2147483647 * 4 + 40 * MiB, "both sides at their longest (unlimited)"},
        {2147483647, 2147483647, kNone, kNone, kNone, Verdict::Fits, kNone,
         "what saturates still compares"},
        {0, 10, 0, kNone, kNone, Verdict::BadSize, kNone, "no columns"},
        {10, -1, 0, kNone, kNone, Verdict::BadSize, kNone, "a negative height"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mPixelLimit::Check(c.w, c.h, c.work, {c.available, c.addressSpace}), c.verdict);
        // Needs gives a figure for a side of 2^31 too, although Check calls that size bad.
        EXPECT_EQ(mPixelLimit::Needs(c.w, c.h, c.work), c.needs);
    }
}

TEST(PixelLimit, TheMessageSaysWhatThePictureNeedsInWholeMegabytesRoundedUp) {
    // 4096 + 40 = 4136 MiB exactly; one byte more must show as 4137, since rounding down would
    // name too little memory.
    EXPECT_EQ(mPixelLimit::NotEnoughMemory("pano.jpg", 4 * GiB + 40 * MiB),
              "Not enough memory to open pano.jpg: it needs 4136 MB");
    EXPECT_EQ(mPixelLimit::NotEnoughMemory("a b.png", 4 * GiB + 40 * MiB + 1),
              "Not enough memory to open a b.png: it needs 4137 MB");
}

TEST(PixelLimit, FiguresSetStandForTheSystemsAndTheCapLowersWhatTheyAllow) {
    {
        // The figures hold until the end of this block, so the system's own are asked for after
        // it.
        const cMemoryFigures small(100 * MiB, 60 * MiB);
        EXPECT_EQ(mPixelLimit::Memory().Available, 100 * MiB);
        EXPECT_EQ(mPixelLimit::Memory().AddressSpace, 60 * MiB);
        // The smaller figure, 60 MiB, less 40 MiB of headroom leaves 20 MiB, at 4 bytes a pixel
        // 5,242,880 pixels. That is 2048 x 2560 exactly, so one row more is refused.
        EXPECT_EQ(mPixelLimit::MaxPixels(), std::int64_t(20 * MiB / 4));
        EXPECT_TRUE(mPixelLimit::Allows(2048, 2560));
        EXPECT_FALSE(mPixelLimit::Allows(2048, 2561));
        mPixelLimit::SetMaxPixels(1000);
        EXPECT_EQ(mPixelLimit::MaxPixels(), 1000);
        EXPECT_EQ(mPixelLimit::Check(1000, 1), Verdict::Fits);
        // Past the cap the verdict is BadSize, not NoMemory, though the memory would do.
        EXPECT_EQ(mPixelLimit::Check(1001, 1), Verdict::BadSize);
        // The cap isn't tied to the block as the figures are, so it is put back here before other
        // tests run.
        mPixelLimit::SetMaxPixels(0);
    }
    // The system's own: a machine running these tests has memory, and says so.
    const mPixelLimit::cMemory system = mPixelLimit::SystemMemory();
    EXPECT_GT(system.Available, 64 * MiB);
    EXPECT_GT(system.AddressSpace, 64 * MiB);
}

// Every reader asks before it allocates: a 13 x 7 fixture is refused with what it needs just
// below that, and opens with it.
TEST(PixelLimit, EveryReaderRefusesAPictureTheMemoryCantHoldAndSaysHowMuchItNeeds) {
    for (const char* name :
         {"bmp-24bit.bmp", "bmp-8bit.bmp", "gif-91colours-8bit.gif", "jpeg-baseline-420.jpg",
          "jpeg-progressive-444.jpg", "png-rgb-8bit.png", "png-rgb-interlaced.png",
          "tiff-rgb-none.tif", "webp-lossy.webp", "avif-8bit-444.avif", "heic-8bit.heic",
          "jxl-lossy.jxl"}) {
        SCOPED_TRACE(name);
        cDIB dib;
        cDIBPal pal;
        cDIBDither dither;
        std::string error;
        mImageFile::cLoadInfo info;
        std::uint64_t needs = 0;
        {
            // Just the headroom, so even the smallest picture is refused and the reader must
            // report its need.
            const cMemoryFigures none(40 * MiB);
            EXPECT_EQ(mImageFile::LoadImageFile(kDir + name, dib, pal, dither, error, &info), 0);
            // No handle means no picture was allocated.
            EXPECT_EQ(dib.hDIB(), 0u);
            needs = info.NeededMemory;
            // At least the headroom and the 13 * 7 * 4 = 364 bytes of cells. The decoder's work
            // comes on top and differs by format, hence a range below 41 MiB rather than one
            // number.
            EXPECT_GE(needs, 40 * MiB + 13 * 7 * 4);
            EXPECT_LT(needs, 41 * MiB);
        }
        {
            // The reported need is tested as an exact border: a byte less is refused with the same
            // figure, and the figure itself is enough.
            const cMemoryFigures justShort(needs - 1);
            EXPECT_EQ(mImageFile::LoadImageFile(kDir + name, dib, pal, dither, error, &info), 0);
            EXPECT_EQ(info.NeededMemory, needs);
        }
        const cMemoryFigures enough(needs);
        EXPECT_NE(mImageFile::LoadImageFile(kDir + name, dib, pal, dither, error, &info), 0)
            << error;
        // The same info served the refused loads, so a load that succeeds has to clear the old
        // figure.
        EXPECT_EQ(info.NeededMemory, 0u);
    }
}

} // namespace
