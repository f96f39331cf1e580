// Copy to and Move to: the bytes land under the file's own name, an existing name only
// replaced when asked (and then whole), never onto the file itself; moves across volumes.
#include "app/mCopyMove.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using mCopyMove::Result;
using mTestFiles::cTempDir;

// Runs each case in a fresh folder and compares both ends afterwards. Without Replace, a taken
// name gives Exists and leaves both files as they were, for a move as well as a copy.
TEST(CopyMove, TheRulesOfTheNewName) {
    struct Case {
        const char* Name;
        bool Move, ThereAlready, Replace;
        Result Expected;
        const char* Left;  // at the source afterwards ("" gone)
        const char* There; // at the destination afterwards
    };
    const Case cases[] = {
        {"copy", false, false, false, Result::Done, "photo", "photo"},
        {"copy onto a name", false, true, false, Result::Exists, "photo", "old"},
        {"copy replacing", false, true, true, Result::Done, "photo", "photo"},
        {"move", true, false, false, Result::Done, "", "photo"},
        {"move onto a name", true, true, false, Result::Exists, "photo", "old"},
        {"move replacing", true, true, true, Result::Done, "", "photo"},
    };
    for (const Case& c : cases) {
        cTempDir dir;
        const std::string photo = dir / "card/IMG_1.jpg", target = dir / "kept/IMG_1.jpg";
        mTestFiles::WriteText(photo, "photo");
        // Made here because a missing destination folder is a failure, and the cases with no old
        // file would not have it.
        fs::create_directories(dir / "kept");
        if (c.ThereAlready) mTestFiles::WriteText(target, "old");
        std::string error;
        // The copy gets its folder with a slash at the end and the move without; both must arrive
        // at kept/IMG_1.jpg.
        const Result r = c.Move ? mCopyMove::MoveTo(photo, dir / "kept", c.Replace, error)
                                : mCopyMove::CopyTo(photo, dir / "kept/", c.Replace, error);
        EXPECT_EQ(r, c.Expected) << c.Name << ": " << error;
        // A source that is gone counts as "", which is what the move cases expect.
        EXPECT_EQ(fs::exists(photo) ? mTestFiles::ReadText(photo) : "", c.Left) << c.Name;
        EXPECT_EQ(mTestFiles::ReadText(target), c.There) << c.Name;
        EXPECT_EQ(mTestFiles::RegularFiles(dir / "kept"), 1) << c.Name; // no temporary left
    }
}

TEST(CopyMove, RefusedWithAReason) {
    cTempDir dir;
    mTestFiles::WriteText(dir / "a/p.jpg", "p");
    std::string error;
    // Replace is set and still does not help: replacing a file with itself could lose it. The
    // slash in the move below must not hide that it is the same folder.
    EXPECT_EQ(mCopyMove::CopyTo(dir / "a/p.jpg", dir / "a", true, error), Result::Failed);
    EXPECT_NE(error.find("itself"), std::string::npos) << error;
    EXPECT_EQ(mCopyMove::MoveTo(dir / "a/p.jpg", dir / "a/", true, error), Result::Failed);
    EXPECT_EQ(mTestFiles::ReadText(dir / "a/p.jpg"), "p");
    EXPECT_EQ(mCopyMove::CopyTo(dir / "a/p.jpg", dir / "none", false, error), Result::Failed);
    EXPECT_NE(error.find("none"), std::string::npos) << error;
    EXPECT_EQ(mCopyMove::MoveTo(dir / "a/gone.jpg", dir / "a", false, error), Result::Failed);
    fs::create_directories(dir / "b");
    // The owner may list and enter the folder but not create a file in it.
    chmod((dir / "b").c_str(), 0500);
    if (access((dir / "b").c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_EQ(mCopyMove::CopyTo(dir / "a/p.jpg", dir / "b", false, error), Result::Failed);
        // The source may go once its copy stands, so a move that fails must leave it readable.
        EXPECT_EQ(mCopyMove::MoveTo(dir / "a/p.jpg", dir / "b", true, error), Result::Failed);
        EXPECT_EQ(mTestFiles::ReadText(dir / "a/p.jpg"), "p");
    }
}

TEST(CopyMove, AMoveToAnotherVolumeCopiesThenRemoves) {
    cTempDir dir;
    // A writable array, since mkdtemp fills in the six X characters in place.
    char shm[] = "/dev/shm/pixmoor-test-XXXXXX";
    struct stat a {
    }, b{};
    if (!mkdtemp(shm)) GTEST_SKIP() << "no /dev/shm";
    const std::string other = shm;
    // Equal device numbers mean one volume, where a plain rename can do the move and the copying
    // would go untested.
    if (stat(other.c_str(), &b) != 0 || stat(dir.Path.c_str(), &a) != 0 || a.st_dev == b.st_dev) {
        // GTEST_SKIP returns at once, so the folder has to be removed first.
        fs::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same volume";
    }
    // Three times 2^20, or 3145728 bytes, with one differing byte so that a copy with shifted
    // content does not compare equal.
    std::string big(3 << 20, 'x');
    big[12345] = 'y';
    mTestFiles::WriteText(dir / "p.jpg", big);
    std::string error;
    EXPECT_EQ(mCopyMove::MoveTo(dir / "p.jpg", other, false, error), Result::Done) << error;
    EXPECT_FALSE(fs::exists(dir / "p.jpg"));
    EXPECT_EQ(mTestFiles::ReadText(other + "/p.jpg"), big);
    // This folder lies outside the temporary one, whose clean-up does not reach it.
    fs::remove_all(other);
}

} // namespace
