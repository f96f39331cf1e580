// The readers and writers of WebP, AVIF, HEIF and JPEG XL beyond what the fixture and round
// trip tables cover: telling the formats apart, what a load says it lost, headers that claim
// more than the limit allows, the readers taking the file in pieces, and the cell helpers the
// readers share.
#include "cMemoryFigures.h"
#include "io/mCells.h"
#include "io/mDecoders.h"
#include "io/mFileBytes.h"
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"
#include "mTestImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = mFileBytes::Kind;
const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

// Copies by the string's length, so zero bytes inside it are kept.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// An ISO media file's first box: 'ftyp', a major brand, version 0, compatible brands.
Bytes FileType(const std::string& major, const std::string& compatible) {
    // The first four bytes are the box size, which is known once the brands have been appended.
    std::string box(4, '\0');
    box.append("ftyp").append(major).append(4, '\0').append(compatible);
    // The size is stored highest byte first and this fills the lowest byte, so the whole box must
    // stay short. "avif" with three compatible brands makes 16 + 12 = 28.
    box[3] = char(box.size());
    return Text(box);
}

TEST(Signatures, TellTheNewFormatsApart) {
    // The literals hold zero bytes, so their lengths are passed explicitly; otherwise the string
    // would end at the first zero. The two "mif1" cases share a major brand and are told apart by
    // the compatible brands, while "heix" has none and must be known by its major brand alone.
    const struct {
        Bytes head;
        Kind kind;
        const char* what;
    } cases[] = {
        {Text(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), Kind::WEBP, "WebP"},
        {Text(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)), Kind::Unknown, "a RIFF sound"},
        {FileType("avif", "mif1miafavif"), Kind::AVIF, "AVIF"},
        {FileType("avis", "msf1avis"), Kind::AVIF, "AVIF sequence"},
        {FileType("mif1", "miafavif"), Kind::AVIF, "HEIF container naming AVIF"},
        {FileType("heic", "mif1heic"), Kind::HEIF, "HEIC"},
        {FileType("mif1", "heic"), Kind::HEIF, "HEIF naming HEIC"},
        {FileType("heix", ""), Kind::HEIF, "HEIC 10 bits"},
        {FileType("isom", "iso2mp41"), Kind::Unknown, "an MP4 film"},
        {Text(std::string("\xFF\x0A\xFA\x7F", 4)), Kind::JXL, "JPEG XL codestream"},
        {Text(std::string("\0\0\0\x0CJXL \r\n\x87\n", 12)), Kind::JXL, "JPEG XL container"},
        {Text(std::string("\xFF\xD8\xFF\xE0", 4)), Kind::JPEG, "JPEG stays JPEG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mFileBytes::Sniff(c.head.data(), c.head.size()), c.kind) << c.what;
}

// What the one-line notice of the command line is made from.
TEST(Losses, FlattenedTransparencyAndDroppedImagesAreNoted) {
    // Most formats appear with a plain file, where both flags must stay false, next to files that
    // raise one flag. A reader that always reported a loss would fail as surely as one that never
    // did.
    const struct {
        const char* name;
        bool transparency, laterImages;
    } cases[] = {
        {"webp-lossy.webp", false, false},         {"webp-lossy-alpha.webp", true, false},
        {"webp-lossless-alpha.webp", true, false}, {"webp-animated.webp", false, true},
        {"avif-8bit-444.avif", false, false},      {"avif-10bit-alpha.avif", true, false},
        {"avif-sequence.avif", false, true},       {"heic-8bit.heic", false, false},
        {"heic-alpha.heic", true, false},          {"jxl-lossless.jxl", false, false},
        {"jxl-lossy-alpha.jxl", true, false},      {"jxl-animated.jxl", false, true},
    };
    for (const auto& c : cases) {
        const Bytes file = mTestImages::ReadAll(kDir + c.name);
        cPicture picture;
        cDecodeTarget target(picture);
        std::string error;
        // The kind comes from the bytes and not from the name, so a wrong signature result shows
        // up here as a failed decode. Files with alpha must also come out at 24 bits.
        ASSERT_EQ(mDecoders::Decode(mFileBytes::Sniff(file.data(), file.size()), file.data(),
                                    file.size(), target, error),
                  24)
            << c.name << ": " << error;
        // The flags are read from the target after decoding, since it is the reader that raises
        // them on the way.
        EXPECT_EQ(target.HadTransparency(), c.transparency) << c.name;
        EXPECT_EQ(target.HadLaterImages(), c.laterImages) << c.name;
    }
}

// A fixture with the width and height of its 'ispe' box (the picture's size) replaced.
Bytes WithClaimedSize(const std::string& name, std::uint32_t w, std::uint32_t h) {
    Bytes file = mTestImages::ReadAll(kDir + name);
    const Bytes tag = Text("ispe");
    // Goes through all matches, because a file can hold more than one 'ispe', for instance for an
    // alpha picture or tiles. Moving `at` on by one after each match keeps the search from finding
    // the same one again.
    for (auto at = file.begin();
         (at = std::search(at, file.end(), tag.begin(), tag.end())) != file.end(); ++at) {
        const std::size_t p = std::size_t(at - file.begin()) + 8; // after type, version, flags
        // Both numbers are stored highest byte first, the width and then the height: 60000 is
        // written as 0, 0, 0xEA, 0x60.
        for (int i = 0; i < 4; ++i) {
            file[p + i] = std::uint8_t(w >> (24 - 8 * i));
            file[p + 4 + i] = std::uint8_t(h >> (24 - 8 * i));
        }
    }
    return file;
}

TEST(Rejection, NewFormatHeadersClaimingTooMuchAreRefusedBeforeDecoding) {
    // On a machine with 1 GiB to spare: each claims more (or more than its codec allows).
    const cMemoryFigures figures(std::uint64_t{1} << 30);
    mTestImages::cTempDir dir;
    // VP8X: an animation on a canvas of 20000 x 20000, no frames.
    Bytes vp8x = Text(std::string("RIFF\x16\0\0\0WEBPVP8X\x0A\0\0\0\x02\0\0\0", 24));
    // The canvas sides are stored less one in three bytes, lowest first: 0x4E1F is 19999, which
    // stands for 20000.
    vp8x.insert(vp8x.end(), {0x1F, 0x4E, 0, 0x1F, 0x4E, 0});
    // A codestream of 2^30 x 2^30 with default metadata.
    const Bytes jxl = {0xFF, 0x0A, 0xFE, 0xFF, 0xFF, 0xFF, 0x3F};
    const struct {
        Bytes file;
        const char* name;
    } cases[] = {
        {vp8x, "a.webp"},
        {WithClaimedSize("avif-8bit-444.avif", 60000, 60000), "a.avif"},
        {WithClaimedSize("heic-8bit.heic", 60000, 60000), "a.heic"},
        // Found by fuzzing: 'ispe' says 64 x 64, the grid itself far more, and libheif made
        // a picture of the grid's size.
        {mTestImages::ReadAll(kDir + "heif-grid-larger-than-its-ispe.heic"), "grid.heic"},
        {jxl, "a.jxl"},
    };
    // Each file is refused twice, from memory and through LoadImageFile, since the two hand the
    // bytes to the reader in different ways.
    for (const auto& c : cases) {
        cPicture picture;
        cDecodeTarget target(picture);
        std::string error;
        EXPECT_EQ(mDecoders::Decode(mFileBytes::Sniff(c.file.data(), c.file.size()), c.file.data(),
                                    c.file.size(), target, error),
                  0)
            << c.name;
        // A refusal for another reason, such as damaged data, would mean that the claimed size was
        // not what stopped the read.
        EXPECT_TRUE(error.find("too large") != std::string::npos || error == "not enough memory")
            << c.name << ": " << error;
        EXPECT_TRUE(picture.Bits.empty());
        // The same read from the file in pieces.
        const std::string path = dir / c.name;
        mTestImages::WriteAll(path, c.file);
        cDIB dib;
        cDIBPal pal;
        cDIBDither dither;
        // The message from the read in memory would otherwise pass the check below.
        error.clear();
        EXPECT_EQ(mImageFile::LoadImageFile(path, dib, pal, dither, error), 0) << c.name;
        EXPECT_TRUE(error.find("too large") != std::string::npos ||
                    error.find("memory") != std::string::npos)
            << c.name << ": " << error;
    }
}

// The EXIF orientations by their definitions: where the stored pixel (x, y) of a w x h
// picture shows in the upright one.
std::pair<int, int> Shown(int orientation, int x, int y, int w, int h) {
    // Written out separately from mCells so that the test does not check the code against itself.
    // Orientations 5 to 8 swap the sides, so the result is h wide and w high. In a 5 x 3 picture
    // under orientation 6, the stored (0, 0) shows at (2, 0), the top right corner.
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {h - 1 - y, x};
    case 7:
        return {h - 1 - y, w - 1 - x};
    case 8:
        return {y, w - 1 - x};
    default:
        return {x, y};
    }
}

