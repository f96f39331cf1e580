// The format table: well formed, read by name in any case, each written format written as its
// row says, and the desktop entry offering exactly the types read.
#include "app/mDocumentFile.h"
#include "io/mFormats.h"
#include "io/mText.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using Kind = mFormats::Kind;

// The size is compared first because the unsigned difference would wrap for a shorter s, and
// substr would then throw.
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

} // namespace

// Both sets span all rows, and insert reports false for a value already there, so an extension
// shared by two formats fails as surely as one repeated in a row.
TEST(Formats, EveryKindHasOneRowAndEveryExtensionOneFormat) {
    std::set<Kind> kinds;
    std::set<std::string_view> extensions;
    for (const mFormats::cFormat& f : mFormats::All()) {
        SCOPED_TRACE(std::string(f.Name));
        EXPECT_TRUE(kinds.insert(f.Type).second);
        EXPECT_EQ(&mFormats::Of(f.Type), &f);
        ASSERT_FALSE(f.Extensions[0].empty());
        bool ended = false;
        for (std::string_view e : f.Extensions) {
            // Stays true from the first empty slot on, so the extensions must fill the front of
            // the row: jpg, empty, jpe would fail at jpe.
            ended = ended || e.empty();
            if (e.empty()) continue;
            EXPECT_FALSE(ended) << "an extension after the last";
            EXPECT_TRUE(extensions.insert(e).second) << e;
            EXPECT_TRUE(std::all_of(e.begin(), e.end(), [](char c) {
                return std::islower(static_cast<unsigned char>(c)) || std::isdigit(c);
            })) << e;
        }
        // A caption shows just the first extension, as in "JPEG files (*.jpg)", even where the row
        // has more.
        const std::string pattern = std::string("(*.").append(f.Extensions[0]).append(")");
        EXPECT_TRUE(EndsWith(f.OpenCaption, pattern)) << f.OpenCaption;
        EXPECT_EQ(!f.SaveCaption.empty(), mFormats::Writable(f));
        if (mFormats::Writable(f)) {
            EXPECT_TRUE(EndsWith(f.SaveCaption, pattern)) << f.SaveCaption;
        }
        // An implication: a format that takes a quality must be writable, but a writable one need
        // not take a quality.
        EXPECT_TRUE(!f.TakesQuality || mFormats::Writable(f));
        for (const std::string& mime : mText::Split(f.MimeTypes, ';'))
            EXPECT_EQ(mime.rfind("image/", 0), 0u) << mime;
    }
    // Every format the signatures tell apart has its row.
    for (Kind k : {Kind::BMP, Kind::GIF, Kind::JPEG, Kind::PNG, Kind::TIFF, Kind::WEBP, Kind::AVIF,
                   Kind::HEIF, Kind::JXL})
        EXPECT_EQ(kinds.count(k), 1u) << int(k);
    EXPECT_FALSE(mFormats::Writable(Kind::Unknown));
    // Of answers for Unknown too, with a format that has a name, so a caller can print it without
    // a check.
    EXPECT_EQ(mFormats::Of(Kind::Unknown).Name, "unknown");
}

// What a name says before the content is read: Open's fallback, the walk, -r, Save's writer.
TEST(Formats, ANameNamesItsFormatByAnyExtensionInAnyCase) {
    // The two kinds part where a format is read but not written: IMG_0001.HEIC is HEIF to read and
    // Unknown to write. Only the last extension counts, so a.bmp.txt is Unknown, and .png alone is
    // enough to name PNG.
    const struct {
        const char* name;
        Kind read, written;
    } cases[] = {
        {"a.bmp", Kind::BMP, Kind::BMP},
        {"A.DIB", Kind::BMP, Kind::BMP},
        {"x/y.gif", Kind::GIF, Kind::GIF},
        {"p.jpg", Kind::JPEG, Kind::JPEG},
        {"p.JPEG", Kind::JPEG, Kind::JPEG},
        {"p.Jpe", Kind::JPEG, Kind::JPEG},
        {"p.jfif", Kind::JPEG, Kind::JPEG},
        {"t.tif", Kind::TIFF, Kind::TIFF},
        {"t.Tiff", Kind::TIFF, Kind::TIFF},
        {"a.webp", Kind::WEBP, Kind::WEBP},
        {"A.AVIF", Kind::AVIF, Kind::AVIF},
        {"IMG_0001.HEIC", Kind::HEIF, Kind::Unknown},
        {"b.heif", Kind::HEIF, Kind::Unknown},
        {"c.hif", Kind::HEIF, Kind::Unknown},
        {"d.jxl", Kind::JXL, Kind::Unknown},
        {".png", Kind::PNG, Kind::PNG},
        {"webp", Kind::Unknown, Kind::Unknown},
        {"noext", Kind::Unknown, Kind::Unknown},
        {"a.", Kind::Unknown, Kind::Unknown},
        {"dir.png/file", Kind::Unknown, Kind::Unknown},
        {"a.bmp.txt", Kind::Unknown, Kind::Unknown},
        {"a.jpgx", Kind::Unknown, Kind::Unknown},
    };
    for (const auto& c : cases) {
        const mFormats::cFormat* f = mFormats::FromName(c.name);
        // FromName gives null when no format fits, which the table states as Unknown.
        EXPECT_EQ(f ? f->Type : Kind::Unknown, c.read) << c.name;
        EXPECT_EQ(mDocumentFile::SaveTypeFor(c.name), c.written) << c.name;
    }
}

