/*
 * Checks that BmpName swaps the last three characters for bmp without looking for a dot, and that
 * IsUntitled wants the brackets but ignores case.
 */
#include "app/mSaveNames.h"

#include <gtest/gtest.h>

TEST(SaveNames, BmpNameReplacesTheLastThreeCharacters) {
    // "photo.jpeg" loses only "peg" and becomes "photo.jbmp"; "ab" is shorter than three and is
    // replaced whole.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "photo.bmp"}, {"photo.jpeg", "photo.jbmp"}, {"/a/b.BMP", "/a/b.bmp"},
        {"scan.tif", "scan.bmp"},   {"x.tiff", "x.tbmp"},         {"ab", "bmp"},
        {"фото.png", "фото.bmp"},   {"noext", "nobmp"},
    };
    for (const auto& [name, bmp] : cases) EXPECT_EQ(mSaveNames::BmpName(name), bmp) << name;
}

TEST(SaveNames, UntitledIgnoresCase) {
    EXPECT_TRUE(mSaveNames::IsUntitled("[Untitled]"));
    EXPECT_TRUE(mSaveNames::IsUntitled("[UNTITLED]"));
    EXPECT_FALSE(mSaveNames::IsUntitled("Untitled"));
}
