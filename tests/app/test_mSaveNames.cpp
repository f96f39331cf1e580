/*
 * Checks the file names proposed when saving: the switch to a .bmp name, the adding of a chosen
 * extension, and the test for a picture that has no name yet.
 */
#include "app/mSaveNames.h"

#include <gtest/gtest.h>

TEST(SaveNames, BmpNameReplacesTheLastThreeCharacters) {
    // Three characters are cut whatever they are, then "bmp" is added: "photo.jpeg" loses "peg"
    // and becomes "photo.jbmp", and a name shorter than three is replaced whole.
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpg", "photo.bmp"}, {"photo.jpeg", "photo.jbmp"}, {"/a/b.BMP", "/a/b.bmp"},
        {"scan.tif", "scan.bmp"},   {"x.tiff", "x.tbmp"},         {"ab", "bmp"},
        {"фото.png", "фото.bmp"},   {"noext", "nobmp"},
    };
    for (const auto& [name, bmp] : cases) EXPECT_EQ(mSaveNames::BmpName(name), bmp) << name;
}

TEST(SaveNames, EnsureExtensionAppendsTheChosenType) {
    // An extension is added unless the name already ends in it, ignoring case. The whole ending
    // counts, so "photo.vif" still gets ".avif", and an empty type leaves the name alone.
    const struct {
        const char *name, *ext, *result;
    } cases[] = {
        {"photo", "*.jpg", "photo.jpg"},
        {"photo.jpg", "*.jpg", "photo.jpg"},
        {"photo.JPG", "*.jpg", "photo.JPG"},
        {"photo.jpeg", "*.jpg", "photo.jpeg.jpg"},
        {"photo.png", "*.bmp", "photo.png.bmp"},
        {"a", "*.tif", "a.tif"},
        {"a", "", "a"},
        {"my.photo", "*.webp", "my.photo.webp"},
        {"photo.WEBP", "*.webp", "photo.WEBP"},
        {"photo.vif", "*.avif", "photo.vif.avif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mSaveNames::EnsureExtension(c.name, c.ext), c.result) << c.name << " " << c.ext;
}

TEST(SaveNames, UntitledIgnoresCase) {
    EXPECT_TRUE(mSaveNames::IsUntitled("[Untitled]"));
    EXPECT_TRUE(mSaveNames::IsUntitled("[UNTITLED]"));
    EXPECT_FALSE(mSaveNames::IsUntitled("Untitled"));
}
