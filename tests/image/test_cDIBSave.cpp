/*
 * Saves pictures as BMP files and checks the bytes, the file modes and what is left in the folder,
 * both when the save works and when it fails. Each test gets a fresh fixture with an empty
 * picture, palette and index buffer and a folder of its own. It fills the picture, and for depths
 * up to 8 bits the palette and indices too, then saves and reads the file back. The chunk tests
 * build on the same fixture with pictures of several hundred kilobytes and more, written by
 * different numbers of threads and against a file size limit.
 */
#include "image/cDIBSave.h"

#include "tests/mThreadCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty result and no error, so callers have to check the
// size or the contents.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Little-endian. The top byte is widened before its shift because it would otherwise be promoted
// to int, where 0x80 or more shifted by 24 does not fit.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

class SaveBMP : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name make up the folder's name, so tests run at the same
        // time in several processes don't touch each other's files.
        dir = fs::temp_directory_path() /
              ("pixmoor-save-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Palette p[i] = (i, 2i, 3i) in B, G, R and indices from f(x, y) for a w x h image.
    void MakePaletteDocument(int w, int h, int bpp, int (*f)(int, int)) {
        // The cells stay black, so the colours and indices found in the file must have come from
        // pal and ids.
        ASSERT_TRUE(dib.Create(w, h, 0));
        // With 256 entries 2i and 3i pass 255 and are cut to a byte: for i = 100, 3i = 300 is
        // stored as 44.
        std::uint8_t* e = pal.InitializePalette(1 << bpp);
        for (int i = 0; i < (1 << bpp); ++i)
            e[4 * i] = std::uint8_t(i), e[4 * i + 1] = std::uint8_t(2 * i),
                  e[4 * i + 2] = std::uint8_t(3 * i);
        ids.InitializePalID(w, h, bpp);
        // Here y counts rows in memory order, so y = 0 is the bottom row and the first in the
        // file.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ids.SetIndex(x, y, f(x, y));
    }
    std::vector<std::uint8_t> Save(int bpp) {
        std::string error;
        EXPECT_TRUE(cDIBSave().Save_BMP((dir / "a.bmp").string(), dib, pal, ids, bpp, error))
            << error;
        return ReadAll(dir / "a.bmp");
    }
    fs::path dir;
    cDIB dib;
    cDIBPal pal;
    cDIBDither ids;
};

TEST_F(SaveBMP, TwoByTwoAt24BitsIs70BytesWithZeroPadding) {
    ASSERT_TRUE(dib.Create(2, 2, 0));
    dib.Row(0)[0] = 0x112233, dib.Row(0)[1] = 0x445566;
    dib.Row(1)[0] = 0x778899, dib.Row(1)[1] = 0xAABBCC;
    const std::vector<std::uint8_t> f = Save(24);
    // A row takes 2 * 3 = 6 bytes, padded to 8; 54 bytes of headers and two such rows make 70.
    ASSERT_EQ(f.size(), 70u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(U32(f, 2), 70u);
    EXPECT_EQ(U32(f, 10), 54u);
    EXPECT_EQ(U32(f, 14), 40u);
    EXPECT_EQ(U32(f, 18), 2u);
    EXPECT_EQ(U32(f, 22), 2u);
    EXPECT_EQ(f[26] | f[27] << 8, 1);
    EXPECT_EQ(f[28] | f[29] << 8, 24);
    for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(U32(f, at), 0u) << at;
    // Row(0) goes out first, each cell as blue, green, red, and two zero bytes fill the row up.
    const std::vector<std::uint8_t> rows = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0,
                                            0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 54, f.end()), rows);
}

TEST_F(SaveBMP, TenByOneAt1BitIs66Bytes) {
    MakePaletteDocument(10, 1, 1, [](int x, int) { return x == 0 || x == 9 ? 1 : 0; });
    const std::vector<std::uint8_t> f = Save(1);
    // 54 bytes of headers, two palette entries of 4 bytes, and one row of 2 bytes padded to 4.
    ASSERT_EQ(f.size(), 66u);
    EXPECT_EQ(U32(f, 2), 66u);
    EXPECT_EQ(U32(f, 10), 62u);
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 54, f.begin() + 62),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 2, 3, 0}));
    // Pixel 0 in the top bit; pixel 9 in bit 6 of the second byte; the other 22 bits are 0.
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 62, f.end()),
              (std::vector<std::uint8_t>{0x80, 0x40, 0, 0}));
}