TEST(Cells, PlaceTurnsByEveryOrientation) {
    // Unequal sides, so that mixing up width and height cannot go unnoticed.
    const int w = 5, h = 3;
    Bytes src(std::size_t(w) * h * 4);
    // The 60 bytes count upwards, which makes the colour bytes all different and lets a misplaced
    // pixel be recognised. Each fourth byte is an alpha of 255.
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = std::uint8_t(i % 4 == 3 ? 255 : i);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const bool swap = mCells::SwapsSides(orientation);
        const int W = swap ? h : w, H = swap ? w : h;
        Bytes cells(src.size());
        // False is expected with every alpha at 255, even though the picture has an alpha channel.
        EXPECT_FALSE(mCells::PlaceBGRA(src.data(), w * 4, w, h, orientation, true, cells.data()));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto [X, Y] = Shown(orientation, x, y, w, h);
                const std::uint8_t* s = &src[(std::size_t(y) * w + x) * 4];
                // Rows in memory run from the bottom up, hence H - 1 - Y. For orientation 6 the
                // stored (0, 0) goes to (2, 0) in a picture 3 wide and 5 high: row 4, cell 4 * 3 +
                // 2 = 14, byte 56.
                const std::uint8_t* d = &cells[(std::size_t(H - 1 - Y) * W + X) * 4];
                // The colours keep their order and the fourth byte becomes 0, not the alpha that
                // was read.
                EXPECT_EQ(Bytes(d, d + 4), (Bytes{s[0], s[1], s[2], 0})) << x << "," << y;
            }
    }
}

