// pixmoor-cli's files: load and write failures, chains, batches, types by extension.
#include "app/mDocumentFile.h"
#include "app/mSteps.h"
#include "mCli.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using mCli::RunCli;

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file shorter than the magic fails before any byte is compared. The cast matters where char is
// signed: 0xFF would otherwise be negative and never equal the byte read.
bool HasPrefix(const std::vector<std::uint8_t>& bytes, const std::string& magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

} // namespace

TEST(CliFiles, LoadFailuresExitWith3NamingTheFile) {
    mCli::cTempDir dir;
    WriteText(dir / "junk.bmp", "this is not a picture");
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The file is a BMP signature and a size field, with no header after them.
    WriteText(dir / "short.bmp", std::string("BM\x36\0\0\0", 6));
    for (const std::string& in : {dir / "junk.bmp", dir / "short.bmp"}) {
        const mCli::cRun r = RunCli({in, "-o", dir / "out.bmp"});
        EXPECT_EQ(r.Code, 3) << in;
        EXPECT_NE(r.Err.find("Unexpected error loading image"), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(in), std::string::npos) << r.Err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
    }
}

// Each type starts with a good old file, which a failed write must leave byte for byte as it was.
TEST(CliFiles, WriteFailuresExitWith4KeepTheOldFileAndSayWhy) {
    mCli::cTempDir dir;
    cDocument small, big;
    mCli::MakeTrueColour(small, 10, 10, 1);
    mCli::MakeTrueColour(big, 300, 300, 2);
    mCli::Save(big, dir / "big.bmp");
    // A full disk as a file size limit of 40 KiB (the signal it raises ignored): every
    // writer's result is larger, and each must name the system's reason and keep the old file.
    const std::string reason = std::strerror(EFBIG);
    // The big picture has 300 x 300 random pixels, 270000 bytes before compression, and random
    // pixels compress badly, so even the compressing types pass the limit.
    for (const char* type : {"bmp", "png", "tif", "jpg", "gif", "webp", "avif"}) {
        const std::string out = dir / (std::string("old.") + type);
        mCli::Save(small, out);
        const auto before = mCli::ReadAll(out);
        // The program inherits both the limit and the ignored signal through exec. Without the
        // trap the signal would end it and the code would be -1, with no message to look at.
        const mCli::cRun r = RunCli({dir / "big.bmp", "-o", out}, "ulimit -f 40; trap '' XFSZ");
        EXPECT_EQ(r.Code, 4) << type << ": " << r.Err;
        EXPECT_NE(r.Err.find(out), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(reason), std::string::npos) << type << ": " << r.Err;
        EXPECT_EQ(mCli::ReadAll(out), before) << type;
        // With the old file gone, big.bmp is the one file that should remain, so any higher count
        // is a leftover of the failed write.
        std::filesystem::remove(out);
        EXPECT_EQ(mTestFiles::RegularFiles(dir.Path), 1)
            << type << ": a temporary file was left behind";
    }

    // An output file in a folder that does not exist counts as a write failure (4), not as a bad
    // command line (2).
    const mCli::cRun missing = RunCli({dir / "big.bmp", "-o", dir / "no/such/folder/x.png"});
    EXPECT_EQ(missing.Code, 4) << missing.Err;
    mCli::Save(small, dir / "old.bmp");
    const auto old = mCli::ReadAll(dir / "old.bmp");
    // A folder that can't be made: its parent is a file.
    const mCli::cRun folder = RunCli({dir / "big.bmp", "-o", dir / "old.bmp/sub/"});
    EXPECT_EQ(folder.Code, 4) << folder.Err;
    EXPECT_EQ(mCli::ReadAll(dir / "old.bmp"), old);
}

// The metadata goes into the file before the rename, and a disk that fills while it goes in
// fails the save as the pixels would: a picture that fits under the limit, with an ICC
// profile (random, so compression can't shrink it) that does not.
TEST(CliFiles, MetadataThatDoesNotFitFailsTheSave) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 64, 64, 3);
    doc.Metadata.Icc.resize(190 << 10);
    std::mt19937 rng(4);
    for (std::uint8_t& b : doc.Metadata.Icc) b = std::uint8_t(rng());
    for (int i = 0; i < 4; ++i) // the profile's own length, which readers check
        doc.Metadata.Icc[std::size_t(i)] = std::uint8_t(doc.Metadata.Icc.size() >> (24 - 8 * i));
    std::string error;
    ASSERT_TRUE(mDocumentFile::Save(doc, dir / "in.jpg", 90, error)) << error;
    cDocument small;
    mCli::MakeTrueColour(small, 8, 8, 5);
    const std::string reason = std::strerror(EFBIG);
    for (const char* type : {"jpg", "png", "tif", "webp"}) {
        const std::string out = dir / (std::string("old.") + type);
        mCli::Save(small, out);
        const auto before = mCli::ReadAll(out);
        const mCli::cRun r = RunCli({dir / "in.jpg", "-o", out}, "ulimit -f 100; trap '' XFSZ");
        EXPECT_EQ(r.Code, 4) << type << ": " << r.Err;
        EXPECT_NE(r.Err.find(reason), std::string::npos) << type << ": " << r.Err;
        EXPECT_EQ(mCli::ReadAll(out), before) << type;
        EXPECT_EQ(mTestFiles::RegularFiles(dir.Path), 2)
            << type << ": a temporary file was left behind";
        // Without the limit the profile is there.
        ASSERT_EQ(RunCli({dir / "in.jpg", "-o", out}).Code, 0) << type;
        EXPECT_GT(mCli::ReadAll(out).size(), std::size_t(190 << 10)) << type;
        std::filesystem::remove(out);
    }
}

