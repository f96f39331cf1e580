/*
 * Checks that a preloaded picture is handed over once with its snapshot, that asking for another
 * file or preloading a damaged one leaves the document without an image, and that small wheel
 * movements add up to notches. The preloader tests share a fixture that saves a random picture in
 * a temporary folder, then call Start before Take.
 */
#include "app/cPreloader.h"

#include "app/cWheelNotches.h"
#include "app/mDocumentFile.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct cPreloadFixture {
    // Must stay first: the paths below are built from it, and members are destroyed in reverse, so
    // the folder outlives the preloader.
    mTestFiles::cTempDir Dir;
    std::string Snapshot = Dir / "bnext.dat";
    cPreloader Preloader{Snapshot};
    std::string Picture = Dir / "p.bmp";
    cDocument Doc, Source;
    std::string Shot, Error;
    cPreloadFixture() {
        mTestFiles::RandomTrueColour(Source.DIB, 9, 4, 3);
        Source.DIBbpp = 24;
        EXPECT_TRUE(mDocumentFile::Save(Source, Picture, 90, Error)) << Error;
    }
};

} // namespace

TEST(Preloader, HandsOverThePictureItLoadedWithItsSnapshot) {
    cPreloadFixture f;
    f.Preloader.Start(f.Picture);
    EXPECT_EQ(f.Preloader.Take(f.Picture, f.Doc, f.Shot, f.Error), cPreloader::Taken::Loaded);
    EXPECT_EQ(f.Doc.DIBbpp, 24);
    EXPECT_EQ(f.Doc.Filename, f.Picture);
    EXPECT_EQ(f.Doc.DIB.GetPixel(8, 3), f.Source.DIB.GetPixel(8, 3));
    EXPECT_EQ(f.Shot, f.Snapshot);
    // The snapshot is a byte-for-byte copy of the picture file.
    EXPECT_EQ(mTestFiles::ReadAll(f.Shot), mTestFiles::ReadAll(f.Picture));
    // Taken once only.
    EXPECT_EQ(f.Preloader.Take(f.Picture, f.Doc, f.Shot, f.Error), cPreloader::Taken::NotPreloaded);
}

TEST(Preloader, AnotherFileOrADamagedOne) {
    cPreloadFixture f;
    f.Preloader.Start(f.Picture);
    EXPECT_EQ(f.Preloader.Take(f.Dir / "other.bmp", f.Doc, f.Shot, f.Error),
              cPreloader::Taken::NotPreloaded);
    EXPECT_FALSE(std::filesystem::exists(f.Snapshot)); // dropped with the picture
    EXPECT_FALSE(f.Doc.HasImage());

    const std::string damaged = f.Dir / "damaged.jpg";
    mTestFiles::WriteAll(damaged, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
    f.Preloader.Start(damaged);
    EXPECT_EQ(f.Preloader.Take(damaged, f.Doc, f.Shot, f.Error), cPreloader::Taken::Failed);
    EXPECT_FALSE(f.Error.empty());
    EXPECT_FALSE(f.Doc.HasImage());
}

// A notch is 120 units, and what is left over is kept with its sign: 100 - 30 + 50 reaches 120 on
// the third step.
TEST(WheelNotches, SmallStepsAddUpToWholeNotchesEitherWay) {
    const struct {
        std::vector<int> Units;
        std::vector<int> Notches;
    } cases[] = {
        {{120, -120, 240}, {1, -1, 2}},
        {{40, 40, 40, 40}, {0, 0, 1, 0}},
        {{100, -30, 50}, {0, 0, 1}}, // back first uses up what was kept
        {{-60, -60, -119, -1}, {0, -1, 0, -1}},
    };
    for (const auto& c : cases) {
        // A fresh counter for each case, so no remainder carries over.
        cWheelNotches wheel;
        for (std::size_t i = 0; i < c.Units.size(); ++i)
            EXPECT_EQ(wheel.Add(c.Units[i]), c.Notches[i]) << i;
    }
}