TEST(Cells, DeepSamplesRoundToEightBitsAndAlphaComposesOntoBlack) {
    const struct {
        int bits;
        // Full scale is 2^bits - 1, for the alpha as for the colours. At 12 bits, 16 * 255 / 4095
        // = 0.996 rounds to 1, and at 16 bits, 128 * 255 / 65535 = 0.498 rounds to 0. Cutting off
        // the fraction would fail the first of these.
        std::uint16_t r, g, b, a;
        std::uint8_t R, G, B;
    } cases[] = {
        {10, 1023, 0, 512, 1023, 255, 0, 128}, // 512 * 255 / 1023 = 127.6
        {10, 2, 3, 1020, 1023, 0, 1, 254},     // 0.499, 0.748, 254.25
        {12, 4095, 2048, 16, 4095, 255, 128, 1},
        {16, 65535, 32768, 128, 65535, 255, 128, 0},
        {10, 1023, 1023, 1023, 512, 128, 128, 128}, // half transparent white: grey 128
        {10, 1023, 600, 0, 0, 0, 0, 0},             // fully transparent: black
    };
    for (const auto& c : cases) {
        const std::uint16_t px[4] = {c.r, c.g, c.b, c.a};
        // Filled with 9 so that a byte the helper leaves unwritten shows, above all the fourth,
        // which must become 0.
        std::uint8_t cell[4] = {9, 9, 9, 9};
        mCells::RowFromRGB16(px, 4, c.bits, 1, cell);
        // The samples go in as R, G, B and come out as B, G, R.
        EXPECT_EQ(Bytes(cell, cell + 4), (Bytes{c.B, c.G, c.R, 0}))
            << c.bits << " bits: " << c.r << "," << c.g << "," << c.b << "," << c.a;
    }
}