// Only regular files are read or replaced: a pipe as input is refused at once (never waited
// on), and a pipe or a socket as output is left as it is, whatever asks for it.
TEST(CliFiles, PipesAndSocketsAreNeitherReadNorReplaced) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 8, 8, 6);
    mCli::Save(doc, dir / "in.bmp");
    const std::string pipe = dir / "pipe.bmp", socket = dir / "socket.bmp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socket.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socket.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const struct {
        std::vector<std::string> Args;
        int Code;
    } cases[] = {
        {{pipe, "-o", dir / "out.png"}, 3},
        {{"--info", pipe}, 3},
        {{dir / "in.bmp", "Texturize=" + pipe, "-o", dir / "out.png"}, 3},
        {{dir / "in.bmp", "-o", pipe}, 4},
        {{dir / "in.bmp", "-o", socket}, 4},
        {{dir / "in.bmp", "-o", socket, "--type", "bmp"}, 4},
    };
    for (const auto& c : cases) {
        // A run that waits on the pipe is ended by timeout and fails here.
        std::string command = "exec timeout -s KILL 60 '" + mCli::Binary() + "'";
        for (const std::string& a : c.Args) command += " '" + a + "'";
        const mCli::cRun r = mCli::RunShell(command);
        EXPECT_EQ(r.Code, c.Code) << c.Args[0] << " " << c.Args.back() << ": " << r.Err;
        EXPECT_NE(r.Err.find("regular file"), std::string::npos) << r.Err;
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
        EXPECT_TRUE(std::filesystem::is_socket(socket));
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }
    close(fd);
    EXPECT_EQ(mTestFiles::RegularFiles(dir.Path), 1) << "a temporary file was left behind";
}

// Runs the same steps twice, once through the program and once by calling RunStep in this process,
// and compares the files byte for byte.
TEST(CliFiles, AChainGivesWhatTheCommandsGiveDirectly) {
    mCli::cTempDir dir;
    cDocument doc;
    // An 8-bit palette picture takes the steps through indices as well as colours. The width of 37
    // is no multiple of 4, so the rows of the BMP carry padding.
    mCli::MakePalette(doc, 37, 23, 8, false, 3);
    mCli::Save(doc, dir / "in.bmp");
    // The crop's -3 and 300 lie outside a 37 x 23 picture whichever way it is turned, so the chain
    // also covers a crop that reaches past the edges.
    const std::vector<std::string> steps = {"Orientation=1,0,1", "Crop=-3,4,20,300",
                                            "Resize=11,13,1", "Orientation=0,0,0"};
    std::vector<std::string> args = {dir / "in.bmp"};
    args.insert(args.end(), steps.begin(), steps.end());
    args.insert(args.end(), {"-o", dir / "cli.bmp"});
    const mCli::cRun r = RunCli(args);
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_TRUE(r.Err.empty()) << "no progress bar when standard error is not a terminal";

    cDocument direct;
    std::string error;
    // Opens the saved file instead of going on with doc, so that both ways start from what loading
    // gives.
    ASSERT_TRUE(mDocumentFile::Open(direct, dir / "in.bmp", error)) << error;
    EXPECT_EQ(direct.DIBbpp, 8);
    for (const std::string& s : steps)
        ASSERT_EQ(mSteps::RunStep(direct, s, nullptr).Code, mSteps::Outcome::Ok) << s;
    mCli::Save(direct, dir / "direct.bmp");
    EXPECT_EQ(mCli::ReadAll(dir / "cli.bmp"), mCli::ReadAll(dir / "direct.bmp"));

    // Without steps a palette document is written back at its depth, index for index.
    ASSERT_EQ(RunCli({dir / "in.bmp", "-o", dir / "copy.bmp"}).Code, 0);
    EXPECT_EQ(mCli::ReadAll(dir / "copy.bmp"), mCli::ReadAll(dir / "in.bmp"));
}