// Each written format by each of its extensions: the file is of that format, and its bytes
// follow the quality exactly when the row says the format takes one.
TEST(Formats, EachWrittenFormatIsWrittenAsItsRowSays) {
    mTestFiles::cTempDir dir;
    cDocument doc;
    // One picture serves all the formats and both qualities, so a difference between two files of
    // a type can come only from the quality or from the writer itself.
    mTestFiles::RandomTrueColour(doc.DIB, 37, 23, 21);
    doc.DIBbpp = 24;
    for (const mFormats::cFormat& f : mFormats::All()) {
        if (!mFormats::Writable(f)) continue;
        for (std::string_view e : f.Extensions) {
            if (e.empty()) continue;
            SCOPED_TRACE(std::string(e));
            std::vector<std::uint8_t> bytes[2];
            for (int i = 0; i < 2; ++i) {
                // The path's extension is the only thing that tells Save which format to write;
                // the quality is 20 for the low file and 90 for the high one.
                const std::string path = dir / std::string(i == 0 ? "low." : "high.").append(e);
                std::string error;
                ASSERT_TRUE(mDocumentFile::Save(doc, path, i == 0 ? 20 : 90, error)) << error;
                bytes[i] = mTestFiles::ReadAll(path);
            }
            // Sniff is given the bytes and no name, so a file of the wrong format under the right
            // extension is caught.
            EXPECT_EQ(mFileBytes::Sniff(bytes[0].data(), bytes[0].size()), f.Type);
            // Works both ways: a format without a quality must give the same bytes at 20 and 90,
            // which also needs its writer to repeat itself exactly.
            EXPECT_EQ(bytes[0] != bytes[1], f.TakesQuality);
        }
    }
}

// The desktop entry offers the window for exactly the types the program reads.
TEST(Formats, TheDesktopEntryListsTheTypesRead) {
    const std::vector<std::uint8_t> bytes = mTestFiles::ReadAll(PIXMOOR_DESKTOP_ENTRY);
    ASSERT_FALSE(bytes.empty()) << PIXMOOR_DESKTOP_ENTRY;
    std::vector<std::string> listed;
    int lines = 0;
    for (const std::string& line : mText::Split(std::string(bytes.begin(), bytes.end()), '\n'))
        if (line.rfind("MimeType=", 0) == 0) {
            ++lines;
            EXPECT_TRUE(EndsWith(line, ";")) << line;
            // Drops the 9 characters of "MimeType=" and the closing ';', 10 in all:
            // "MimeType=image/bmp;image/gif;" has 29 characters, and the 19 from position 9 on are
            // "image/bmp;image/gif".
            listed = mText::Split(line.substr(9, line.size() - 10), ';');
        }
    // A second MimeType line would overwrite the list taken from the first, so exactly one is
    // allowed.
    EXPECT_EQ(lines, 1);
    std::vector<std::string> read;
    for (const mFormats::cFormat& f : mFormats::All())
        if (mFormats::Readable(f))
            for (const std::string& mime : mText::Split(f.MimeTypes, ';')) read.push_back(mime);
    // Vectors are compared, so the entry must list the types in the table's order, each as often
    // as the table does.
    EXPECT_EQ(listed, read);
}
