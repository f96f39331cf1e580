// Files that must not open: damaged, truncated, oversized, or not pictures at all. Each fails
// cleanly, with a reason, and leaves no picture and no image behind.
#include "io/mImageFile.h"
#include "io/mPixelLimit.h"
#include "mTestImages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Ends in a slash, so the tests append a bare fixture name to it.
const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

// Stores v lowest byte first, the byte order of BMP headers: 54 becomes 54, 0, 0, 0. Nothing is
// checked or grown here, so `at` + 4 must not pass the end of b.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}

// Both loading roads refuse the file and leave nothing behind.
void ExpectRefused(const std::string& path, const std::string& what) {
    // The tests call this helper many times over, so each failure message has to carry the case it
    // belongs to.
    SCOPED_TRACE(what);
    cPicture picture;
    picture.Width = 5; // must be cleared
    std::string error;
    EXPECT_FALSE(mImageFile::LoadImageFile(path, picture, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(picture.Bpp, 0);
    EXPECT_TRUE(picture.Bits.empty());
    cDIB dib;
    // The 3 x 3 image is there before the load, so the zero handle checked below shows that a
    // refused load also drops what the DIB held, not just that nothing was made.
    dib.Create(3, 3, 0);
    cDIBPal pal;
    cDIBDither ids;
    // Without this the text left by the first load would satisfy the check on the second one.
    error.clear();
    EXPECT_EQ(mImageFile::LoadImageFile(path, dib, pal, ids, error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dib.hDIB(), 0u);
}

// Puts the bytes into a file and hands its path to the overload above. The name matters because
// its extension is part of the case. The directory object must live until that call returns, as
// both loads read from it.
void ExpectRefused(const Bytes& bytes, const std::string& name, const std::string& what) {
    mTestImages::cTempDir dir;
    mTestImages::WriteAll(dir / name, bytes);
    ExpectRefused(dir / name, what);
}

// A 40-byte-header BMP of w x h at bpp with `pixels` bytes of data after the header.
Bytes BmpHeader(std::int32_t w, std::int32_t h, int bpp, std::size_t pixels,
                std::uint32_t compression = 0) {
    // 14 bytes of file header and 40 of info header, then the data. All of it starts as zero, so
    // fields not set below, such as the colour count at 46, read as 0.
    Bytes b(54 + pixels, 0);
    b[0] = 'B', b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    // The cast keeps the bit pattern of a negative number, which lets a caller write a height of
    // -2^31 unchanged.
    Put32(b, 18, std::uint32_t(w));
    Put32(b, 22, std::uint32_t(h));
    // Planes and bits per pixel are 16-bit fields. Their high bytes are already zero, so one byte
    // each is enough for values below 256.
    b[26] = 1;
    b[28] = std::uint8_t(bpp);
    Put32(b, 30, compression);
    return b;
}

TEST(Rejection, BMPHeadersThatLie) {
    ExpectRefused(Bytes{'B', 'M'}, "a.bmp", "signature only");
    ExpectRefused(BmpHeader(100000, 100000, 24, 16), "a.bmp", "10 gigapixels claimed");
    // A row of 1000 pixels at 24 bits takes 3000 bytes, so the data holds one row of the 1000
    // claimed.
    ExpectRefused(BmpHeader(1000, 1000, 24, 3000), "a.bmp", "rows missing");
    // A negative height marks a top-down BMP, and -2^31 has no positive counterpart in 32 bits, so
    // a reader cannot simply negate it.
    ExpectRefused(BmpHeader(4, std::int32_t(0x80000000u), 24, 64), "a.bmp", "height -2^31");
    ExpectRefused(BmpHeader(0, 4, 24, 64), "a.bmp", "no width");
    ExpectRefused(BmpHeader(4, 4, 24, 64, 4), "a.bmp", "JPEG-compressed BMP");
    ExpectRefused(BmpHeader(4, 4, 7, 64), "a.bmp", "7 bits per pixel");
    // Compression 3 puts three 4-byte colour masks after the header: 12 bytes of masks and 16 for
    // the 2 x 2 pixels of 4 bytes.
    Bytes fields = BmpHeader(2, 2, 32, 12 + 16, 3);
    // The pixels now start behind the masks, at 54 + 12 = 66.
    Put32(fields, 10, 66);
    Put32(fields, 54, 0x00FF00FF); // red mask in two pieces
    ExpectRefused(fields, "a.bmp", "bit fields not in one run");
    Bytes rle = BmpHeader(4, 4, 8, 4, 1);
    // The pair 4, 7 is a run of four pixels of index 7, and 0, 0 ends the row, so one row of four
    // is described.
    rle[54] = 4, rle[55] = 7, rle[56] = 0, rle[57] = 0; // one row, then the data ends
    ExpectRefused(rle, "a.bmp", "RLE8 data ending before the last row");
    Bytes table = BmpHeader(4, 4, 8, 0);
    // 200 entries of 4 bytes would need 800 bytes after the header, while the file ends at byte
    // 54.
    Put32(table, 46, 200); // 200 colours claimed, none there
    ExpectRefused(table, "a.bmp", "colour table past the end");
}

TEST(Rejection, GIFJPEGPNGTIFFHeadersThatLie) {
    ExpectRefused(Bytes{'G', 'I', 'F', '8', '9', 'a'}, "a.gif", "GIF signature only");
    // Apart from its size this is a well-formed GIF: a table of two colours, a frame as large as
    // the screen, one short block of LZW data and the trailer. The refusal therefore has to come
    // from the size or from the pixels that are missing.
    ExpectRefused(Bytes{'G',  'I',  'F',  '8',  '9',  'a',  0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0,
                        0,    0,    0,    0,    0xFF, 0xFF, 0xFF, ',',  0,    0,    0,    0,
                        0xFF, 0xFF, 0xFF, 0xFF, 0,    2,    2,    0x4C, 0x01, 0,    ';'},
                  "a.gif", "GIF of 65535 x 65535");
    // SOI, SOF0 of 65000 x 65000 x 3, nothing else.
    ExpectRefused(Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0,    17, 8, 0xFD, 0xE8, 0xFD, 0xE8, 3,
                        1,    0x22, 0,    2,    0x11, 1,  3, 0x11, 1,    0xFF, 0xD9},
                  "a.jpg", "JPEG of 65000 x 65000 without tables");
    // Both sides are stored as 0, 1, 0, 0, highest byte first, which makes 65536 x 65536 at 8-bit
    // RGB. The last four zeros stand where the CRC of the header chunk belongs.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                 1,    0,   0,   0,   1,    0,    0,    8,    2, 0, 0, 0,  0,   0,   0,   0};
    ExpectRefused(png, "a.png", "PNG with a wrong CRC, no data");
    // The directory offset is 8, which is exactly the end of this 8-byte file.
    ExpectRefused(Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, "a.tif", "TIFF without a directory");
    ExpectRefused(Bytes{'M', 'M', 0, 42}, "a.tif", "TIFF header cut short");
}

// A cut inside the pixels: at 1/n of the file, or for PNG (whose text chunks may follow the
// image data) at 1/n of its image data.
std::size_t InsideTheImageData(const Bytes& file, std::size_t n) {
    // The first byte 0x89 picks out PNG. Chunks start after the 8-byte signature, and 12 bytes is
    // the least a chunk takes: length, type and CRC. The file must not be empty.
    for (std::size_t pos = 8; file[0] == 0x89 && pos + 12 <= file.size();) {
        // Chunk lengths are stored highest byte first. The first byte is widened before its shift
        // by 24, which could overflow an int.
        const std::size_t len =
            std::size_t(file[pos]) << 24 | file[pos + 1] << 16 | file[pos + 2] << 8 | file[pos + 3];
        // The first IDAT decides. If it starts at 33 and is 100 bytes long, n = 2 keeps 33 + 8 +
        // 50 = 91 bytes, so the cut falls inside the compressed data and not in a later chunk.
        if (std::equal(file.begin() + std::ptrdiff_t(pos) + 4,
                       file.begin() + std::ptrdiff_t(pos) + 8, "IDAT"))
            return pos + 8 + len / n;
        pos += 12 + len;
    }
    // Reached for the other formats, and for a PNG in which no IDAT was found.
    return file.size() / n;
}

TEST(Rejection, TruncatedFilesOfEveryFormat) {
    for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
        const std::string name = entry.path().filename().string();
        // Names with ".ref." and files ending in .pam or .sh are passed over. Anything else in the
        // folder is treated as a picture, so a new fixture is covered without touching this test.
        if (name.find(".ref.") != std::string::npos || entry.path().extension() == ".pam" ||
            entry.path().extension() == ".sh")
            continue;
        const Bytes whole = mTestImages::ReadAll(entry.path().string());
        for (std::size_t keep : {InsideTheImageData(whole, 2), InsideTheImageData(whole, 4)})
            ExpectRefused(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(keep)), name,
                          name + " cut to " + std::to_string(keep) + " bytes");
    }
}

