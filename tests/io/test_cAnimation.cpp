// Animations made by the formats' own tools (gifsicle, img2webp, avifenc, cjxl) from frames written
// here, read back frame by frame: the frames' pixels, their delays (under 20 ms taken as
// 100), the loop count, rewinding, and what is not an animation.
#include "io/cAnimation.h"

#include "app/cDocument.h"
#include "app/mDocumentFile.h"
#include "tests/mBytesRead.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr int kW = 13, kH = 9;

// Frame k: a few colours in a pattern of its own; frames 0 and 1 differ only in a corner, so
// an optimising encoder stores frame 1 as a part of the canvas with transparency.
std::uint32_t Cell(int k, int x, int y) {
    static const std::uint32_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x404040};
    if (k == 1 && (x > 8 || y > 5)) return colours[(x + y * 3 + 1) % 5];
    if (k == 1) k = 0;
    return colours[(x * (k + 1) + y * 2 + k) % 5];
}

void Frame(cDIB& dib, int k) {
    ASSERT_TRUE(dib.Create(kW, kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) dib.Row(kH - 1 - y)[x] = Cell(k, x, y);
}

// The three frames written as Extension files in Dir.
std::vector<std::string> WriteFrames(const mTestFiles::cTempDir& Dir, const char* Extension) {
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        cDocument doc;
        Frame(doc.DIB, k);
        doc.DIBbpp = 24;
        names.push_back(Dir / (std::string(1, char('a' + k)) + Extension));
        std::string error;
        EXPECT_TRUE(mDocumentFile::Save(doc, names.back(), 100, error)) << error;
    }
    return names;
}

void Shell(const std::string& Command) {
    ASSERT_EQ(std::system((Command + " > /dev/null 2>&1").c_str()), 0) << Command;
}

// Reads every frame, checks its pixels (exactly, or within Tolerance for a lossy codec) and
// returns the delays.
std::vector<int> ReadAll(cAnimation& a, int Tolerance) {
    std::vector<int> delays;
    cDIB frame, want;
    int ms = 0;
    std::string error;
    for (int k = 0; a.Next(frame, ms, error); ++k) {
        EXPECT_LT(k, 3);
        Frame(want, k % 3);
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int c = 0; c < 24; c += 8)
                    worst = std::max(worst, std::abs(int((frame.Row(y)[x] >> c) & 0xFF) -
                                                     int((want.Row(y)[x] >> c) & 0xFF)));
        EXPECT_LE(worst, Tolerance) << "frame " << k;
        delays.push_back(ms);
    }
    EXPECT_EQ(error, "");
    return delays;
}

struct cMaker {
    const char* Frames; // the frames' file type
    const char* Animation;
    std::string (*Command)(const std::vector<std::string>& f, const std::string& out);
    int Loops, Tolerance;
};

// Each format's own tool, making an animation of three frames shown 50, 10 and 300 ms.
const cMaker kMakers[] = {
    {".gif", "anim.gif",
     [](const std::vector<std::string>& f, const std::string& out) {
         return "gifsicle -O2 --loopcount=3 -d5 '" + f[0] + "' -d1 '" + f[1] + "' -d30 '" + f[2] +
                "' -o '" + out + "'";
     },
     3, 0},
    {".png", "anim.webp",
     [](const std::vector<std::string>& f, const std::string& out) {
         return "img2webp -lossless -loop 2 -d 50 '" + f[0] + "' -d 10 '" + f[1] + "' -d 300 '" +
                f[2] + "' -o '" + out + "'";
     },
     2, 0},
    {".png", "anim.avif",
     [](const std::vector<std::string>& f, const std::string& out) {
         return "avifenc -l --timescale 100 --duration 5 '" + f[0] + "' --duration 1 '" + f[1] +
                "' --duration 30 '" + f[2] + "' '" + out + "'";
     },
     0, 2},
    {".gif", "anim.jxl",
     [](const std::vector<std::string>& f, const std::string& out) {
         return "gifsicle -O2 --loopcount=3 -d5 '" + f[0] + "' -d1 '" + f[1] + "' -d30 '" + f[2] +
                "' -o '" + out + ".gif' && cjxl -d 0 '" + out + ".gif' '" + out + "'";
     },
     0, 0}, // cjxl keeps the GIF's delays but not its loop count
};

// Three frames of random pixels, files larger than any other this process reads meanwhile.
std::vector<std::string> WriteNoiseFrames(const mTestFiles::cTempDir& Dir, const char* Extension) {
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
        cDocument doc;
        mTestFiles::RandomTrueColour(doc.DIB, 96, 64, std::uint32_t(k + 1));
        doc.DIBbpp = 24;
        names.push_back(Dir / ("noise" + std::to_string(k) + Extension));
        std::string error;
        EXPECT_TRUE(mDocumentFile::Save(doc, names.back(), 100, error)) << error;
    }
    return names;
}

} // namespace

