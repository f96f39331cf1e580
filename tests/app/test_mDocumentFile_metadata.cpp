// Photos open upright by their EXIF orientation and keep their metadata through Save.
// Fixtures are tagged by exiftool, which the test set-up installs.
#include "app/mDocumentFile.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using mTestFiles::cTempDir;

// One exiftool run for many files, each with its own arguments ("-Tag=value" a line).
void Exiftool(const std::vector<std::pair<std::string, std::string>>& argsAndFiles,
              const std::string& argFile) {
    std::string text;
    for (const auto& [args, file] : argsAndFiles) text += args + "\n" + file + "\n-execute\n";
    mTestFiles::WriteAll(argFile, std::vector<std::uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(std::system(
                  ("exiftool -@ '" + argFile + "' -common_args -q -q -overwrite_original").c_str()),
              0);
}

// The values of tags (bare numbers) of each file, in one exiftool run; "-" for a missing one.
std::vector<std::vector<std::string>> Tags(const std::vector<std::string>& tags,
                                           const std::vector<std::string>& files) {
    std::string cmd = "exiftool -T -n -f";
    for (const std::string& t : tags) cmd += " -" + t;
    for (const std::string& f : files) cmd += " '" + f + "'";
    std::vector<std::vector<std::string>> rows;
    std::string out = mTestFiles::Shell(cmd), cell;
    std::vector<std::string> row;
    for (char c : out) {
        if (c == '\t' || c == '\n') {
            row.push_back(cell);
            cell.clear();
            if (c == '\n') rows.push_back(std::exchange(row, {}));
        } else if (c != '\r') {
            cell += c;
        }
    }
    return rows;
}

// Where the upright picture's pixel (x, y) (columns from the left, rows from the top) lies in
// the picture as stored under each EXIF orientation, from the tag's own definition: where the
// stored 0th row and 0th column are shown. Upright W x H; 5..8 store it H x W.
void StoredAt(int o, int W, int H, int x, int y, int& sx, int& sy) {
    switch (o) {
    case 1:
        sx = x, sy = y;
        break;
    case 2:
        sx = W - 1 - x, sy = y;
        break;
    case 3:
        sx = W - 1 - x, sy = H - 1 - y;
        break;
    case 4:
        sx = x, sy = H - 1 - y;
        break;
    case 5:
        sx = y, sy = x;
        break; // row 0 left, column 0 top
    case 6:
        sx = y, sy = W - 1 - x;
        break; // row 0 right, column 0 top
    case 7:
        sx = H - 1 - y, sy = W - 1 - x;
        break; // row 0 right, column 0 bottom
    case 8:
        sx = H - 1 - y, sy = x;
        break; // row 0 left, column 0 bottom
    }
}

// A small ICC profile: the header and one description tag, enough for readers to name it.
std::vector<std::uint8_t> IccProfile(const std::string& name) {
    std::vector<std::uint8_t> p(144, 0); // the header, then the tag table
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        if (p.size() < at + 4) p.resize(at + 4);
        for (int i = 0; i < 4; ++i) p[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    auto put4 = [&](std::size_t at, const char* t) {
        for (int i = 0; i < 4; ++i) p[at + std::size_t(i)] = std::uint8_t(t[i]);
    };
    put32(8, 0x02100000);
    put4(12, "mntr");
    put4(16, "RGB ");
    put4(20, "XYZ ");
    put4(36, "acsp");
    put32(68, 0x0000F6D6); // D50 white: X 0.9642, Y 1, Z 0.8249
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    put32(128, 1); // one tag
    put4(132, "desc");
    put32(136, 144);
    const std::size_t start = 144;
    p.resize(start + 12 + name.size() + 1 + 8 + 3 + 67, 0);
    put4(start, "desc");
    put32(start + 8, std::uint32_t(name.size() + 1));
    std::copy(name.begin(), name.end(), p.begin() + std::ptrdiff_t(start + 12));
    put32(140, std::uint32_t(p.size() - start));
    put32(0, std::uint32_t(p.size()));
    return p;
}

void Random(cDocument& doc, int w, int h, std::uint32_t seed) {
    mTestFiles::RandomTrueColour(doc.DIB, w, h, seed);
    doc.DIBbpp = 24;
}

} // namespace

TEST(Orientation, EachOfTheEightStandsUpright) {
    ASSERT_FALSE(mTestFiles::Shell("command -v exiftool").empty())
        << "exiftool is installed by install-deps";
    cTempDir dir;
    struct cFixture {
        std::string file, again;
        int o, W, H;
    };
    std::vector<cFixture> fixtures;
    std::vector<std::pair<std::string, std::string>> tagging;
    std::string error;
    for (const char* ext : {"jpg", "png", "tif"})
        for (int o = 1; o <= 8; ++o) {
            char name[32], again[40];
            std::snprintf(name, sizeof name, "o%d.%s", o, ext);
            std::snprintf(again, sizeof again, "again-%s", name);
            fixtures.push_back({dir / name, dir / again, o, o >= 5 ? 4 : 7, o >= 5 ? 7 : 4});
            cDocument stored;
            Random(stored, 7, 4, std::uint32_t(o * 31));
            ASSERT_TRUE(mDocumentFile::Save(stored, fixtures.back().file, 100, error)) << error;
            tagging.push_back({"-Orientation#=" + std::to_string(o), fixtures.back().file});
        }
    Exiftool(tagging, dir / "args");

    for (const cFixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        cDocument asStored, upright;
        mDocumentFile::cOpenOptions keep;
        keep.KeepOrientation = true;
        mDocumentFile::cOpenReport report;
        ASSERT_TRUE(mDocumentFile::Open(asStored, f.file, error, keep)) << error;
        ASSERT_TRUE(mDocumentFile::Open(upright, f.file, error, {}, &report)) << error;
        EXPECT_EQ(report.Orientation, f.o);
        ASSERT_EQ(asStored.DIB.Width(), 7);
        ASSERT_EQ(upright.DIB.Width(), f.W);
        ASSERT_EQ(upright.DIB.Height(), f.H);
        for (int y = 0; y < f.H; ++y)
            for (int x = 0; x < f.W; ++x) {
                int sx = 0, sy = 0;
                StoredAt(f.o, f.W, f.H, x, y, sx, sy);
                ASSERT_EQ(upright.DIB.GetPixel(x, y), asStored.DIB.GetPixel(sx, sy))
                    << x << "," << y;
            }
        ASSERT_TRUE(mDocumentFile::Save(upright, f.again, 100, error)) << error;
    }
    // Saved again, each picture is upright and says so.
    std::vector<std::string> again;
    for (const cFixture& f : fixtures) again.push_back(f.again);
    const auto rows = Tags({"Orientation", "ImageWidth"}, again);
    ASSERT_EQ(rows.size(), fixtures.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], (std::vector<std::string>{"1", std::to_string(fixtures[i].W)}))
            << fixtures[i].again;
}

