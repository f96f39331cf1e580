// Photos in WebP, AVIF, HEIC and JPEG XL through Open and Save: upright by the rule of each
// format, their EXIF kept and written again with the orientation reset.
#include "app/mDocumentFile.h"
#include "tests/mTestFiles.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

// A tag of an EXIF block as text; "" when it is missing.
std::string Tag(const std::vector<std::uint8_t>& exif, const char* key) {
    if (exif.empty()) return "";
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, exif.data(), std::uint32_t(exif.size()));
    const auto it = data.findKey(Exiv2::ExifKey(key));
    return it == data.end() ? "" : it->toString();
}

// Each fixture holds the EXIF of one JPEG: orientation 6, a camera and a date (see
// make-fixtures-isobmff-webp-jxl.sh). WebP follows its EXIF, AVIF and JPEG XL their own
// turn (their tools moved the EXIF turn there), HEIF only its container's: none, or a quarter
// turn beside the same EXIF as a phone writes it (turned once, not twice).
TEST(OpenSave, PhotosOfTheNewFormatsStandUprightAndKeepTheirExif) {
    const struct {
        const char* file;
        int w, h;
    } cases[] = {
        {"exif-webp.webp", 7, 13},        {"exif-avif.avif", 7, 13}, {"exif-heic.heic", 13, 7},
        {"exif-heic-turned.heic", 7, 13}, {"exif-jxl.jxl", 7, 13},
    };
    mTestFiles::cTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        cDocument doc;
        std::string error;
        ASSERT_TRUE(mDocumentFile::Open(doc, kDir + c.file, error)) << error;
        EXPECT_EQ(doc.DIB.Width(), c.w);
        EXPECT_EQ(doc.DIB.Height(), c.h);
        EXPECT_EQ(Tag(doc.Metadata.Exif, "Exif.Image.Make"), "Pixmoor Test");
        EXPECT_EQ(Tag(doc.Metadata.Exif, "Exif.Photo.DateTimeOriginal"), "2024:01:02 03:04:05");
        for (const char* out : {"out.jpg", "out.webp", "out.avif"}) {
            SCOPED_TRACE(out);
            ASSERT_TRUE(mDocumentFile::Save(doc, dir / out, 90, error)) << error;
            cDocument back;
            ASSERT_TRUE(mDocumentFile::Open(back, dir / out, error)) << error;
            EXPECT_EQ(back.DIB.Width(), c.w); // not turned a second time
            EXPECT_EQ(back.DIB.Height(), c.h);
            EXPECT_EQ(Tag(back.Metadata.Exif, "Exif.Photo.DateTimeOriginal"),
                      "2024:01:02 03:04:05");
            const std::string orientation = Tag(back.Metadata.Exif, "Exif.Image.Orientation");
            EXPECT_TRUE(orientation == "1" || orientation.empty()) << orientation;
        }
    }
}

} // namespace