TEST(Writers, WebPRefusesWhatItCannotHoldAndKeepsTheOldFile) {
    mTestImages::cTempDir dir;
    const std::string path = dir / "wide.webp";
    mTestImages::WriteAll(path, Text("old"));
    cDIB wide;
    // One pixel wider than the 16383 a WebP side can have. A height of 1 keeps memory out of the
    // question.
    ASSERT_TRUE(wide.Create(16384, 1, 0));
    std::string error;
    EXPECT_FALSE(
        mGDIpEx::SaveDIBGDIp(wide, path, mGDIpEx::kWEBP, 90, 24, 6, nullptr, nullptr, 24, error));
    // The reason has to name the limit, so that the user learns what size would work.
    EXPECT_NE(error.find("16383"), std::string::npos) << error;
    EXPECT_EQ(mTestImages::ReadAll(path), Text("old"));
    // 101 is one past the top of the quality scale. A refusal here must leave the old file alone
    // just as the one above.
    for (int format : {mGDIpEx::kWEBP, mGDIpEx::kAVIF}) {
        EXPECT_FALSE(
            mGDIpEx::SaveDIBGDIp(wide, path, format, 101, 24, 6, nullptr, nullptr, 24, error));
        EXPECT_EQ(mTestImages::ReadAll(path), Text("old"));
    }
    // The directory must hold the old file and nothing else, so a refused save may not leave a
    // partly written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
}

TEST(Writers, QualityDecidesTheSizeAndOneHundredMakesWebPLossless) {
    mTestImages::cTempDir dir;
    cTestDocument doc;
    mTestImages::MakeTrueColour(doc, 96, 64, 5);
    std::string error;
    // The names below have no extension, so the format is chosen by this argument alone, and the
    // AVIF files overwrite the WebP ones of the same quality.
    for (int format : {mGDIpEx::kWEBP, mGDIpEx::kAVIF}) {
        std::vector<std::size_t> sizes;
        for (int quality : {10, 90}) {
            const std::string path = dir / std::to_string(quality);
            ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(doc.DIB, path, format, quality, 24, 6, nullptr,
                                             nullptr, 24, error))
                << error;
            sizes.push_back(mTestImages::ReadAll(path).size());
        }
        // Asks for more than double the size, a gap too wide to come about by chance: 1000 bytes
        // at quality 10 need at least 2001 at 90.
        EXPECT_LT(sizes[0] * 2, sizes[1]) << "format " << format;
    }
    const std::string lossless = dir / "q100.webp";
    ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(doc.DIB, lossless, mGDIpEx::kWEBP, 100, 24, 6, nullptr,
                                     nullptr, 24, error));
    // Bytes 0 to 11 are "RIFF", the size and "WEBP", so the first chunk's tag starts at 12. "VP8L"
    // is the tag of lossless data, where lossy data has "VP8 ".
    const Bytes file = mTestImages::ReadAll(lossless);
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 16), Text("VP8L"));
}

