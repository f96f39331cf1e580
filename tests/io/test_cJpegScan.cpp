// The JPEG scanner: the states its parallel index finds, cut into any number of chunks, are
// those of a walk of the data from its start, for every sampling, with restart markers and
// without, and on damaged data; files it doesn't read and data cut short are refused.
#include "io/cJpegScan.h"
#include "tests/io/mTestJpeg.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

using namespace mTestJpeg;

std::int64_t Mcus(const cJpegScan& scan) {
    return std::int64_t(scan.McuCols()) * scan.McuRows();
}

// The state at every MCU's start, walking from the first, as far as the data decodes, and the
// state after the last MCU when they all do.
std::vector<cJpegScan::cState> Walk(const cJpegScan& scan) {
    std::vector<cJpegScan::cState> states{cJpegScan::cState()};
    for (cJpegScan::cState s; s.Mcu < Mcus(scan) && scan.Mcu(s);) states.push_back(s);
    return states;
}

void ExpectSame(const cJpegScan::cState& a, const cJpegScan::cState& b, int components) {
    EXPECT_EQ(a.Mcu, b.Mcu);
    EXPECT_EQ(a.Bit, b.Bit) << "MCU " << a.Mcu;
    for (int c = 0; c < components; ++c) EXPECT_EQ(a.Dc[c], b.Dc[c]) << "MCU " << a.Mcu;
}

Bytes WithRestarts(int w, int h, int hSample, int vSample, int mcus) {
    std::mt19937 rng(3);
    Bytes rgb(std::size_t(w) * h * 3);
    for (auto& v : rgb) v = std::uint8_t(rng() & 0x3F) + 96;
    return Compress(rgb, w, h, 3, JCS_RGB, [&](jpeg_compress_struct& c) {
        c.comp_info[0].h_samp_factor = hSample;
        c.comp_info[0].v_samp_factor = vSample;
        c.restart_interval = unsigned(mcus);
    });
}

struct cCase {
    const char* name;
    Bytes file;
    bool restarts = false;
};

std::vector<cCase> Cases() {
    constexpr int w = 611, h = 397; // not a multiple of any MCU
    return {{"4:2:0", EncodeColour(w, h, 2, 2, JCS_YCbCr, 0)},
            {"4:2:2", EncodeColour(w, h, 2, 1, JCS_YCbCr, 0)},
            {"4:4:4", EncodeColour(w, h, 1, 1, JCS_YCbCr, 0)},
            {"4:4:0", EncodeColour(w, h, 1, 2, JCS_YCbCr, 0)},
            {"grey", EncodeColour(w, h, 1, 1, JCS_GRAYSCALE, 0)},
            {"4:2:0, a restart every 2 rows", EncodeColour(w, h, 2, 2, JCS_YCbCr, 2), true},
            {"4:4:4, a restart every 5 MCUs", WithRestarts(w, h, 1, 1, 5), true},
            {"4:2:0, a restart every 100 MCUs", WithRestarts(w, h, 2, 2, 100), true},
            {"grey, 9 x 5", EncodeColour(9, 5, 1, 1, JCS_GRAYSCALE, 0)},
            {"4:2:0, 1 x 1", EncodeColour(1, 1, 2, 2, JCS_YCbCr, 0)}};
}

