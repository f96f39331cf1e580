// The info panel's rows from photos tagged by exiv2's own tool, and the colour profile's
// name from v2 and v4 profiles built here.
#include "io/mGDIpEx.h"
#include "io/mPhotoInfo.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

namespace {

using mTestFiles::cTempDir;

// Looked up with at(), which throws on a missing label, so a row that is present but empty can be
// told from one that is absent.
std::map<std::string, std::string> Rows(const std::string& path) {
    std::map<std::string, std::string> m;
    for (const mPhotoInfo::cRow& r : mPhotoInfo::Read(path)) m[r.Label] = r.Value;
    return m;
}

// Writes a 40 x 30 JPEG into the folder, with the metadata when meta is not null, and returns its
// path. The check is EXPECT because gtest's ASSERT can't be used in a function that returns a
// value.
std::string Jpeg(const cTempDir& dir, const std::string& name, const mMetadata::cMetadata* meta) {
    cDIB dib;
    mTestFiles::RandomTrueColour(dib, 40, 30, 5);
    std::string error;
    const std::string path = dir / name;
    EXPECT_TRUE(mGDIpEx::SaveDIBGDIp(dib, path, mGDIpEx::kJPEG, 90, 24, 6, nullptr, nullptr, 24,
                                     error, meta))
        << error;
    return path;
}

TEST(PhotoInfo, TheRowsOfATaggedPhoto) {
    cTempDir dir;
    const std::string photo = Jpeg(dir, "p.jpg", nullptr);
    // Model ends in a blank that the row must not show. The latitude's seconds are 3540/100 =
    // 35.4, so 33 + 51/60 + 35.4/3600 = 33.859833; the longitude is 151 + 12/60 + 30/3600 =
    // 151.208333.
    const char* const sets[] = {
        "set Exif.Image.Make Pixcam",
        "set Exif.Image.Model PX-1 ",
        "set Exif.Photo.LensModel 24-70mm F2.8",
        "set Exif.Photo.DateTimeOriginal 2026:12:24 18:30:05",
        "set Exif.Photo.ExposureTime Rational 1/250",
        "set Exif.Photo.FNumber Rational 28/10",
        "set Exif.Photo.ISOSpeedRatings Short 400",
        "set Exif.Photo.FocalLength Rational 35/1",
        "set Exif.Photo.Flash Short 1",
        "set Exif.GPSInfo.GPSLatitudeRef S",
        "set Exif.GPSInfo.GPSLatitude Rational 33/1 51/1 3540/100",
        "set Exif.GPSInfo.GPSLongitudeRef E",
        "set Exif.GPSInfo.GPSLongitude Rational 151/1 12/1 3000/100",
    };
    std::string cmd = "exiv2 -q";
    // Single quotes keep each set command, blanks included, as one argument through the shell; a
    // value with a single quote in it would break this.
    for (const char* s : sets) cmd += std::string(" -M'") + s + "'";
    ASSERT_EQ(std::system((cmd + " '" + photo + "'").c_str()), 0);

    const auto rows = Rows(photo);
    EXPECT_EQ(rows.at("Make"), "Pixcam");
    EXPECT_EQ(rows.at("Model"), "PX-1");
    EXPECT_EQ(rows.at("Lens"), "24-70mm F2.8");
    EXPECT_EQ(rows.at("Date taken"), "2026-12-24 18:30:05");
    EXPECT_EQ(rows.at("Exposure"), "1/250 s");
    EXPECT_EQ(rows.at("F-number"), "F2.8");
    EXPECT_EQ(rows.at("ISO"), "400");
    EXPECT_EQ(rows.at("Focal length"), "35.0 mm");
    EXPECT_EQ(rows.at("Flash"), "Fired");
    EXPECT_EQ(rows.at("GPS"), "33.859833 S, 151.208333 E");
    // Not among the tags set above: these are the sides Jpeg gave the picture.
    EXPECT_EQ(rows.at("Pixels"), "40 x 30");
    EXPECT_EQ(rows.at("Colour profile"), "");
}

TEST(PhotoInfo, EveryRowStaysWhenTheFileSaysNothing) {
    cTempDir dir;
    const std::string photo = Jpeg(dir, "bare.jpg", nullptr);
    // An APP1 segment claiming 0xFFFF bytes in a file of 8.
    mTestFiles::WriteAll(dir / "junk.jpg", {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x'});
    // An untagged photo, a damaged one, a path with no file and a folder: all must give the same
    // 13 rows, so the panel keeps its shape.
    for (const std::string& path : {photo, dir / "junk.jpg", dir / "none.jpg", dir.Path.string()}) {
        const std::vector<mPhotoInfo::cRow> rows = mPhotoInfo::Read(path);
        // ASSERT, since front() and rows[2] below need the rows to be there.
        ASSERT_EQ(rows.size(), 13u) << path;
        EXPECT_STREQ(rows.front().Label, "Make");
        EXPECT_EQ(rows.front().Value, "") << path;
        EXPECT_EQ(rows[2].Value, "") << path;
    }
    EXPECT_EQ(Rows(photo).at("Pixels"), "40 x 30");
    EXPECT_EQ(Rows(dir / "junk.jpg").at("File size"), "8 bytes");
    // All zeros, so no picture at all; the size row still has to come, with its digits grouped in
    // threes.
    mTestFiles::WriteAll(dir / "big.jpg", std::vector<std::uint8_t>(1234567, 0));
    EXPECT_EQ(Rows(dir / "big.jpg").at("File size"), "1,234,567 bytes");
    // No file gives an empty value, not "0 bytes".
    EXPECT_EQ(Rows(dir / "none.jpg").at("File size"), "");
}

// A profile with a 'desc' tag holding Tag: header, tag table of one entry, the tag.
std::vector<std::uint8_t> Profile(const std::vector<std::uint8_t>& Tag) {
    // 144 is the 128-byte header, the 4-byte tag count and one 12-byte table entry; the tag's data
    // starts right behind them.
    std::vector<std::uint8_t> p(144 + Tag.size(), 0);
    for (std::size_t i = 0; i < Tag.size(); ++i) p[144 + i] = Tag[i];
    // ICC numbers are big-endian: i = 0 writes the top byte.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) p[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    put32(128, 1);
    // The entry is the signature 'desc', then the tag's offset from the start of the profile, then
    // its length.
    put32(132, 0x64657363);
    put32(136, 144);
    put32(140, std::uint32_t(Tag.size()));
    put32(0, std::uint32_t(p.size()));
    return p;
}

std::vector<std::uint8_t> Be32(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

TEST(PhotoInfo, ProfileNamesV2AndV4) {
    // The v2 form: type signature, four reserved bytes, a count that includes the closing zero,
    // then the ASCII text. The 16 letters here give a count of 17.
    std::vector<std::uint8_t> v2 = {'d', 'e', 's', 'c', 0, 0, 0, 0};
    const std::string name = "Pixmoor Test RGB";
    for (std::uint8_t b : Be32(std::uint32_t(name.size() + 1))) v2.push_back(b);
    v2.insert(v2.end(), name.begin(), name.end());
    v2.push_back(0);
    v2.resize(v2.size() + 70, 0); // the Unicode and ScriptCode parts, empty
    // The pointer and the size come from two separate but equal temporaries, both alive until the
    // call is over.
    EXPECT_EQ(mPhotoInfo::ProfileName(Profile(v2).data(), Profile(v2).size()), name);

    // The v4 form: signature, reserved bytes, one record of 12 bytes, language and country. The
    // record's last two fields, the text's length in bytes and its offset, are appended below.
    std::vector<std::uint8_t> v4 = {'m', 'l', 'u', 'c', 0, 0,  0,   0,   0,   0,
                                    0,   1,   0,   0,   0, 12, 'e', 'n', 'U', 'S'};
    const std::u16string text = u"Caf\u00e9 RGB";
    for (std::uint8_t b : Be32(std::uint32_t(text.size() * 2))) v4.push_back(b);
    // The offset counts from the start of the tag: 16 bytes of heading and the 12-byte record make
    // 28.
    for (std::uint8_t b : Be32(28)) v4.push_back(b);
    for (char16_t c : text) {
        // UTF-16 with the high byte first, so é goes in as 00 E9 and must come back as UTF-8 C3
        // A9.
        v4.push_back(std::uint8_t(c >> 8));
        v4.push_back(std::uint8_t(c));
    }
    EXPECT_EQ(mPhotoInfo::ProfileName(Profile(v4).data(), Profile(v4).size()), "Caf\xC3\xA9 RGB");

    // Damaged: the tag's place or length beyond the profile, a count past the tag.
    std::vector<std::uint8_t> cut = Profile(v2);
    // The table is whole but just 6 of the tag's 99 bytes are left.
    cut.resize(150);
    EXPECT_EQ(mPhotoInfo::ProfileName(cut.data(), cut.size()), "");
    std::vector<std::uint8_t> longCount = v2;
    // The count's lowest byte goes from 17 to 255, more than the whole tag holds.
    longCount[11] = 0xFF;
    EXPECT_EQ(mPhotoInfo::ProfileName(Profile(longCount).data(), Profile(longCount).size()), "");
    EXPECT_EQ(mPhotoInfo::ProfileName(nullptr, 0), "");

    // Through a photo: the profile the file carries.
    cTempDir dir;
    mMetadata::cMetadata meta;
    meta.Icc = Profile(v2);
    EXPECT_EQ(Rows(Jpeg(dir, "icc.jpg", &meta)).at("Colour profile"), name);
}

TEST(PhotoInfo, DamagedProfilesNeverReadOutside) {
    // Every profile cut short, and random bytes put in the tag table and the tag: the name
    // is empty or from inside the profile (the sanitizer build watches the reads).
    std::vector<std::uint8_t> v2 = {'d', 'e', 's', 'c', 0,   0,   0,   0, 0,
                                    0,   0,   5,   'N', 'a', 'm', 'e', 0};
    const std::vector<std::uint8_t> whole = Profile(v2);
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        // A fresh vector of exactly n bytes, so a read past the cut leaves the allocation and the
        // sanitizer can see it; n runs up to the whole profile.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        const std::string name = mPhotoInfo::ProfileName(cut.data(), cut.size());
        EXPECT_TRUE(name.empty() || name == "Name") << n;
    }
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 rng(9);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> p = whole;
        // The first 128 bytes are spared, so the damage falls on the table and the tag.
        for (int k = 0; k < 4; ++k) p[128 + rng() % (p.size() - 128)] = std::uint8_t(rng());
        // The name isn't checked, as changed letters can give a different valid one.
        mPhotoInfo::ProfileName(p.data(), p.size());
    }
}

} // namespace