// Read from the open file in pieces (more than one piece of the largest size, for noise in
// lossless files), each picture is the one the whole file in memory decodes to, byte for byte;
// a file cut short fails with a reason and no picture.
TEST(ReadersInPieces, FromTheFileAsFromMemoryAndCutFilesFail) {
    using Reader = std::function<bool(const cByteSource&, cDecodeTarget&, std::string&)>;
    using MemoryReader = bool (*)(const std::uint8_t*, std::size_t, cDecodeTarget&, std::string&);
    mTestImages::cTempDir dir;
    // Noise hardly compresses, so its lossless files stay large enough to need several pieces. The
    // smooth picture goes through the lossy settings.
    cTestDocument noise, smooth;
    mTestImages::MakeTrueColour(noise, 900, 600, 3);
    mTestImages::MakeSmooth(smooth, 1201, 803);
    std::string error;
    // Returns the path so that the table below can write a file and name it in one expression.
    const auto webp = [&](const cDIB& dib, int quality, const std::string& name) {
        EXPECT_TRUE(mGDIpEx::SaveDIBGDIp(dib, dir / name, mGDIpEx::kWEBP, quality, 24, 6, nullptr,
                                         nullptr, 24, error))
            << error;
        return dir / name;
    };
    // A PNG of the picture made into NAME by a format's own tool ("TOOL in.png OUT").
    const auto byTool = [&](const cDIB& dib, const std::string& tool, const std::string& out,
                            const std::string& name) {
        EXPECT_TRUE(mGDIpEx::SaveDIBGDIp(dib, dir / (name + ".png"), mGDIpEx::kPNG, 90, 24, 6,
                                         nullptr, nullptr, 24, error))
            << error;
        // The paths stand in single quotes because they are passed through a shell. `out` goes
        // right before the output path: heif-enc needs "-o " there, while cjxl takes the path as a
        // plain argument.
        mTestFiles::Shell(tool + " '" + dir / (name + ".png") + "' " + out + "'" + dir / name +
                          "' 2>&1");
        return dir / name;
    };
    // Filling this table is what writes the files, so they all exist before the loop starts. Each
    // row pairs the two entry points of one reader, and they must belong to the same format.
    const struct {
        std::string Path;
        MemoryReader FromMemory;
        Reader FromFile;
    } kFiles[] = {
        {webp(noise.DIB, 100, "noise.webp"), mDecoders::WEBP, mDecoders::WEBPFrom},
        {webp(smooth.DIB, 80, "smooth.webp"), mDecoders::WEBP, mDecoders::WEBPFrom},
        {byTool(noise.DIB, "cjxl -d 0", "", "noise.jxl"), mDecoders::JXL, mDecoders::JXLFrom},
        {byTool(smooth.DIB, "cjxl -d 1", "", "smooth.jxl"), mDecoders::JXL, mDecoders::JXLFrom},
        {byTool(noise.DIB, "heif-enc -L", "-o ", "noise.heic"), mDecoders::HEIF,
         mDecoders::HEIFFrom},
        {byTool(smooth.DIB, "heif-enc -q 80", "-o ", "smooth.heic"), mDecoders::HEIF,
         mDecoders::HEIFFrom},
    };
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.Path);
        const Bytes whole = mTestImages::ReadAll(f.Path);
        // Guards the comparison against an empty or tiny file, from which a cut to three quarters
        // would prove little.
        ASSERT_GT(whole.size(), 1000u);
        cPicture reference;
        cDecodeTarget referenceTarget(reference);
        // Finish takes the reader's own result and gives the depth, or 0 for failure, so both have
        // to succeed here.
        ASSERT_NE(referenceTarget.Finish(
                      f.FromMemory(whole.data(), whole.size(), referenceTarget, error)),
                  0)
            << error;
        // The byte source is built on this object, which therefore has to stay open until the
        // reader is done.
        cInputFile input;
        ASSERT_TRUE(input.Open(f.Path, error)) << error;
        cPicture picture;
        cDecodeTarget target(picture);
        ASSERT_NE(target.Finish(f.FromFile(cByteSource(input), target, error)), 0) << error;
        EXPECT_EQ(picture.Bits, reference.Bits);

        // The cut file lies next to the whole one under a name of its own, so the whole file stays
        // untouched. Three quarters leave the headers in place, so the reader gets well into the
        // file before the data ends.
        const std::string cut = f.Path + ".cut";
        mTestImages::WriteAll(
            cut, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 3 / 4)));
        cInputFile cutInput;
        ASSERT_TRUE(cutInput.Open(cut, error)) << error;
        cPicture none;
        cDecodeTarget noneTarget(none);
        // `error` is shared by the whole test, and a text left from earlier would hide a failure
        // that gives no reason.
        error.clear();
        EXPECT_EQ(noneTarget.Finish(f.FromFile(cByteSource(cutInput), noneTarget, error)), 0);
        EXPECT_FALSE(error.empty());
        // Rows may already have been stored when the end of the data is met, and Finish must not
        // leave them in the picture.
        EXPECT_TRUE(none.Bits.empty());
    }
}

} // namespace
