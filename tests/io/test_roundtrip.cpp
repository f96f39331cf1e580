// Every writer against the loader the Open command uses, through one helper.
#include "image/cDIBSave.h"
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"
#include "mTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using mTestImages::cTempDir;

// The lossy writers at quality 90: no channel of a smooth picture moves further than this.
constexpr int kJpegTolerance = 6;
// The bounds are inclusive, a difference of 6 passes and 7 fails, and each format has its own
// constant so that one can be changed without loosening the others.
constexpr int kWebPTolerance = 6;
constexpr int kAVIFTolerance = 6;

// WebP is lossless at quality 100, hence its own writer here.
enum class Writer { BMP, GIF, JPEG, PNG, TIFF, WEBP, WEBP100, AVIF };

// BMP goes through cDIBSave, all other writers through SaveDIBGDIp. A false result comes with the
// reason in `error`, which the callers print.
bool Save(const cTestDocument& doc, Writer writer, const std::string& path, std::string& error) {
    if (writer == Writer::BMP)
        return cDIBSave().Save_BMP(path, doc.DIB, doc.Pal, doc.Dither, doc.bpp, error);
    // TIFF is what remains at the end of the chain, so a new Writer value that is not named here
    // would be written as TIFF.
    const int format = writer == Writer::GIF                                 ? mGDIpEx::kGIF
                       : writer == Writer::JPEG                              ? mGDIpEx::kJPEG
                       : writer == Writer::PNG                               ? mGDIpEx::kPNG
                       : writer == Writer::WEBP || writer == Writer::WEBP100 ? mGDIpEx::kWEBP
                       : writer == Writer::AVIF                              ? mGDIpEx::kAVIF
                                                                             : mGDIpEx::kTIFF;
    // WEBP and WEBP100 share one format and differ in this number alone.
    const int quality = writer == Writer::WEBP100 ? 100 : 90;
    return mGDIpEx::SaveDIBGDIp(doc.DIB, path, format, quality, 24, 6, &doc.Pal, &doc.Dither,
                                doc.bpp, error);
}

// Saves, opens as the Open command does, and compares: the same depth, palette and indices
// for palette documents, every pixel within `tolerance`.
void ExpectRoundTrip(const cTestDocument& doc, Writer writer, const std::string& path,
                     int tolerance = 0) {
    // The ASSERTs below end this helper, not the test that called it. A caller looping over sizes
    // therefore goes on to the next size after a failure.
    std::string error;
    ASSERT_TRUE(Save(doc, writer, path, error)) << error;
    cPicture picture;
    ASSERT_TRUE(mImageFile::LoadImageFile(path, picture, error)) << error;
    cTestDocument back;
    back.bpp = back.DIB.CreateFromStdPicture(picture, back.Pal, back.Dither);
    // Depth and size are settled first, since the loops below use the document's own dimensions to
    // index both images.
    ASSERT_EQ(back.bpp, doc.bpp);
    ASSERT_EQ(back.DIB.Width(), doc.DIB.Width());
    ASSERT_EQ(back.DIB.Height(), doc.DIB.Height());
    // A palette has 2^bpp entries of four bytes, so 4 bits give 16 entries. The first three bytes
    // of each are compared and the fourth is left out.
    if (doc.bpp <= 8) {
        for (int i = 0; i < (1 << doc.bpp); ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(back.Pal.PalettePtr()[4 * i + c], doc.Pal.PalettePtr()[4 * i + c])
                    << "entry " << i;
        // Equal colours alone would not prove equal indices, because two entries may hold the same
        // colour.
        ASSERT_EQ(back.Dither.PalID(), doc.Dither.PalID());
    }
    for (int y = 0; y < doc.DIB.Height(); ++y)
        for (int x = 0; x < doc.DIB.Width(); ++x) {
            // A cell is 32 bits with the channels at shifts 0, 8 and 16. 0x102030 against 0x102036
            // differs by 6 in one channel, which passes a tolerance of 6, while tolerance 0
            // demands equality. The top byte is not compared.
            const std::uint32_t a = doc.DIB.Row(y)[x], b = back.DIB.Row(y)[x];
            for (int c = 0; c < 24; c += 8)
                ASSERT_LE(std::abs(int((a >> c) & 0xFF) - int((b >> c) & 0xFF)), tolerance)
                    << "pixel " << x << "," << y;
        }
}

// A true-colour document written as GIF and opened again: an 8-bit palette picture.
void GIFOfTrueColour(const cTestDocument& doc, const std::string& path, cTestDocument& back) {
    // The result goes into `back` instead of being returned, because gtest's ASSERT macros need a
    // function that returns void.
    std::string error;
    ASSERT_TRUE(Save(doc, Writer::GIF, path, error)) << error;
    cPicture picture;
    ASSERT_TRUE(mImageFile::LoadImageFile(path, picture, error)) << error;
    ASSERT_EQ(back.DIB.CreateFromStdPicture(picture, back.Pal, back.Dither), 8);
}

// One row of the parameterised suite. The name is the file written in the temporary directory, and
// from its third character on it also becomes the test's name.
struct Case {
    Writer writer;
    const char* name;
};

// Carries no state of its own. It exists so that TEST_P can hand each Case to the body through
// GetParam().
class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, TrueColourIsExact) {
    cTempDir dir;
    for (auto [w, h] : mTestImages::Sizes()) {
        cTestDocument doc;
        // The seed depends on the size, so a failing size gives the same picture on the next run.
        mTestImages::MakeTrueColour(doc, w, h, std::uint32_t(w * 1000 + h));
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ExpectRoundTrip(doc, GetParam().writer, dir / GetParam().name);
    }
}