TEST_F(SaveBMP, ThreeByThreeAt4BitsIs130Bytes) {
    MakePaletteDocument(3, 3, 4, [](int x, int y) { return 1 + x + 3 * y; });
    const std::vector<std::uint8_t> f = Save(4);
    ASSERT_EQ(f.size(), 130u);
    EXPECT_EQ(U32(f, 2), 130u);
    EXPECT_EQ(U32(f, 10), 118u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(U32(f, 54 + 4 * i), std::uint32_t(i | 2 * i << 8 | 3 * i << 16));
    // Memory row y: pixels 1+3y, 2+3y, 3+3y; the third in the high four bits of byte 2.
    for (int y = 0; y < 3; ++y) {
        const std::size_t at = 118 + 4 * std::size_t(y);
        EXPECT_EQ(f[at], (1 + 3 * y) << 4 | (2 + 3 * y));
        EXPECT_EQ(f[at + 1], (3 + 3 * y) << 4);
        EXPECT_EQ(f[at + 2], 0);
        EXPECT_EQ(f[at + 3], 0);
    }
}

TEST_F(SaveBMP, EightBitsWritesTheIndexBufferAndThe256EntryTable) {
    MakePaletteDocument(5, 2, 8, [](int x, int y) { return 250 + x - y; });
    const std::vector<std::uint8_t> f = Save(8);
    ASSERT_EQ(f.size(), 54u + 1024 + 8 * 2);
    EXPECT_EQ(U32(f, 10), 54u + 1024);
    // ids pads its rows to a multiple of four just as the file does, 5 bytes to 8, so the two
    // match byte for byte, padding included.
    EXPECT_EQ(std::vector<std::uint8_t>(f.begin() + 54 + 1024, f.end()), ids.PalID());
}

TEST_F(SaveBMP, SavingOverALongerFileLeavesNothingOfIt) {
    std::ofstream(dir / "a.bmp", std::ios::binary) << std::string(5000, 'x');
    ASSERT_TRUE(dib.Create(2, 2, 0));
    EXPECT_EQ(Save(24).size(), 70u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveBMP, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    ASSERT_TRUE(dib.Create(2, 2, 0));
    std::string error;
    EXPECT_FALSE(
        cDIBSave().Save_BMP((dir / "missing" / "a.bmp").string(), dib, pal, ids, 24, error));
    EXPECT_FALSE(error.empty());

    // Indices that don't describe the image: refused, the old file untouched.
    std::ofstream(dir / "a.bmp", std::ios::binary) << "old";
    // Indices for 3 x 2 against a picture of 2 x 2. The palette gets its full 256 entries, so that
    // the size of the indices is what the save has to object to.
    ids.InitializePalID(3, 2, 8);
    pal.InitializePalette(256);
    error.clear();
    EXPECT_FALSE(cDIBSave().Save_BMP((dir / "a.bmp").string(), dib, pal, ids, 8, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(dir / "a.bmp"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveBMP, ANewFileGetsTheUsualModeAndAnOldOneKeepsItsOwn) {
    ASSERT_TRUE(dib.Create(2, 2, 0));
    // The mask can only be read by setting it, so it is set and put straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    Save(24);
    struct stat st;
    ASSERT_EQ(::stat((dir / "a.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);
    ::chmod((dir / "a.bmp").c_str(), 0600);
    Save(24);
    ASSERT_EQ(::stat((dir / "a.bmp").c_str(), &st), 0);
    // Replacing the file carries its old mode over: 0600, not the mode a new file would get.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SaveBMP, ASymbolicLinkStaysAndTheFileItNamesIsReplaced) {
    ASSERT_TRUE(dib.Create(2, 2, 0));
    std::ofstream(dir / "real.bmp", std::ios::binary) << "old";
    // The target is relative, so it is looked up in the link's own folder and not in the working
    // directory.
    fs::create_symlink("real.bmp", dir / "a.bmp");
    EXPECT_EQ(Save(24).size(), 70u);
    EXPECT_TRUE(fs::is_symlink(dir / "a.bmp"));
    EXPECT_EQ(fs::file_size(dir / "real.bmp"), 70u);
}

TEST_F(SaveBMP, AFolderAsTargetIsRefused) {
    ASSERT_TRUE(dib.Create(2, 2, 0));
    fs::create_directory(dir / "a.bmp");
    std::string error;
    EXPECT_FALSE(cDIBSave().Save_BMP((dir / "a.bmp").string(), dib, pal, ids, 24, error));
    EXPECT_TRUE(fs::is_directory(dir / "a.bmp"));
}

TEST_F(SaveBMP, ANameAtTheLengthLimitCanBeSaved) {
    ASSERT_TRUE(dib.Create(2, 2, 0));
    // This is the usual limit for one name on Linux file systems, so a temporary name formed by
    // adding to it would be refused.
    const std::string name = std::string(251, 'n') + ".bmp"; // 255 characters
    std::string error;
    EXPECT_TRUE(cDIBSave().Save_BMP((dir / name).string(), dib, pal, ids, 24, error)) << error;
    EXPECT_EQ(fs::file_size(dir / name), 70u);
}

TEST_F(SaveBMP, NoImageWritesNothing) {
    std::string error;
    // Saving an empty picture counts as success, though no file is created.
    EXPECT_TRUE(cDIBSave().Save_BMP((dir / "a.bmp").string(), dib, pal, ids, 24, error));
    EXPECT_FALSE(fs::exists(dir / "a.bmp"));
}

} // namespace

TEST_F(SaveBMP, TwentyFourBitRowsOfEveryWidthAroundTheFourPixelGroups) {
    // Widths around the groups of four cells the packer works in; reserved bytes set, which
    // must not reach the file.
    for (int w = 1; w <= 21; ++w) {
        ASSERT_TRUE(dib.Create(w, 3, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x)
                dib.Row(y)[x] = 0xA5000000u | (std::uint32_t(x * 7 + y) * 0x010203u & 0xFFFFFF);
        const std::vector<std::uint8_t> b = Save(24);
        // Three bytes a cell, rounded up to a multiple of four, which leaves w % 4 bytes of
        // padding: w = 5 takes 15 bytes, padded to 16.
        const std::size_t stride = (std::size_t(w) * 3 + 3) / 4 * 4;
        ASSERT_EQ(b.size(), 54 + stride * 3) << w;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t c = dib.Row(y)[x];
                const std::size_t at = 54 + stride * y + 3 * x;
                ASSERT_EQ(b[at], c & 0xFF) << w << "," << x;
                ASSERT_EQ(b[at + 1], (c >> 8) & 0xFF) << w << "," << x;
                ASSERT_EQ(b[at + 2], (c >> 16) & 0xFF) << w << "," << x;
            }
            for (std::size_t pad = 3 * w; pad < stride; ++pad)
                ASSERT_EQ(b[54 + stride * y + pad], 0) << w;
        }
    }
}

// Pictures of many chunks, the last one short, which go out from the chunks as they are
// converted, by one thread or several: 1027 x 3001 has chunk ends inside cells at either byte
// and in the padding; rows of 90001 cells are longer than a chunk.
class SaveBMPChunks : public SaveBMP {
  protected:
    void Make(int w, int h) {
        // At 1027 x 3001 both x and y stay below 4096, so y << 12 ^ x is different for every cell
        // and a chunk written in the wrong place can't pass for the right one.
        ASSERT_TRUE(dib.Create(w, h, 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dib.Row(y)[x] = 0xA5000000u | (std::uint32_t(y) << 12 ^ std::uint32_t(x));
    }
    // The file's rows, byte for byte, from the cells, after a header of zeros.
    std::vector<std::uint8_t> Expected() const {
        // 1027 cells take 3081 bytes, padded to 3084. The layout is worked out cell by cell, apart
        // from the code under test, and the buffer starts as zeros, so the padding needs no step
        // of its own.
        const std::size_t w = std::size_t(dib.Width()), stride = (w * 3 + 3) / 4 * 4;
        std::vector<std::uint8_t> b(54 + stride * std::size_t(dib.Height()), 0);
        for (int y = 0; y < dib.Height(); ++y)
            for (std::size_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    b[54 + stride * std::size_t(y) + 3 * x + c] =
                        std::uint8_t(dib.Row(y)[x] >> (8 * c));
        return b;
    }
};

TEST_F(SaveBMPChunks, RowsGoOutInOrderOnAnyNumberOfThreads) {
    for (const auto& [w, h] : {std::pair{1027, 3001}, std::pair{90001, 5}}) {
        Make(w, h);
        std::vector<std::uint8_t> expected = Expected();
        for (int threads : {1, 2, 5}) {
            ThreadCountScope scope(threads);
            std::vector<std::uint8_t> b = Save(24);
            ASSERT_EQ(b.size(), expected.size()) << w;
            std::copy_n(b.begin(), 54, expected.begin()); // the header is tested on its own
            EXPECT_TRUE(b == expected) << w << " x " << h << ", " << threads << " threads";
        }
    }
}

TEST_F(SaveBMPChunks, AWriteFailingPartWayIsReportedAndLeavesNoPartOfTheFile) {
    // A full disk after the first few chunks (EFBIG, its signal ignored), by one thread or
    // several: the save fails with the reason and returns, an old file stays as it was and a
    // private one is removed.
    Make(1027, 3001);
    std::ofstream(dir / "a.bmp", std::ios::binary) << "old";
    // The old limit is kept so that it can be put back after each save. The file would be 54 +
    // 3084 * 3001 bytes, about 9 MB, and so runs into the 1 MiB limit well before its end.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default SIGXFSZ ends the process, so it has to be ignored before the limit is set; the
    // write then fails with EFBIG instead.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit goes down, since an ordinary process could not raise a lowered hard
    // limit again.
    const rlimit small{rlim_t{1} << 20, limit.rlim_max};
    for (int threads : {1, 3})
        for (cDIBSave::Creation how : {cDIBSave::Creation::Replace, cDIBSave::Creation::Private}) {
            ThreadCountScope scope(threads);
            const fs::path name = dir / (how == cDIBSave::Creation::Private ? "b.bmp" : "a.bmp");
            std::string error;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            const bool saved = cDIBSave().Save_BMP(name.string(), dib, pal, ids, 24, error, how);
            // Lifted before the checks, so that the limit covers the save and nothing else.
            setrlimit(RLIMIT_FSIZE, &limit);
            EXPECT_FALSE(saved) << threads;
            EXPECT_NE(error.find("write failed"), std::string::npos) << error;
            EXPECT_EQ(ReadAll(dir / "a.bmp"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
            EXPECT_FALSE(fs::exists(dir / "b.bmp"));
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        }
    std::signal(SIGXFSZ, handler);
}

TEST_F(SaveBMP, APrivateFileIsMadeAfreshNotThroughALink) {
    ASSERT_TRUE(dib.Create(2, 2, 0x00112233));
    // The link stands where the private file is to go; writing through it would overwrite victim.
    const fs::path victim = dir / "victim", name = dir / "snap.dat";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, name);
    std::string error;
    ASSERT_TRUE(
        cDIBSave().Save_BMP(name.string(), dib, pal, ids, 24, error, cDIBSave::Creation::Private))
        << error;
    EXPECT_EQ(ReadAll(victim).size(), 4u);
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(ReadAll(name).size(), 70u);
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    // A private file is for its owner alone, whereas Replace gives a new file 0644 less the umask.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A name that can't be made afresh (a folder stands there) fails and leaves nothing.
    fs::remove(name);
    fs::create_directory(name);
    EXPECT_FALSE(
        cDIBSave().Save_BMP(name.string(), dib, pal, ids, 24, error, cDIBSave::Creation::Private));
    EXPECT_TRUE(fs::is_directory(name));
}