TEST(cJpegScan, TheIndexFoundInChunksIsTheWalkFromTheStart) {
    for (const cCase& c : Cases()) {
        cJpegScan scan;
        std::string error;
        ASSERT_TRUE(scan.Open(cByteSource(c.file.data(), c.file.size()), error))
            << c.name << ": " << error;
        const std::vector<cJpegScan::cState> walk = Walk(scan);
        const int n = int(scan.ScanComponents().size());
        ASSERT_EQ(std::int64_t(walk.size()), Mcus(scan) + 1) << c.name;
        // Whole and half the picture; one chunk, a few, and more chunks than the data has blocks
        // near the top, so that chunks start at every kind of place.
        for (int upTo : {scan.McuRows(), scan.McuRows() / 2})
            for (int chunks : {1, 7, 64, 301}) {
                SCOPED_TRACE(std::string(c.name) + ", rows to " + std::to_string(upTo) + ", " +
                             std::to_string(chunks) + " chunks");
                cJpegScan indexed;
                ASSERT_TRUE(indexed.Open(cByteSource(c.file.data(), c.file.size()), error));
                ASSERT_TRUE(indexed.Index(upTo, chunks));
                for (const cJpegScan::cState& s : indexed.Indexed())
                    ExpectSame(s, walk[std::size_t(s.Mcu)], n);
                // An index that reaches the rows wanted (with restart markers, short intervals
                // need none; chunks shorter than the index's step may leave it sparse).
                if (!c.restarts && chunks < 10 && upTo * scan.McuCols() > 16) {
                    ASSERT_FALSE(indexed.Indexed().empty());
                    EXPECT_GE(indexed.Indexed().back().Mcu + 40,
                              std::int64_t(upTo) * scan.McuCols());
                }
                for (int row = 0; row < scan.McuRows(); ++row) {
                    cJpegScan::cState s;
                    ASSERT_TRUE(indexed.RowStart(row, s)) << "row " << row;
                    ExpectSame(s, walk[std::size_t(row) * scan.McuCols()], n);
                }
                // Indexed on to the end from there, as from the start.
                ASSERT_TRUE(indexed.Index(scan.McuRows(), chunks));
                for (const cJpegScan::cState& s : indexed.Indexed())
                    ExpectSame(s, walk[std::size_t(s.Mcu)], n);
                const auto& states = indexed.Indexed();
                EXPECT_EQ(
                    std::adjacent_find(states.begin(), states.end(),
                                       [](const auto& a, const auto& b) { return a.Mcu >= b.Mcu; }),
                    states.end())
                    << "states in order, once each";
            }
    }
}

// The walk of a whole MCU: the AC codes of each block lie between its DC code and the next
// block, and the last block ends where the next MCU starts.
TEST(cJpegScan, BlocksTileTheData) {
    const Bytes file = EncodeColour(64, 48, 2, 2, JCS_YCbCr, 0);
    cJpegScan scan;
    std::string error;
    ASSERT_TRUE(scan.Open(cByteSource(file.data(), file.size()), error)) << error;
    ASSERT_EQ(scan.BlocksPerMcu(), 6);
    cJpegScan::cState s;
    for (std::int64_t m = 0; m < Mcus(scan); ++m) {
        cJpegScan::cBlock blocks[cJpegScan::kMaxBlocks];
        const std::uint64_t start = s.Bit;
        ASSERT_TRUE(scan.Mcu(s, blocks));
        EXPECT_GT(blocks[0].AcBegin, start);
        for (int b = 1; b < 6; ++b) EXPECT_GT(blocks[b].AcBegin, blocks[b - 1].AcEnd);
        EXPECT_EQ(blocks[5].AcEnd, s.Bit);
    }
}

// An empty segment (a comment of no bytes) is passed over like any other.
TEST(cJpegScan, AnEmptySegmentIsPassedOver) {
    const Bytes plain = EncodeColour(64, 48, 2, 2, JCS_YCbCr, 0);
    Bytes file = plain;
    file.insert(file.begin() + 2, {0xFF, 0xFE, 0x00, 0x02});
    cJpegScan a, b;
    std::string error;
    ASSERT_TRUE(a.Open(cByteSource(plain.data(), plain.size()), error)) << error;
    ASSERT_TRUE(b.Open(cByteSource(file.data(), file.size()), error)) << error;
    const std::vector<cJpegScan::cState> walkA = Walk(a), walkB = Walk(b);
    ASSERT_EQ(walkB.size(), walkA.size());
    ExpectSame(walkB.back(), walkA.back(), 3);
}