TEST(Rejection, NotPicturesAtAll) {
    mTestImages::cTempDir dir;
    ExpectRefused(dir / "missing.png", "missing file");
    // The path exists but is a directory, which is a different failure from a missing file.
    ExpectRefused(dir.Path.string(), "a folder");
    ExpectRefused(Bytes{}, "empty.bmp", "empty file");
    const std::string text = "just some text, not a picture\n";
    ExpectRefused(Bytes(text.begin(), text.end()), "text.jpg", "text named .jpg");
    ExpectRefused(Bytes(text.begin(), text.end()), "text.png", "text named .png");
}

TEST(Rejection, PicturesBeyondTheLimitAreRefusedBeforeAllocating) {
    // A real 13 x 7 file refused under a limit of 90 pixels, opened under 91.
    mPixelLimit::SetMaxPixels(90);
    // 13 x 7 = 91 pixels, one more than the limit. Each format is listed because each has its own
    // reader that must respect it.
    for (const char* name : {"bmp-24bit.bmp", "gif-91colours-8bit.gif", "jpeg-baseline-420.jpg",
                             "png-rgb-8bit.png", "tiff-rgb-none.tif", "webp-lossy.webp",
                             "avif-8bit-444.avif", "heic-8bit.heic", "jxl-lossy.jxl"})
        ExpectRefused(kDir + name, name);
    // Exactly as many pixels as the picture has: the limit itself is still allowed.
    mPixelLimit::SetMaxPixels(91);
    cPicture picture;
    std::string error;
    EXPECT_TRUE(mImageFile::LoadImageFile(kDir + "png-rgb-8bit.png", picture, error)) << error;
    // The limit outlives the calls above, so it must not stay at 91 for later tests. The checks in
    // between are EXPECTs, which go on after a failure, so this line is still reached.
    mPixelLimit::SetMaxPixels(0);
}

TEST(OpenBySignature, ANameThatLiesDoesNotMatter) {
    mTestImages::cTempDir dir;
    struct Case {
        const char* source;
        const char* as;
        // What LoadImageFile must return, the depth of the real content: 8 for the BMP that is
        // named photo.png.
        int depth;
    } cases[] = {
        {"png-rgb-8bit.png", "photo.bmp", 24},      {"bmp-8bit.bmp", "photo.png", 8},
        {"tiff-rgb-lzw.tif", "photo.tiff", 24},     {"gif-16colours-4bit.gif", "photo.jpg", 4},
        {"jpeg-baseline-420.jpg", "photo.TIF", 24}, {"bmp-1bit.bmp", "no-extension", 1}};
    for (const Case& c : cases) {
        // copy_file fails if the target exists, so the names in `as` must differ from each other.
        std::filesystem::copy_file(kDir + c.source, dir / c.as);
        cDIB dib;
        cDIBPal pal;
        cDIBDither ids;
        std::string error;
        EXPECT_EQ(mImageFile::LoadImageFile(dir / c.as, dib, pal, ids, error), c.depth)
            << c.as << ": " << error;
    }
}

} // namespace