TEST(CliFiles, TheExtensionChoosesTheType) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 64, 48, 4);
    mCli::Save(doc, dir / "in.bmp");
    // The first bytes are checked because an exit code of 0 does not show which writer ran. The
    // upper-case names must choose the same types as lower-case ones would.
    const std::pair<const char*, std::string> types[] = {
        {"a.bmp", "BM"},      {"a.GIF", "GIF8"}, {"a.jpg", "\xFF\xD8\xFF"}, {"a.jpeg", "\xFF\xD8"},
        {"a.png", "\x89PNG"}, {"a.tif", "II*"},  {"a.TIFF", "II*"},
    };
    for (const auto& [name, magic] : types) {
        ASSERT_EQ(RunCli({dir / "in.bmp", "-o", dir / name}).Code, 0) << name;
        const auto bytes = mCli::ReadAll(dir / name);
        EXPECT_TRUE(HasPrefix(bytes, magic)) << name;
    }
    // The same picture at two qualities shows that -q reaches the JPEG writer. The file at 10 must
    // be less than half the size of the one at 100, so a small chance difference is not enough.
    ASSERT_EQ(RunCli({dir / "in.bmp", "-o", dir / "q10.jpg", "-q", "10"}).Code, 0);
    ASSERT_EQ(RunCli({dir / "in.bmp", "-o", dir / "q100.jpg", "-q", "100"}).Code, 0);
    EXPECT_LT(std::filesystem::file_size(dir / "q10.jpg") * 2,
              std::filesystem::file_size(dir / "q100.jpg"));
}

TEST(CliFiles, BatchWritesEachInputUnderItsNameInTheFolder) {
    mCli::cTempDir dir;
    std::filesystem::create_directories(dir.Path / "sub");
    std::filesystem::create_directories(dir.Path / "out");
    cDocument a, b, c;
    mCli::MakeTrueColour(a, 30, 20, 5);
    mCli::MakePalette(b, 17, 9, 4, true, 6);
    mCli::MakeTrueColour(c, 8, 40, 7);
    mCli::Save(a, dir / "a.bmp");
    mCli::Save(b, dir / "sub/b.png");
    // Save picks the type from the extension, so the file is written as .bmp and then renamed. The
    // program has to recognise it by its content, and the result is expected as noext.bmp, with
    // the extension of the type found.
    mCli::Save(c, dir / "noext.bmp");
    std::filesystem::rename(dir.Path / "noext.bmp", dir.Path / "noext");
    // Only the signature of a GIF, so loading fails. It stands second among the inputs, and the
    // two after it show that the batch goes on.
    WriteText(dir / "bad.gif", "GIF89a");

    const std::vector<std::string> inputs = {dir / "a.bmp", dir / "bad.gif", dir / "sub/b.png",
                                             dir / "noext"};
    std::vector<std::string> args = inputs;
    args.insert(args.end(), {"Orientation=1,0,0", "Resize=9,7,1", "-o", dir / "out/"});
    const mCli::cRun r = RunCli(args);
    EXPECT_EQ(r.Code, 3) << "the failed input's code";
    EXPECT_NE(r.Err.find("bad.gif: Unexpected error loading image"), std::string::npos) << r.Err;

    // Each result is what the single-file form gives.
    const std::pair<std::string, std::string> results[] = {
        {inputs[0], "a.bmp"}, {inputs[2], "b.png"}, {inputs[3], "noext.bmp"}};
    for (const auto& [input, name] : results) {
        ASSERT_TRUE(std::filesystem::exists(dir.Path / "out" / name)) << name;
        // The name has no extension, no --type is given and no such folder exists, so nothing says
        // what to write. That is a command line error even though the input's own type is known.
        ASSERT_EQ(RunCli({input, "Orientation=1,0,0", "Resize=9,7,1", "-o", dir / "single"}).Code,
                  2)
            << "no type to write";
        ASSERT_EQ(
            RunCli({input, "Orientation=1,0,0", "Resize=9,7,1", "-o", dir / ("single-" + name)})
                .Code,
            0);
        EXPECT_EQ(mCli::ReadAll(dir / ("out/" + name)), mCli::ReadAll(dir / ("single-" + name)))
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "out" / "bad.gif"));

    // Two inputs of the same name can't share the folder.
    mCli::Save(a, dir / "sub/a.bmp");
    // Both inputs would become out/a.bmp, so the whole command line is refused with 2. The folder
    // is named without a trailing slash here and is known as one because it exists.
    const mCli::cRun clash = RunCli({dir / "a.bmp", dir / "sub/a.bmp", "-o", dir / "out"});
    EXPECT_EQ(clash.Code, 2) << clash.Err;
}