// A file whose first Huffman table has three codes of one bit, its values the same (taken from
// its longest codes): no decoder takes it, and nothing is written for the codes that can't be.
Bytes TooManyShortCodes() {
    Bytes file = EncodeColour(40, 24, 2, 2, JCS_YCbCr, 0);
    for (std::size_t i = 0; i + 21 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC4) {
            std::uint8_t* counts = file.data() + i + 5;
            *std::max_element(counts + 1, counts + 16) -= 3;
            counts[0] += 3;
            break;
        }
    return file;
}

TEST(cJpegScan, FilesOfOtherKindsAreRefused) {
    constexpr int w = 40, h = 24;
    Bytes rgb(std::size_t(w) * h * 3, 128);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"progressive", EncodeColour(w, h, 2, 2, JCS_YCbCr, 0, true)},
        {"arithmetic",
         Compress(rgb, w, h, 3, JCS_RGB, [](jpeg_compress_struct& c) { c.arith_code = TRUE; })},
        {"CMYK", Compress(Bytes(std::size_t(w) * h * 4, 7), w, h, 4, JCS_CMYK,
                          [](jpeg_compress_struct&) {})},
        {"not a JPEG", Bytes{'B', 'M', 0, 0}},
        {"markers cut", Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00}},
        {"a Huffman table with more short codes than there are", TooManyShortCodes()},
    };
    for (const auto& c : cases) {
        cJpegScan scan;
        std::string error;
        EXPECT_FALSE(scan.Open(cByteSource(c.file.data(), c.file.size()), error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Data cut short, garbage in it, a frame far larger than its data: refused or failed, never
// read outside (the sanitizer build watches), and wherever the index finds states they are the
// walk's, whose decoding they must repeat exactly, garbage or not.
TEST(cJpegScan, DamagedDataFailsOrDecodesAsTheWalkDoes) {
    const Bytes good = EncodeColour(301, 203, 2, 2, JCS_YCbCr, 0);
    const std::size_t sos = [&] {
        for (std::size_t i = 0; i + 1 < good.size(); ++i)
            if (good[i] == 0xFF && good[i + 1] == 0xDA) return i;
        return std::size_t(0);
    }();
    ASSERT_GT(sos, 0u);
    std::vector<std::pair<std::string, Bytes>> files;
    for (std::size_t keep : {sos + 20, (sos + good.size()) / 2, good.size() - 3}) {
        Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(keep));
        files.push_back({"cut at " + std::to_string(keep), cut});
        cut.insert(cut.end(), {0xFF, 0xD9});
        files.push_back({"cut at " + std::to_string(keep) + ", then an end", cut});
    }
    std::mt19937 rng(9);
    for (int k = 0; k < 12; ++k) {
        Bytes bad = good;
        const std::size_t at = sos + 20 + rng() % (good.size() - sos - 40);
        for (std::size_t i = at; i < std::min(bad.size() - 2, at + 1 + rng() % 400); ++i)
            bad[i] = std::uint8_t(rng());
        files.push_back({"garbage at " + std::to_string(at), bad});
    }
    Bytes ones = good;
    std::fill(ones.begin() + std::ptrdiff_t(sos) + 20, ones.end() - 2, std::uint8_t(0xFF));
    files.push_back({"0xFF to the end", ones});
    Bytes huge = good; // 65535 x 65535 on the same data
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;
            break;
        }
    files.push_back({"65535 x 65535", huge});
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        cJpegScan scan;
        std::string error;
        if (!scan.Open(cByteSource(file.data(), file.size()), error)) continue;
        const std::vector<cJpegScan::cState> walk = Walk(scan);
        const bool whole = std::int64_t(walk.size()) == Mcus(scan) + 1;
        EXPECT_EQ(scan.Index(scan.McuRows(), 16), whole);
        for (const cJpegScan::cState& s : scan.Indexed()) {
            ASSERT_LT(std::size_t(s.Mcu), walk.size());
            ExpectSame(s, walk[std::size_t(s.Mcu)], 3);
        }
    }
}

