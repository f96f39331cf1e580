/*
 * Checks the filter text behind the type box of a file dialog and the file names made with it. A
 * filter is one string of caption and pattern pairs parted by '|', with ';' between the patterns
 * of one field. Two ways of counting meet here: FilterIndexFromFileName numbers the pairs from 1
 * and answers one past the last when none fits, while PatternOf and NameToSave number them from 0.
 * The first tests use fixed filters, later ones the filters the program builds.
 */
#include "io/mFileFilter.h"
#include "io/mFormats.h"
#include "io/mNameTail.h"
#include "io/mText.h"

#include <gtest/gtest.h>

namespace {
// Six pairs, the first a list that the search by name passes over: photo.jpg answers 4, its own
// pair, though the list in pair 1 holds *.jpg too.
const std::string kOpen = "Supported files|*.bmp;*.gif;*.jpg;*.png;*.tif|Bitmap files (*.bmp)|"
                          "*.bmp|GIF files (*.gif)|*.gif|JPEG files (*.jpg)|*.jpg|PNG files "
                          "(*.png)|*.png|TIFF files (*.tif)|*.tif";
const std::string kSave = "Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|PNG "
                          "(*.png)|*.png|TIFF (*.tif)|*.tif";
const std::string kLater = "Bitmap|*.bmp|WebP|*.webp|JPEG XL|*.jxl";
} // namespace