// EXIF (camera, date), XMP, ICC profile and resolution survive JPEG to JPEG, PNG and TIFF,
// with the orientation reset and the sizes those of the picture written.
TEST(Metadata, SurvivesASaveWithTrueSizes) {
    ASSERT_FALSE(mTestFiles::Shell("command -v exiftool").empty());
    cTempDir dir;
    cDocument doc;
    Random(doc, 12, 8, 5);
    const std::string photo = dir / "photo.jpg";
    std::string error;
    ASSERT_TRUE(mDocumentFile::Save(doc, photo, 95, error)) << error;
    const std::string icc = dir / "profile.icc";
    mTestFiles::WriteAll(icc, IccProfile("Pixmoor test profile"));
    Exiftool({{"-Make=PixmoorCam\n-Model=M1\n-DateTimeOriginal=2024:05:06 07:08:09\n"
               "-ExifImageWidth=12\n-ExifImageHeight=8\n-XMP-dc:Title=Harbour\n"
               "-XResolution=300\n-YResolution=300\n-ResolutionUnit=inches\n-Orientation#=8\n"
               "-icc_profile<=" +
                   icc,
               photo}},
             dir / "args");
    cDocument opened;
    ASSERT_TRUE(mDocumentFile::Open(opened, photo, error)) << error;
    ASSERT_EQ(opened.DIB.Width(), 8); // turned upright
    std::vector<std::string> outs;
    for (const char* ext : {"jpg", "png", "tif"}) {
        outs.push_back(dir / (std::string("out.") + ext));
        ASSERT_TRUE(mDocumentFile::Save(opened, outs.back(), 90, error)) << error;
        // And the file still opens as a picture of the same size.
        cDocument back;
        ASSERT_TRUE(mDocumentFile::Open(back, outs.back(), error)) << error;
        EXPECT_EQ(back.DIB.Width(), 8);
        EXPECT_EQ(back.DIB.Height(), 12);
    }
    const std::vector<std::string> want = {
        "PixmoorCam", "M1", "2024:05:06 07:08:09", "Harbour", "1", "300", "300", "8",
        "12",         "8",  "Pixmoor test profile"};
    const auto rows = Tags({"Make", "Model", "DateTimeOriginal", "Title", "Orientation",
                            "XResolution", "YResolution", "ExifImageWidth", "ExifImageHeight",
                            "ImageWidth", "ProfileDescription"},
                           outs);
    ASSERT_EQ(rows.size(), outs.size());
    for (std::size_t i = 0; i < outs.size(); ++i) EXPECT_EQ(rows[i], want) << outs[i];

    // Kept as stored, the picture is written as stored and still says how to turn it.
    cDocument asStored;
    mDocumentFile::cOpenOptions keep;
    keep.KeepOrientation = true;
    ASSERT_TRUE(mDocumentFile::Open(asStored, photo, error, keep)) << error;
    ASSERT_EQ(asStored.DIB.Width(), 12);
    const std::string kept = dir / "kept.png";
    ASSERT_TRUE(mDocumentFile::Save(asStored, kept, 90, error)) << error;
    EXPECT_EQ(Tags({"Orientation", "ImageWidth"}, {kept}),
              (std::vector<std::vector<std::string>>{{"8", "12"}}));
}