// A picture whose top half is noise and whose bottom half is flat, so that the top's rows take
// most of the data.
Bytes NoisyTop(int w, int h) {
    std::mt19937 rng(17);
    Bytes rgb(std::size_t(w) * h * 3, 128);
    for (std::size_t i = 0; i < rgb.size() / 2; ++i) rgb[i] = std::uint8_t(rng());
    return Compress(rgb, w, h, 3, JCS_RGB,
                    [](jpeg_compress_struct& c) { jpeg_set_quality(&c, 95, TRUE); });
}

// Read to about where the rows wanted end, the scan walks as far as it read and no further;
// read whole, it walks to the end, and indexes rows whose data is denser than the rest.
TEST(cJpegScan, DataReadInPartIsWalkedAsFarAsItGoes) {
    const Bytes file = NoisyTop(1000, 800);
    cJpegScan whole, part;
    std::string error;
    ASSERT_TRUE(whole.Open(cByteSource(file.data(), file.size()), error)) << error;
    ASSERT_TRUE(part.Open(cByteSource(file.data(), file.size()), error, 100)) << error;
    EXPECT_TRUE(whole.Whole());
    EXPECT_FALSE(part.Whole());
    const std::vector<cJpegScan::cState> walk = Walk(whole);
    ASSERT_EQ(std::int64_t(walk.size()), Mcus(whole) + 1);
    cJpegScan::cState s;
    ASSERT_TRUE(part.RowStart(100 / part.McuHeight(), s));
    ExpectSame(s, walk[std::size_t(100 / part.McuHeight()) * part.McuCols()], 3);
    EXPECT_FALSE(part.RowStart(part.McuRows() - 1, s));
    EXPECT_FALSE(part.Index(part.McuRows(), 8));
    ASSERT_TRUE(whole.RowStart(whole.McuRows() - 1, s));
    // Guessed from the rows' share, the data of the noisy rows is found in several rounds.
    const int rows = whole.McuRows() * 2 / 5;
    ASSERT_TRUE(whole.Index(rows, 8));
    ASSERT_FALSE(whole.Indexed().empty());
    EXPECT_GE(whole.Indexed().back().Mcu + 40, std::int64_t(rows) * whole.McuCols());
    for (const cJpegScan::cState& state : whole.Indexed())
        ExpectSame(state, walk[std::size_t(state.Mcu)], 3);
}

// Read from the file, the data is unstuffed where it was read: the same states as from the
// bytes in memory, whole or read in part, across many pieces of the read and with restart
// markers (noise at full quality stuffs a byte in every few hundred).
TEST(cJpegScan, DataReadFromTheFileIsTheDataInMemory) {
    constexpr int w = 1500, h = 1000;
    std::mt19937 rng(11);
    Bytes rgb(std::size_t(w) * h * 3);
    for (auto& v : rgb) v = std::uint8_t(rng());
    mTestFiles::cTempDir dir;
    for (int restart : {0, 7}) {
        SCOPED_TRACE(restart);
        const Bytes file = Compress(rgb, w, h, 3, JCS_RGB, [&](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, 100, TRUE);
            c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
            c.restart_interval = unsigned(restart);
        });
        ASSERT_GT(file.size(), std::size_t{3} << 20); // a few pieces of the read
        const std::string path = dir / "noise.jpg";
        mTestFiles::WriteAll(path, file);
        cInputFile input;
        std::string error;
        ASSERT_TRUE(input.Open(path, error)) << error;
        for (int upTo : {h / 16 / 2, INT32_MAX}) {
            cJpegScan inMemory, fromFile;
            ASSERT_TRUE(inMemory.Open(cByteSource(file.data(), file.size()), error, upTo));
            ASSERT_TRUE(fromFile.Open(cByteSource(input), error, upTo)) << error;
            const std::vector<cJpegScan::cState> want = Walk(inMemory), got = Walk(fromFile);
            ASSERT_EQ(got.size(), want.size());
            EXPECT_GT(want.size(), std::size_t(w / 8));
            for (std::size_t i = 0; i < want.size(); i += 97) ExpectSame(got[i], want[i], 3);
            ExpectSame(got.back(), want.back(), 3);
        }
    }
}

} // namespace