// gtest wants unique names of letters, digits and underscores, so the "a." is cut off: "a.webp"
// becomes "webp". Another case needs an extension not used yet. Tolerance stays at its default of
// 0 for this suite.
INSTANTIATE_TEST_SUITE_P(Lossless, RoundTrip,
                         ::testing::Values(Case{Writer::BMP, "a.bmp"}, Case{Writer::PNG, "a.png"},
                                           Case{Writer::TIFF, "a.tif"},
                                           Case{Writer::WEBP100, "a.webp"}),
                         [](const auto& info) { return std::string(info.param.name).substr(2); });

// These are the two writers tested for keeping a palette document as it is. Both are tried at 1, 4
// and 8 bits, and each size overwrites the files of the one before.
TEST(RoundTripPalette, BMPAndGIFKeepDepthPaletteAndIndices) {
    cTempDir dir;
    for (int bpp : {1, 4, 8})
        for (auto [w, h] : mTestImages::Sizes()) {
            cTestDocument doc;
            mTestImages::MakePalette(doc, w, h, bpp, std::uint32_t(bpp * 7 + w * 13 + h));
            SCOPED_TRACE(std::to_string(bpp) + " bits " + std::to_string(w) + "x" +
                         std::to_string(h));
            ExpectRoundTrip(doc, Writer::BMP, dir / "a.bmp");
            ExpectRoundTrip(doc, Writer::GIF, dir / "a.gif");
        }
}

// The picture is a smooth one because the tolerances hold for such pictures. Noise would lose far
// more in these codecs.
TEST(RoundTripLossy, JPEGWebPAndAVIFStayWithinTheirTolerances) {
    cTempDir dir;
    for (auto [w, h] : mTestImages::Sizes()) {
        cTestDocument doc;
        mTestImages::MakeSmooth(doc, w, h);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ExpectRoundTrip(doc, Writer::JPEG, dir / "a.jpg", kJpegTolerance);
        ExpectRoundTrip(doc, Writer::WEBP, dir / "a.webp", kWebPTolerance);
        ExpectRoundTrip(doc, Writer::AVIF, dir / "a.avif", kAVIFTolerance);
    }
}

TEST(RoundTripLossy, GIFOfATrueColourImageIsTheOptimalPaletteDithered) {
    cTempDir dir;
    cTestDocument doc;
    doc.DIB.Create(37, 23, 0);
    // The red part, y * 11, reaches at most 242 and so stays within its byte.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            doc.DIB.Row(y)[x] = std::uint32_t((x * 7 + y * 3) % 200) * 0x000305 |
                                std::uint32_t(y * 11) << 16; // 851 colours
    doc.bpp = 24;
    // What the file must hold: the whole picture's optimal palette, diffused onto a copy.
    cTestDocument expected;
    // The expected result is built with the same two steps, palette and then diffusion, so the
    // test pins down which palette the writer uses and not merely that the file looks close.
    expected.Pal.CreateOptimal(doc.DIB, 256, 8, 1, 1, 1);
    expected.DIB.Create(37, 23, 0);
    // Copies 37 * 23 = 851 cells in one go, which relies on the rows lying one after another from
    // Row(0). The copy is needed because the dithering below rewrites the pixels of the DIB it is
    // given.
    std::copy_n(doc.DIB.Row(0), 37 * 23, expected.DIB.Row(0));
    ASSERT_TRUE(expected.Dither.DitherToColorPalette(expected.DIB, expected.Pal, true));
    cTestDocument back;
    // A failed ASSERT in the helper would only leave the helper. The macro stops this test as
    // well, before an empty `back` is read.
    ASSERT_NO_FATAL_FAILURE(GIFOfTrueColour(doc, dir / "a.gif", back));
    // Indices are compared as well as colours, so a palette in another order would fail.
    EXPECT_EQ(back.Dither.PalID(), expected.Dither.PalID());
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(back.DIB.Row(y)[x], expected.DIB.Row(y)[x]);
    EXPECT_EQ(doc.DIB.Row(0)[1], 7u * 0x000305); // the document's own pixels stay
}

