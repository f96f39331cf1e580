/*
 * Compares the spatial steps with direct calls of their filters, including those that draw random
 * numbers, for which the shared random sequence is wound back between the two runs. Texturize is
 * tested separately because it reads its tile from a file: a file that cannot be loaded gives
 * LoadFailed, while a wrong argument gives Refused.
 */
#include "app/mSteps.h"
#include "filters/mRandom.h"
#include "image/cDIBSave.h"

#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

using mTestDocument::MakeDocument;

namespace {

// Runs the step, then the filter on a copy from the same place in the random sequence (the
// period is 2^32 draws, so taking 2^32 - n draws steps the sequence back by n).
void ExpectStepIsTheFilter(const std::string& step,
                           const std::function<bool(cDIBFilter&, cDIB&)>& filter) {
    SCOPED_TRACE(step);
    cDocument doc;
    MakeDocument(doc, 23, 17);
    cDIB expected;
    // Copied before the step runs, as the step changes doc in place.
    ASSERT_TRUE(expected.CopyFrom(doc.DIB));
    const std::uint32_t before = mRandom::State();
    ASSERT_EQ(mSteps::RunStep(doc, step, nullptr).Code, mSteps::Outcome::Ok);
    const std::uint32_t after = mRandom::State();
    // Finds how many numbers the step drew by trying 0, 1, 2 and so on from the old state until
    // the new one is met. A step that draws nothing ends at 0.
    std::uint64_t drawn = 0;
    while (mRandom::Advance(before, drawn) != after) ++drawn;
    // Winds the shared sequence back by going forward: after 391 draws, one per pixel of 23 x 17,
    // it takes 4294966905 more and stands where the step began. With 0 drawn it goes through one
    // whole period, back to the same place.
    mRandom::Take((std::uint64_t{1} << 32) - drawn);
    ASSERT_EQ(mRandom::State(), before);
    cDIBFilter f;
    ASSERT_TRUE(filter(f, expected));
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, expected));
    EXPECT_EQ(doc.DIBbpp, 24);
}

// A folder for one test's life, removed with its contents. The process id keeps test programs
// running at the same time apart.
struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pixmoor-spatial-" + std::to_string(::getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(SpatialSteps, EachStepRunsItsFilter) {
    ExpectStepIsTheFilter("Noise=5,1", [](cDIBFilter& f, cDIB& d) { return f.Noise(d, 5, 1); });
    ExpectStepIsTheFilter("Diffuse=3,2,2",
                          [](cDIBFilter& f, cDIB& d) { return f.Diffuse(d, 3, 2, 2); });
    ExpectStepIsTheFilter("Pixelize=4", [](cDIBFilter& f, cDIB& d) { return f.Pixelize(d, 4); });
    ExpectStepIsTheFilter("Scanlines=20,30",
                          [](cDIBFilter& f, cDIB& d) { return f.Scanlines(d, 20, 30); });
}

TEST(SpatialSteps, RefusedValuesAndWrongArgumentsAreUsageErrors) {
    // The second value of Noise and the size of Pixelize start at 1. The rest are wrong counts or
    // kinds; Texturize needs a file name.
    for (const char* step : {"Noise=5,0", "Noise=5,-1", "Pixelize=0", "Pixelize=-2", "Noise=5",
                             "Diffuse=1,1", "Scanlines=a,2", "Texturize"})
        mTestDocument::ExpectRefused(step, 5, 4);
    cDocument empty;
    EXPECT_EQ(mSteps::RunStep(empty, "Pixelize=2", nullptr).Code, mSteps::Outcome::Refused);
}

TEST(SpatialSteps, TexturizeLoadsTheTileAsItIs) {
    TempDir dir;
    cDIB tile;
    ASSERT_TRUE(tile.Create(7, 5, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) tile.Row(y)[x] = std::uint32_t(40 * x + 9 * y) * 0x010101u;
    // A comma in the name: a file argument takes the whole rest of the step.
    const std::string file = (dir.path / "relief,1.bmp").string();
    std::string error;
    ASSERT_TRUE(cDIBSave().Save_BMP(file, tile, cDIBPal(), cDIBDither(), 24, error)) << error;

    cDocument doc;
    MakeDocument(doc, 30, 12);
    cDIB expected;
    ASSERT_TRUE(expected.CopyFrom(doc.DIB));
    // The tile goes in straight from memory with no relief made from it, so the step must not make
    // one either.
    ASSERT_TRUE(cDIBFilter().Texturize(expected, tile));
    ASSERT_EQ(mSteps::RunStep(doc, "Texturize=" + file, nullptr).Code, mSteps::Outcome::Ok);
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, expected));
}

TEST(SpatialSteps, ATextureThatCannotBeLoadedIsALoadError) {
    TempDir dir;
    const std::string missing = (dir.path / "none.bmp").string();
    const std::string damaged = (dir.path / "damaged.bmp").string();
    std::FILE* f = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The right first two letters but 13 bytes in all, less than the 14 of a BMP file header, so
    // the loader has to fail on more than the signature.
    std::fputs("BM not really", f);
    std::fclose(f);
    for (const std::string& file : {missing, damaged}) {
        cDocument doc;
        MakeDocument(doc, 5, 4);
        cDIB before;
        ASSERT_TRUE(before.CopyFrom(doc.DIB));
        const mSteps::Result r = mSteps::RunStep(doc, "Texturize=" + file, nullptr);
        // Not Refused: the argument is well-formed and the file is at fault, so the message names
        // it.
        EXPECT_EQ(r.Code, mSteps::Outcome::LoadFailed);
        EXPECT_NE(r.Message.find("Unexpected error loading image"), std::string::npos) << r.Message;
        EXPECT_NE(r.Message.find(file), std::string::npos) << r.Message;
        EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, before));
    }
}
