/*
 * Checks the order of file names and the walk through a folder's pictures that is built on it. The
 * comparison is tested on names alone; the listing and the step to a neighbour run on real files
 * in a temporary folder.
 */
#include "app/mFolderWalk.h"

#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(FolderWalk, NaturalOrder) {
    // Runs of digits compare as numbers, so IMG3 precedes img10, and case is ignored. Different
    // names still never tie: img2.png comes before img02.png.
    const std::vector<std::string> sorted = {"a.jpg",      "B.jpg",      "img1.png",  "img2.png",
                                             "img02.png",  "IMG3.png",   "img10.png", "img10a.png",
                                             "img10b.png", "img100.png", "z9 1.bmp",  "z9 10.bmp"};
    // Each pair is compared both ways round, so the sign must flip when the names are swapped, and
    // only a name with itself gives 0.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        for (std::size_t j = 0; j < sorted.size(); ++j) {
            const int c = mFolderWalk::NaturalCompare(sorted[i], sorted[j]);
            EXPECT_EQ(c < 0, i < j) << sorted[i] << " vs " << sorted[j];
            EXPECT_EQ(c == 0, i == j) << sorted[i] << " vs " << sorted[j];
        }
}

TEST(FolderWalk, OnlyPictureNamesInOrderAndNeighboursAtBothEnds) {
    mTestFiles::cTempDir dir;
    // The content is a single letter, so a file is listed by its name and not by what it holds.
    for (const char* n :
         {"img10.jpg", "img2.PNG", "notes.txt", ".hidden.jpg", "img1.tiff", "noext", "img3.gif"})
        std::ofstream(dir / n) << "x";
    // A folder is left out even when its name ends like a picture's.
    std::filesystem::create_directory(dir / "folder.jpg");
    const std::vector<std::string> want = {dir / "img1.tiff", dir / "img2.PNG", dir / "img3.gif",
                                           dir / "img10.jpg"};
    EXPECT_EQ(mFolderWalk::PictureFiles(dir.Path.string()), want);
    // The walk takes every extension Open and pixmoor-cli -r take.
    for (const char* n : {"img4.dib", "img5.JPE", "img6.jfif", "img7.hif", "img8.jxl"})
        std::ofstream(dir / n) << "x";
    const std::vector<std::string> more = {dir / "img1.tiff", dir / "img2.PNG", dir / "img3.gif",
                                           dir / "img4.dib",  dir / "img5.JPE", dir / "img6.jfif",
                                           dir / "img7.hif",  dir / "img8.jxl", dir / "img10.jpg"};
    EXPECT_EQ(mFolderWalk::PictureFiles(dir.Path.string()), more);
    // These must go before the checks below: with them present, the neighbours of img5.bmp would
    // be img4.dib and img5.JPE.
    for (const char* n : {"img4.dib", "img5.JPE", "img6.jfif", "img7.hif", "img8.jxl"})
        std::filesystem::remove(dir / n);
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "img2.PNG", +1), dir / "img3.gif");
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "img2.PNG", -1), dir / "img1.tiff");
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "img10.jpg", +1), "");
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "img1.tiff", -1), "");
    // A file that is gone, or was never a picture, still has its place in the order.
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "img5.bmp", +1), dir / "img10.jpg");
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "img5.bmp", -1), dir / "img3.gif");
    // A folder that doesn't exist gives an empty result, the same as reaching the end.
    EXPECT_EQ(mFolderWalk::Neighbour(dir / "missing/x.jpg", +1), "");
}