// A true-colour picture of at most 256 distinct colours needs no reduction: the GIF holds
// every pixel as it was (the fourth byte of a cell is not a colour).
TEST(RoundTripLossless, GIFOfAtMost256ColoursIsExact) {
    // A named rule that gives the cell at (x, y). The same rule is applied to each size, so small
    // pictures may show fewer colours than the name says.
    struct Colours {
        const char* name;
        std::function<std::uint32_t(int x, int y)> at;
    };
    const std::vector<Colours> cases = {
        {"one colour", [](int, int) { return 0x123456u; }},
        {"black and white", [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; }},
        {"256 greys", [](int x, int y) { return std::uint32_t((x + 47 * y) % 256) * 0x010101u; }},
        {"256 greens one apart",
         [](int x, int y) { return 0x400020u | std::uint32_t((x + 47 * y) % 256) << 8; }},
        {"256 random colours, noise in the fourth byte",
         [](int x, int y) {
             // i has 256 values at most, which bounds the number of colours. The multiplication
             // wraps at 32 bits and the shift leaves 24 of them: i = 1 gives 0x9E3779. The low
             // byte of x * y then fills the fourth byte, so code that counted whole cells would
             // find far more than 256.
             const std::uint32_t i = std::uint32_t(x * 31 + y * 17) % 256;
             return (i * 2654435761u >> 8) | (std::uint32_t(x * y) << 24);
         }},
    };
    cTempDir dir;
    for (const Colours& c : cases)
        for (auto [w, h] : mTestImages::Sizes()) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            cTestDocument doc;
            ASSERT_TRUE(doc.DIB.Create(w, h, 0));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) doc.DIB.Row(y)[x] = c.at(x, y);
            doc.bpp = 24;
            cTestDocument back;
            ASSERT_NO_FATAL_FAILURE(GIFOfTrueColour(doc, dir / "a.gif", back));
            // The mask drops the fourth byte, which the source fills with noise in the last case
            // and a GIF cannot carry.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(back.DIB.Row(y)[x] & 0xFFFFFF, doc.DIB.Row(y)[x] & 0xFFFFFF)
                        << "pixel " << x << "," << y;
        }
}

TEST(RoundTripPalette, AnEightBitSaveOfALoadedPictureKeepsItsTableAndIndices) {
    const std::string source = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/bmp-8bit.bmp";
    cTestDocument doc;
    std::string error;
    // Loads straight into the parts of the document, and the returned depth becomes its bpp, so
    // the save below starts from what the loader produced.
    doc.bpp = mImageFile::LoadImageFile(source, doc.DIB, doc.Pal, doc.Dither, error);
    ASSERT_EQ(doc.bpp, 8) << error;
    cTempDir dir;
    ASSERT_TRUE(cDIBSave().Save_BMP(dir / "a.bmp", doc.DIB, doc.Pal, doc.Dither, 8, error))
        << error;
    const std::vector<std::uint8_t> in = mTestImages::ReadAll(source),
                                    out = mTestImages::ReadAll(dir / "a.bmp");
    // The info header's own size stands at byte 14 and the pixel offset at byte 10. With a 40-byte
    // header the table starts at 14 + 40 = 54. Two bytes of each field are read, enough for values
    // below 65536.
    const std::size_t inTable = 14 + (in[14] | in[15] << 8), inPixels = in[10] | in[11] << 8;
    // The writer puts out a full table, 256 * 4 = 1024 bytes, however short the source's is. The
    // pixel part must be as long as in the source.
    ASSERT_EQ(out.size(), 54 + 1024 + (inPixels < in.size() ? in.size() - inPixels : 0));
    // The source's table (as long as it is), then black; the index rows byte for byte.
    EXPECT_TRUE(std::equal(in.begin() + std::ptrdiff_t(inTable),
                           in.begin() + std::ptrdiff_t(inPixels), out.begin() + 54));
    // The entries the source did not have. A source table of 100 colours would take 400 bytes,
    // leaving zeros from 454 up to 1077.
    for (std::size_t i = 54 + (inPixels - inTable); i < 54 + 1024; ++i) EXPECT_EQ(out[i], 0) << i;
    EXPECT_TRUE(
        std::equal(in.begin() + std::ptrdiff_t(inPixels), in.end(), out.begin() + 54 + 1024));
}

} // namespace
