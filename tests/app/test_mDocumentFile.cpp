/*
 * Checks which format a file name selects for saving, and that a failed Open changes nothing in
 * the document while a successful one replaces it all. One document is given a known picture,
 * palette, depth and name, then put through a damaged file and a good one. The damaged file has to
 * come first, because the good one overwrites the values that the failed open is compared with.
 */
#include "app/mDocumentFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using mDocumentFile::FileType;

// Only what follows the last dot of the last path component counts, so both a.bmp.txt and
// dir.png/file are Unknown.
TEST(DocumentFile, SaveTypeByExtensionIgnoringCase) {
    const std::pair<const char*, FileType> cases[] = {
        {"a.bmp", FileType::BMP},         {"A.BMP", FileType::BMP},
        {"x/y.gif", FileType::GIF},       {"p.jpg", FileType::JPEG},
        {"p.JPEG", FileType::JPEG},       {"p.png", FileType::PNG},
        {"t.tif", FileType::TIFF},        {"t.Tiff", FileType::TIFF},
        {"noext", FileType::Unknown},     {"dir.png/file", FileType::Unknown},
        {"a.bmp.txt", FileType::Unknown}, {"a.", FileType::Unknown},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(mDocumentFile::SaveTypeFor(name), type) << name;
}

TEST(DocumentFile, AFailedOpenLeavesTheDocumentAsItWas) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pixmoor-docfile-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    cDocument doc;
    ASSERT_TRUE(doc.DIB.Create(4, 3, 0x00112233));
    doc.DIBPal.InitializePalette(16);
    doc.DIBbpp = 4;
    doc.Filename = "before.bmp";
    const std::string junk = (dir / "junk.png").string();
    // The file starts with the real PNG signature, so recognising the type is not enough to reject
    // it; the failure has to come from reading what follows.
    std::ofstream(junk) << "\x89PNG\r\n\x1a\n but not really";
    std::string error;
    EXPECT_FALSE(mDocumentFile::Open(doc, junk, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc.DIB.Width(), 4);
    EXPECT_EQ(doc.DIB.GetPixel(3, 2), 0x00112233u);
    EXPECT_EQ(doc.DIBPal.Count(), 16);
    EXPECT_EQ(doc.DIBbpp, 4);
    EXPECT_EQ(doc.Filename, "before.bmp");

    // A good file replaces everything, the palette cleared for a true-colour picture.
    const std::string good = (dir / "good.bmp").string();
    cDocument other;
    ASSERT_TRUE(other.DIB.Create(5, 2, 0x00445566));
    other.DIBbpp = 24;
    ASSERT_TRUE(mDocumentFile::Save(other, good, 90, error)) << error;
    ASSERT_TRUE(mDocumentFile::Open(doc, good, error)) << error;
    EXPECT_EQ(doc.DIB.Width(), 5);
    EXPECT_EQ(doc.DIBbpp, 24);
    EXPECT_EQ(doc.DIBPal.Count(), 0);
    EXPECT_EQ(doc.Filename, good);
    std::filesystem::remove_all(dir);
}