// Each format's own tool, given frames shown 50, 10 and 300 ms: the frames come back as
// written (within a lossy codec's tolerance), the 10 ms taken as 100, with the loop count, and
// again after a rewind.
TEST(cAnimation, FramesDelaysAndLoopsOfEachFormat) {
    for (const cMaker& m : kMakers) {
        SCOPED_TRACE(m.Animation);
        mTestFiles::cTempDir dir;
        const std::string anim = dir / m.Animation;
        Shell(m.Command(WriteFrames(dir, m.Frames), anim));
        cAnimation a;
        std::string error;
        ASSERT_TRUE(a.Open(anim, error)) << error;
        EXPECT_EQ(a.Width(), kW);
        EXPECT_EQ(a.Height(), kH);
        EXPECT_EQ(a.FrameCount(), 3);
        EXPECT_EQ(a.LoopCount(), m.Loops);
        EXPECT_EQ(ReadAll(a, m.Tolerance), (std::vector<int>{50, 100, 300}));
        ASSERT_TRUE(a.Rewind(error)) << error;
        EXPECT_EQ(ReadAll(a, m.Tolerance), (std::vector<int>{50, 100, 300}));
    }
}

// A GIF without a loop count plays for ever.
TEST(cAnimation, GifWithoutALoopCountPlaysForEver) {
    mTestFiles::cTempDir dir;
    const std::vector<std::string> f = WriteFrames(dir, ".gif");
    const std::string anim = dir / "anim.gif";
    Shell("gifsicle --no-loopcount '" + f[0] + "' '" + f[1] + "' -o '" + anim + "'");
    cAnimation a;
    std::string error;
    ASSERT_TRUE(a.Open(anim, error)) << error;
    EXPECT_EQ(a.FrameCount(), 2);
    EXPECT_EQ(a.LoopCount(), 0);
}

// A still picture is no animation, nor is a file that is not a picture; a truncated animation
// gives the frames before the cut and ends there.
TEST(cAnimation, StillsAndDamage) {
    mTestFiles::cTempDir dir;
    const std::vector<std::string> f = WriteFrames(dir, ".gif");
    cAnimation a;
    std::string error;
    EXPECT_FALSE(a.Open(f[0], error));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(a.Open(dir / "missing.gif", error));
    std::ofstream(dir / "text.gif") << "GIF89a not really";
    EXPECT_FALSE(a.Open(dir / "text.gif", error));

    const std::string anim = dir / "anim.gif";
    Shell("gifsicle '" + f[0] + "' '" + f[1] + "' '" + f[2] + "' -o '" + anim + "'");
    std::vector<std::uint8_t> bytes = mTestFiles::ReadAll(anim);
    for (std::size_t cut : {bytes.size() - 1, bytes.size() * 2 / 3, bytes.size() / 2}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        mTestFiles::WriteAll(dir / "cut.gif", part);
        if (!a.Open(dir / "cut.gif", error)) continue; // too little left to be an animation
        cDIB frame;
        int ms = 0, n = 0;
        while (a.Next(frame, ms, error) && n < 10) ++n;
        EXPECT_LE(n, 3) << cut;
    }
}

// The window's open reads an animation once and hands over its frames, ready to play from the
// bytes it read; a still gives no frames and is read once too; pixmoor-cli's open keeps no
// frames but knows the file is an animation.
TEST(cAnimation, AnOpenReadsTheFileOnce) {
    if (mBytesRead::SoFar() < 0) GTEST_SKIP() << "no count of the bytes read";
    mDocumentFile::cOpenOptions window;
    window.KeepFrames = true;
    mTestFiles::cTempDir dir;
    std::vector<std::string> files;
    for (const cMaker& m : kMakers) {
        files.push_back(dir / m.Animation);
        Shell(m.Command(WriteNoiseFrames(dir, m.Frames), files.back()));
    }
    files.push_back(WriteNoiseFrames(dir, ".gif")[0]); // a still
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const bool still = &file == &files.back();
        const long long size = static_cast<long long>(mTestFiles::ReadAll(file).size());
        std::string error;
        cDocument first;
        ASSERT_TRUE(mDocumentFile::Open(first, file, error, window)) << error; // codecs loaded
        cDocument doc;
        const long long before = mBytesRead::SoFar();
        ASSERT_TRUE(mDocumentFile::Open(doc, file, error, window)) << error;
        const long long read = mBytesRead::SoFar() - before;
        EXPECT_GE(read, size);
        EXPECT_LT(read, size + size / 2);
        EXPECT_EQ(doc.FileAnimated, !still);
        ASSERT_EQ(bool(doc.Animation), !still);
        if (still) continue;
        EXPECT_EQ(doc.Animation->FrameCount(), 3);
        cDIB frame;
        int ms = 0, played = 0;
        while (doc.Animation->Next(frame, ms, error)) {
            EXPECT_EQ(frame.Width(), doc.DIB.Width());
            EXPECT_EQ(frame.Height(), doc.DIB.Height());
            ++played;
        }
        EXPECT_EQ(played, 3);
        EXPECT_LT(mBytesRead::SoFar() - before - read, 4096); // played from the bytes read

        cDocument cli;
        ASSERT_TRUE(mDocumentFile::Open(cli, file, error)) << error;
        EXPECT_TRUE(cli.FileAnimated);
        EXPECT_FALSE(cli.Animation);
    }
}