TEST(CliFiles, BatchWithRandomStepsDrawsTheSequenceInInputOrder) {
    // Noise draws from the program's one random sequence, so the files run one after another:
    // the first gets what a run of its own gets, the second continues the sequence, and the
    // outcome is the same however many threads there are.
    mCli::cTempDir dir;
    std::filesystem::create_directories(dir.Path / "a");
    std::filesystem::create_directories(dir.Path / "b");
    std::vector<std::string> inputs;
    for (int i = 0; i < 3; ++i) {
        cDocument doc;
        mCli::MakeTrueColour(doc, 40 + i, 30, std::uint32_t(10 + i));
        inputs.push_back(dir / ("in" + std::to_string(i) + ".bmp"));
        mCli::Save(doc, inputs.back());
    }
    // Runs all three inputs with the same noise step into the given folder. The prefix sets the
    // thread count, the one thing besides the folder that differs between the two calls.
    auto batch = [&](const std::string& folder, const std::string& prefix) {
        std::vector<std::string> args = inputs;
        args.insert(args.end(), {"Noise=40,1", "-o", dir / folder});
        return RunCli(args, prefix).Code;
    };
    ASSERT_EQ(batch("a/", "export PIXMOOR_THREADS=1"), 0);
    ASSERT_EQ(batch("b/", "export PIXMOOR_THREADS=16"), 0);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "in" + std::to_string(i) + ".bmp";
        EXPECT_EQ(mCli::ReadAll(dir / ("a/" + name)), mCli::ReadAll(dir / ("b/" + name))) << name;
    }
    // A run of its own starts the sequence afresh, as the first file of a batch does, so these two
    // must agree.
    ASSERT_EQ(RunCli({inputs[0], "Noise=40,1", "-o", dir / "single.bmp"}).Code, 0);
    EXPECT_EQ(mCli::ReadAll(dir / "a/in0.bmp"), mCli::ReadAll(dir / "single.bmp"));
    ASSERT_EQ(RunCli({inputs[1], "Noise=40,1", "-o", dir / "single1.bmp"}).Code, 0);
    // The second file must differ from its own single run: in the batch its noise begins where the
    // first file's ended. Equal files would mean that the sequence restarts for each input.
    EXPECT_NE(mCli::ReadAll(dir / "a/in1.bmp"), mCli::ReadAll(dir / "single1.bmp"));
}

TEST(CliFiles, RunningOutOfMemoryIsACleanFailure) {
    mCli::cTempDir dir;
    cDocument doc;
    // 2000 x 1500 pixels are 9000000 bytes at 24 bits, large enough for the picture itself to
    // matter under the lower limits.
    mCli::MakeTrueColour(doc, 2000, 1500, 8);
    mCli::Save(doc, dir / "in.bmp");
    // Address-space limits from too small to enough: every run ends with one of the exit
    // codes, never on a signal.
    for (int mb = 40; mb <= 400; mb += 40) {
        // ulimit -v counts in KiB, hence the factor: 40 MB is passed as 40960.
        const mCli::cRun r = RunCli({dir / "in.bmp", "Resize=1000,750,1", "-o", dir / "out.png"},
                                    "ulimit -v " + std::to_string(mb * 1024));
        // A run ended by a signal comes back as -1 and fails here. Code 2 is not accepted either,
        // as the command line is valid.
        EXPECT_TRUE(r.Code == 0 || r.Code == 3 || r.Code == 4) << mb << " MB: " << r.Code << r.Err;
    }
}

TEST(CliFiles, APictureTheMemoryCantHoldExitsWith3SayingHowMuchItNeeds) {
    // 16000 x 16000 at 24 bits, its rows a hole in the file: 1,024,000,000 bytes of cells and
    // the headroom need 1017 MB, more than a 1 GiB address space leaves beside the program.
    mCli::cTempDir dir;
    const std::string in = dir / "pano.bmp";
    std::string head("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
    const std::uint32_t fields[] = {16000, 16000, 1 | (24 << 16), 0, 16000u * 48000, 0, 0, 0, 0};
    for (std::uint32_t v : fields)
        for (int i = 0; i < 4; ++i) head += char(v >> (8 * i));
    WriteText(in, head);
    std::filesystem::resize_file(in, 54 + std::uintmax_t{16000} * 48000);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{in, "Negative", "-o", dir / "out.bmp"},
          std::vector<std::string>{"--info", in}}) {
        const mCli::cRun r = RunCli(args, "ulimit -v " + std::to_string(1 << 20));
        EXPECT_EQ(r.Code, 3) << r.Err;
        EXPECT_NE(r.Err.find("Not enough memory to open " + in + ": it needs 1017 MB"),
                  std::string::npos)
            << r.Err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}