// Case is ignored, but other spellings of a type are not known here: x.jpeg does not fit *.jpg and
// gets 6, one past kSave's five pairs, as a name without an extension does.
TEST(FileFilter, IndexFromFileName) {
    const struct {
        const std::string& filter;
        const char* name;
        int index;
    } cases[] = {
        {kSave, "photo.jpg", 3},
        {kOpen, "photo.jpg", 4},
        {kOpen, "/a/b/PIC.PNG", 5},
        {kSave, "x.bmp", 1},
        {kSave, "x.tif", 5},
        {kOpen, "x.bmp", 2},
        {kSave, "x.jpeg", 6},
        {kSave, "noextension", 6},
        {kOpen, "", 7},
        // Four-letter extensions fill the last four characters; three-letter ones after a dot.
        {kLater, "IMG.WEBP", 2},
        {kLater, "a.jxl", 3},
        {kLater, "a.heif", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mFileFilter::FilterIndexFromFileName(c.filter, c.name), c.index) << c.name;
}

// An index off either end gives an empty string, and so does a field of several patterns, which
// names no single type.
TEST(FileFilter, PatternOfAType) {
    EXPECT_EQ(mFileFilter::PatternOf(kOpen, 0), ""); // a list of patterns
    EXPECT_EQ(mFileFilter::PatternOf(kOpen, 3), "*.jpg");
    EXPECT_EQ(mFileFilter::PatternOf(kSave, 2), "*.jpg");
    EXPECT_EQ(mFileFilter::PatternOf(kSave, 4), "*.tif");
    EXPECT_EQ(mFileFilter::PatternOf(kSave, 5), "");
    EXPECT_EQ(mFileFilter::PatternOf(kSave, -1), "");
    EXPECT_EQ(mFileFilter::PatternOf("All|", 0), "");
}

// Only the last extension goes, and only a known one or a bare dot. A name that is all extension,
// such as .png, stays whole, and a dot in a directory does not count.
TEST(FileFilter, TypedNameLosesItsExtensionOnATypeChange) {
    const std::pair<const char*, const char*> cases[] = {
        {"photo.jpeg", "photo"},
        {"photo.jpg", "photo"},
        {"my.photo", "my.photo"},
        {"a.gif", "a"},
        {"a.b", "a.b"},
        {".png", ".png"},
        {"photo", "photo"},
        {"x.y.tiff", "x.y"},
        {"", ""},
        {"ζωή.gif", "ζωή"},
        {"dir.d/name", "dir.d/name"},
        {"name.", "name"},
    };
    for (const auto& [typed, cut] : cases)
        EXPECT_EQ(mFileFilter::CutTypedExtension(typed), cut) << typed;
}

// Save as writes the file it names: a typed extension of a type written chooses that type
// (the file asked about is the file written), any other name gets the chosen type's.
TEST(FileFilter, TheNameToSaveIsTheOneTyped) {
    const std::string save = mFileFilter::SaveFilter();
    // Turns the filter index into the type number NameToSave takes: jpg is pair 3, so type 2.
    const auto typeOf = [&](const char* ext) {
        return mFileFilter::FilterIndexFromFileName(save, std::string("x.") + ext) - 1;
    };
    const struct {
        const char *typed, *chosen, *name, *type;
    } cases[] = {
        {"x.png", "bmp", "x.png", "png"}, // not x.png.bmp
        {"x.PNG", "bmp", "x.PNG", "png"},         {"photo.jpeg", "png", "photo.jpeg", "jpg"},
        {"photo.jpg", "jpg", "photo.jpg", "jpg"}, {"scan.TIFF", "bmp", "scan.TIFF", "tif"},
        {"photo", "jpg", "photo.jpg", "jpg"},     {"my.photo", "webp", "my.photo.webp", "webp"},
        {"x.heic", "bmp", "x.heic.bmp", "bmp"}, // read, not written
        {"x.vif", "avif", "x.vif.avif", "avif"},  {"a.b/x", "gif", "a.b/x.gif", "gif"},
    };
    for (const auto& c : cases) {
        // In goes the chosen type, out comes the type written: x.png with bmp chosen enters as 0
        // and leaves as 3.
        int type = typeOf(c.chosen);
        ASSERT_GE(type, 0) << c.chosen;
        EXPECT_EQ(mFileFilter::NameToSave(save, c.typed, type), c.name) << c.typed;
        EXPECT_EQ(type, typeOf(c.type)) << c.typed;
    }
}

// The limit for a short extension lies between four letters (tiff) and five (photo).
TEST(FileFilter, ExtensionOfAPattern) {
    EXPECT_EQ(mFileFilter::ExtensionOf("*.jpg"), ".jpg");
    EXPECT_EQ(mFileFilter::ExtensionOf("*."), "");
    EXPECT_EQ(mFileFilter::ExtensionOf(""), "");
    EXPECT_TRUE(mFileFilter::HasShortExtension("a.tiff"));
    EXPECT_FALSE(mFileFilter::HasShortExtension("a.photo"));
    EXPECT_FALSE(mFileFilter::HasShortExtension("picture"));
}

// A Greek letter takes two bytes in UTF-8, so a count in bytes would split characters. Dropping
// more characters than there are leaves an empty string.
TEST(NameTail, CountsCharactersNotBytes) {
    EXPECT_EQ(mNameTail::Length("ζωή"), 3u);
    EXPECT_EQ(mNameTail::Last("αβγδ", 2), "γδ");
    EXPECT_EQ(mNameTail::DropLast("αβγδ", 3), "α");
    EXPECT_EQ(mNameTail::DropLast("ab", 3), "");
    EXPECT_TRUE(mNameTail::EqualNoCase("[UNTITLED]", "[untitled]"));
    EXPECT_FALSE(mNameTail::EqualNoCase("a.jpg", "a.jpeg"));
}

// Save as offers each written type with the one extension a save names, in the order the
// dialog has always shown them; its patterns are what the type box reports.
TEST(FileFilter, SaveAsOffersEveryTypeWritten) {
    EXPECT_EQ(mFileFilter::SaveFilter(),
              "Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg|PNG (*.png)|*.png|TIFF "
              "(*.tif)|*.tif|WebP (*.webp)|*.webp|AVIF (*.avif)|*.avif");
    const std::string save = mFileFilter::SaveFilter();
    EXPECT_EQ(mFileFilter::FilterIndexFromFileName(save, "photo.webp"), 6);
    // heic is read but not written, so it has no pair and gets one past the seven.
    EXPECT_EQ(mFileFilter::FilterIndexFromFileName(save, "photo.heic"), 8);
}

// Open offers every extension read: all of them under "Supported files", then each format's.
TEST(FileFilter, OpenOffersEveryExtensionRead) {
    const std::vector<std::string> fields = mText::Split(mFileFilter::OpenFilter(), '|');
    ASSERT_EQ(fields.size() % 2, 0u);
    EXPECT_EQ(fields[0], "Supported files");
    std::string all, each;
    // Fields 0 and 1 are the "Supported files" pair; the formats' pairs start at 2, in the order
    // of the table.
    std::size_t at = 2;
    for (const mFormats::cFormat& f : mFormats::All()) {
        if (!mFormats::Readable(f)) continue;
        ASSERT_LT(at + 1, fields.size());
        EXPECT_EQ(fields[at], f.OpenCaption);
        for (const std::string& pattern : mText::Split(fields[at + 1], ';')) {
            ASSERT_EQ(pattern.rfind("*.", 0), 0u) << pattern;
            // Compared by address: the pattern must lead back to this very row, not to one that
            // looks like it.
            EXPECT_EQ(mFormats::FromName(pattern), &f) << pattern;
            all.append(all.empty() ? "" : ";").append(pattern);
        }
        at += 2;
    }
    // Nothing may follow the last readable format's pair.
    EXPECT_EQ(at, fields.size());
    EXPECT_EQ(fields[1], all);
    EXPECT_NE(all.find("*.jfif"), std::string::npos);
    EXPECT_NE(all.find("*.dib"), std::string::npos);
}

TEST(FileFilter, TheQualityBoxShowsForTypesWrittenAtAQuality) {
    const std::pair<const char*, bool> cases[] = {
        {"*.jpg", true},  {"*.JPG", true},  {"*.jpeg", true}, {"*.webp", true}, {"*.avif", true},
        {"*.bmp", false}, {"*.gif", false}, {"*.png", false}, {"*.tif", false}, {"*.heic", false},
        {"*.jxl", false}, {"", false},      {"jpg", false},   {"*.", false},    {"*.jpgx", false},
    };
    // The whole pattern must fit: a bare jpg without "*." and the longer *.jpgx both hide the box.
    for (const auto& [pattern, shown] : cases)
        EXPECT_EQ(mFileFilter::TakesQuality(pattern), shown) << pattern;
}
