// The codec bridge's writers and the encoder registry.
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"
#include "mTestImages.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>

namespace {

using mTestImages::cTempDir;

// Tests vary only the document, path, format and quality; the remaining arguments are the same on
// each call, so a difference between two saves of one document to one format comes from quality
// alone.
bool Save(const cTestDocument& doc, const std::string& path, int format, int quality,
          std::string& error) {
    return mGDIpEx::SaveDIBGDIp(doc.DIB, path, format, quality, 24, 6, &doc.Pal, &doc.Dither,
                                doc.bpp, error);
}

TEST(SaveDIBGDIp, JPEGQualityIsHonouredAndTheOthersIgnoreIt) {
    cTempDir dir;
    cTestDocument doc;
    mTestImages::MakeTrueColour(doc, 120, 80, 3);
    std::string error;
    ASSERT_TRUE(Save(doc, dir / "q10.jpg", mGDIpEx::kJPEG, 10, error)) << error;
    ASSERT_TRUE(Save(doc, dir / "q100.jpg", mGDIpEx::kJPEG, 100, error)) << error;
    // Both files hold the same picture, so the size gap comes from quality: a 4,000-byte file at
    // 10 passes only if the one at 100 exceeds 12,000 bytes.
    EXPECT_LT(std::filesystem::file_size(dir / "q10.jpg") * 3,
              std::filesystem::file_size(dir / "q100.jpg"));
    // The names have no extension, so the format argument alone picks the writer, and each round
    // overwrites the last round's two files. Equal bytes also mean that nothing which varies
    // between saves, such as a time, gets into the file.
    for (int format : {mGDIpEx::kGIF, mGDIpEx::kPNG, mGDIpEx::kTIFF}) {
        ASSERT_TRUE(Save(doc, dir / "a", format, 10, error)) << error;
        ASSERT_TRUE(Save(doc, dir / "b", format, 100, error)) << error;
        EXPECT_EQ(mTestImages::ReadAll(dir / "a"), mTestImages::ReadAll(dir / "b")) << format;
    }
    // 101 is one past the highest quality accepted above. The refusal must also leave no file
    // behind.
    EXPECT_FALSE(Save(doc, dir / "bad.jpg", mGDIpEx::kJPEG, 101, error));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.jpg"));
}

TEST(SaveDIBGDIp, TIFFIsDeflated24BitRGBWithThePredictor) {
    cTempDir dir;
    cTestDocument doc;
    mTestImages::MakeTrueColour(doc, 47, 13, 4);
    std::string error;
    ASSERT_TRUE(Save(doc, dir / "a.tif", mGDIpEx::kTIFF, 90, error)) << error;
    // Opened with libtiff itself because the test is about the stored tags, which decoded pixels
    // would not reveal.
    TIFF* tif = TIFFOpen((dir / "a.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // libtiff stores these tags through uint16_t pointers, so the width matters. An absent tag
    // leaves its 0, which matches none of the values expected below.
    std::uint16_t compression = 0, bps = 0, spp = 0, photometric = 0, predictor = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFClose(tif);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
    EXPECT_EQ(bps * spp, 24);
    EXPECT_EQ(photometric, PHOTOMETRIC_RGB);
}

TEST(SaveDIBGDIp, SavingTwiceOverOneFileAndFailuresThatKeepIt) {
    cTempDir dir;
    cTestDocument small, large;
    mTestImages::MakeTrueColour(small, 3, 3, 1);
    mTestImages::MakeTrueColour(large, 300, 7, 2);
    std::string error;
    ASSERT_TRUE(Save(large, dir / "a.png", mGDIpEx::kPNG, 90, error)) << error;
    // The smaller picture goes second, so the width of 3 read back shows that it replaced the
    // 300-pixel one.
    ASSERT_TRUE(Save(small, dir / "a.png", mGDIpEx::kPNG, 90, error)) << error;
    cPicture picture;
    ASSERT_TRUE(mImageFile::LoadImageFile(dir / "a.png", picture, error)) << error;
    EXPECT_EQ(picture.Width, 3);
    // Snapshot of the good file, which the two refused saves to the same path must leave byte for
    // byte the same.
    const std::vector<std::uint8_t> kept = mTestImages::ReadAll(dir / "a.png");

    EXPECT_FALSE(Save(large, dir / "a.png", 7, 90, error)); // no such format
    EXPECT_FALSE(error.empty());
    cTestDocument none;
    EXPECT_FALSE(Save(none, dir / "a.png", mGDIpEx::kPNG, 90, error)); // no image
    EXPECT_EQ(mTestImages::ReadAll(dir / "a.png"), kept);
    EXPECT_FALSE(Save(large, dir / "missing/a.png", mGDIpEx::kPNG, 90, error));
    // The braces make an end iterator, so this counts directory entries. Only a.png may remain; a
    // temporary left by any of the saves above, failed or not, would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}),
              1); // no temporary left
}

TEST(GetEncoderClsid, FindsOurEncodersByMimeTypeIgnoringCase) {
    // A match gives the format constant plus one, so the result can't be passed to SaveDIBGDIp as
    // it is; no match gives -1.
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/gif"), mGDIpEx::kGIF + 1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/jpeg"), mGDIpEx::kJPEG + 1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("IMAGE/PNG"), mGDIpEx::kPNG + 1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("Image/Tiff"), mGDIpEx::kTIFF + 1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/webp"), mGDIpEx::kWEBP + 1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/avif"), mGDIpEx::kAVIF + 1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/bmp"), -1); // BMP is written by cDIBSave
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/heic"), -1); // read, not written
    // A prefix of image/png must not match: the whole type is compared.
    EXPECT_EQ(mGDIpEx::GetEncoderClsid("image/pn"), -1);
    EXPECT_EQ(mGDIpEx::GetEncoderClsid(""), -1);
}

TEST(LoadPictureGDIp, EveryFormatAsTrueColourWithTransparencyOnBlack) {
    const std::string dir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";
    // The depths stored in these files differ, yet each must arrive as 32 bits a pixel.
    for (const char* name : {"bmp-4bit.bmp", "gif-2colours-1bit.gif", "jpeg-greyscale.jpg",
                             "png-rgba-8bit.png", "tiff-palette.tif"}) {
        cPicture picture;
        std::string error;
        ASSERT_TRUE(mGDIpEx::LoadPictureGDIp(dir + name, picture, error)) << name << ": " << error;
        EXPECT_EQ(picture.Bpp, 32) << name;
        EXPECT_TRUE(picture.IsValid()) << name;
    }
    // rgba.pam's pixel (0, 0) has alpha 0: black.
    cPicture picture;
    std::string error;
    ASSERT_TRUE(mGDIpEx::LoadPictureGDIp(dir + "png-rgba-8bit.png", picture, error));
    // Rows are stored bottom first, so the top row is the last: with 10 rows of 40 bytes it starts
    // at byte 360.
    const std::size_t top = std::size_t(picture.Height - 1) * std::size_t(picture.Stride());
    // The OR is 0 only if all three colour bytes are 0; the pixel's fourth byte is not looked at.
    EXPECT_EQ(picture.Bits[top] | picture.Bits[top + 1] | picture.Bits[top + 2], 0);
    // A shell script stands in for a file that exists but is no picture.
    EXPECT_FALSE(mGDIpEx::LoadPictureGDIp(dir + "make-fixtures.sh", picture, error));
}

} // namespace
