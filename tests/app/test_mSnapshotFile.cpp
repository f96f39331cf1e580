/*
 * Writes a small BMP with cDIBSave and reads it back with ReadPlain24, telling apart its three
 * results: Done for a plain 24-bit file, NotPlain for another layout, Failed for a link or a
 * missing name. The picture handed in is part of the contract too: Done fills it, reusing its
 * memory when the size fits, and NotPlain leaves it as it was.
 */
#include "app/mSnapshotFile.h"

#include "app/cDocument.h"
#include "app/mColors.h"
#include "image/cDIBSave.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using mSnapshotFile::eRead;

namespace {

// A true-colour document 47 pixels wide: 141-byte rows padded to 144.
struct cFixture {
    // Declared before File, whose initialiser uses it; members are built in this order.
    mTestFiles::cTempDir Dir;
    cDocument Doc;
    std::string File = Dir / "b1000.dat", Error;
    cFixture() {
        mTestFiles::RandomTrueColour(Doc.DIB, 47, 9, 3);
        Doc.DIBbpp = 24;
    }
    bool Write() {
        return cDIBSave().Save_BMP(File, Doc.DIB, Doc.DIBPal, Doc.DIBDither, Doc.DIBbpp, Error,
                                   cDIBSave::Creation::Private);
    }
};

} // namespace

TEST(SnapshotFile, ReadsWhatTheWriterWroteIntoTheSparePixels) {
    cFixture f;
    ASSERT_TRUE(f.Write()) << f.Error;
    cDIB spare;
    ASSERT_EQ(mSnapshotFile::ReadPlain24(f.File, spare, f.Error), eRead::Done) << f.Error;
    EXPECT_TRUE(mTestFiles::SamePixels(spare, f.Doc.DIB));
    // The same size again: read into the same memory.
    const std::uint8_t* before = spare.lpBits();
    // Spoils one pixel, so a second read that copied nothing would not match below.
    spare.Row(0)[0] = 0x123456;
    ASSERT_EQ(mSnapshotFile::ReadPlain24(f.File, spare, f.Error), eRead::Done);
    EXPECT_EQ(spare.lpBits(), before);
    EXPECT_TRUE(mTestFiles::SamePixels(spare, f.Doc.DIB));
    // Another size: made anew.
    cDIB other;
    other.Create(3, 2, 0);
    ASSERT_EQ(mSnapshotFile::ReadPlain24(f.File, other, f.Error), eRead::Done);
    EXPECT_TRUE(mTestFiles::SamePixels(other, f.Doc.DIB));
}

TEST(SnapshotFile, AnyOtherFileIsLeftToTheGeneralReader) {
    cFixture f;
    ASSERT_TRUE(mColors::Run(f.Doc, mColors::kColors256, nullptr));
    ASSERT_TRUE(f.Write()) << f.Error; // 8 bits with a colour table
    cDIB spare;
    spare.Create(2, 2, 0);
    EXPECT_EQ(mSnapshotFile::ReadPlain24(f.File, spare, f.Error), eRead::NotPlain);
    EXPECT_EQ(spare.Width(), 2);

    cFixture g;
    ASSERT_TRUE(g.Write());
    std::vector<std::uint8_t> bytes = mTestFiles::ReadAll(g.File);
    // Starts from the untouched bytes for each change, so the changes do not add up. The lambda
    // rewrites the file and reads it into the same 2-pixel-wide spare, whose width is checked at
    // the end.
    const auto tampered = [&](auto change) {
        std::vector<std::uint8_t> b = bytes;
        change(b);
        mTestFiles::WriteAll(g.File, b);
        return mSnapshotFile::ReadPlain24(g.File, spare, g.Error);
    };
    EXPECT_EQ(tampered([](auto& b) { b.pop_back(); }), eRead::NotPlain);   // cut short
    EXPECT_EQ(tampered([](auto& b) { b.push_back(0); }), eRead::NotPlain); // a byte more
    EXPECT_EQ(tampered([](auto& b) { b[30] = 3; }), eRead::NotPlain);      // bit fields
    // Byte 25 is the top byte of the header's height: 9 becomes 0xFF000009, which is negative.
    EXPECT_EQ(tampered([](auto& b) { b[25] = 0xFF; }), eRead::NotPlain);   // top-down rows
    // 20 bytes end inside the info header, which starts at byte 14.
    EXPECT_EQ(tampered([](auto& b) { b.resize(20); }), eRead::NotPlain);   // no header
    EXPECT_EQ(spare.Width(), 2);
}

TEST(SnapshotFile, ALinkOrAMissingFileFails) {
    cFixture f;
    ASSERT_TRUE(f.Write());
    const std::string link = f.Dir / "b1001.dat";
    std::filesystem::create_symlink(f.File, link);
    cDIB spare;
    // The link leads to a file that reads well by its own name, so the link itself is the reason
    // for Failed.
    EXPECT_EQ(mSnapshotFile::ReadPlain24(link, spare, f.Error), eRead::Failed);
    EXPECT_FALSE(f.Error.empty());
    EXPECT_EQ(mSnapshotFile::ReadPlain24(f.Dir / "b1002.dat", spare, f.Error), eRead::Failed);
    EXPECT_FALSE(spare.hDIB());
}
