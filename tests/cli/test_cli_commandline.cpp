// pixmoor-cli command lines and what they leave behind: the exit code, what it says, which
// files exist afterwards and which are as they were.
#include "mCli.h"

#include <gif_lib.h>
#include <png.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

using mCli::RunCli;
namespace fs = std::filesystem;

namespace {

// A 6 x 4 picture whose left half is see-through.
void WriteRgbaPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 6;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> px(6 * 4 * 4, 200);
    for (int i = 0; i < 24; ++i) px[std::size_t(4 * i + 3)] = (i % 6) < 3 ? 0 : 255;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr));
}

// Two frames of 4 x 4.
void WriteAnimatedGif(const std::string& path) {
    int err = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    ASSERT_EQ(EGifPutScreenDesc(gif, 4, 4, 1, 0, map), GIF_OK);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr), GIF_OK);
        GifPixelType line[4] = {GifPixelType(frame), 1, 0, 1};
        for (int y = 0; y < 4; ++y) ASSERT_EQ(EGifPutLine(gif, line, 4), GIF_OK);
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &err), GIF_OK);
}

struct cFolder : mCli::cTempDir {
    cFolder() {
        for (const char* sub : {"ip", "tree/sub", "old"}) fs::create_directories(Path / sub);
        cDocument doc;
        int seed = 1;
        for (const char* name : {"ip/a.jpg", "ip/b.jpg", "a.png", "x=1.png", "-dash.png",
                                 "tree/d.png", "tree/sub/c.bmp", "old/a.png", "texture.bmp"}) {
            mCli::MakeTrueColour(doc, 30, 20, std::uint32_t(seed++));
            mCli::Save(doc, *this / name);
        }
        WriteRgbaPng(*this / "alpha.png");
        WriteAnimatedGif(*this / "anim.gif");
    }
    // Every file under the folder, by its name relative to it, with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> Files() const {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& e : fs::recursive_directory_iterator(Path))
            if (e.is_regular_file())
                files[fs::relative(e.path(), Path).string()] = mCli::ReadAll(e.path().string());
        return files;
    }
};

struct cCase {
    std::vector<std::string> args;
    int code;
    std::string err;                  // standard error holds this ("" anything)
    std::vector<std::string> made;    // files that exist afterwards and did not before
    std::vector<std::string> changed; // files that existed and were rewritten
    std::string out = "";             // standard output starts with this
    int errCount = 1;                 // times err appears
};

} // namespace

TEST(CliCommandLine, EachLineDoesWhatItSaysAndNothingElse) {
    const std::string dash = "\xE2\x80\x94";
    const std::vector<cCase> cases = {
        // A mistyped step is refused before anything is opened, with the name meant.
        {{"ip/a.jpg", "ip/b.jpg", "greyz", "-o", "ip/"},
         2,
         "unknown step 'greyz' " + dash + " did you mean Greys?",
         {},
         {}},
        {{"a.png", "Blurr", "-o", "b.png"}, 2, "did you mean Blur?", {}, {}},
        {{"a.png", "Blurr=3", "-o", "b.png"}, 2, "did you mean Blur?", {}, {}},
        // Step names ignore case.
        {{"ip/a.jpg", "ip/b.jpg", "greys", "-o", "out/"}, 0, "", {"out/a.jpg", "out/b.jpg"}, {}},
        // Options anywhere; "--" ends them.
        {{"--info", "a.png", "--json"}, 0, "", {}, {}, "{\"file\": \"a.png\", \"width\": 30"},
        {{"a.png", "--help"}, 0, "", {}, {}, "usage: pixmoor-cli"},
        {{"a.png", "-o", "b.png", "Negative"}, 0, "", {"b.png"}, {}},
        {{"-o", "d.png", "--", "-dash.png"}, 0, "", {"d.png"}, {}},
        {{"-dash.png", "-o", "d.png"}, 2, "unknown option '-dash.png'", {}, {}},
        // A value outside its range is refused once, naming the range, before any file opens.
        {{"ip/a.jpg", "ip/b.jpg", "Blur=102", "-o", "out/"},
         2,
         "Blur: L 102 is outside 0..101",
         {},
         {}},
        {{"a.png", "Scanlines=-1,-1", "-o", "b.png"},
         2,
         "Scanlines: B -1 is outside 0..100",
         {},
         {}},
        {{"a.png", "Emboss=-1,0", "-o", "b.png"}, 2, "Emboss: L -1 is outside 0..200", {}, {}},
        // A file whose name holds '=' is a file when it exists, a step otherwise.
        {{"a.png", "x=1.png", "-o", "out/"}, 0, "", {"out/a.png", "out/x=1.png"}, {}},
        {{"a.png", "y=1.png", "-o", "out/"}, 2, "unknown step 'y'", {}, {}},
        {{"photo.png", "-o", "b.png"}, 2, "'photo.png': no such file", {}, {}},
        // What a result loses is said, once per file, and is not an error.
        {{"alpha.png", "-o", "alpha.bmp"},
         0,
         "alpha.png: transparency flattened",
         {"alpha.bmp"},
         {}},
        {{"anim.gif", "-o", "anim.bmp"}, 0, "anim.gif: an animation", {"anim.bmp"}, {}},
        {{"alpha.png", "--quiet", "-o", "alpha.bmp"}, 0, "", {"alpha.bmp"}, {}, "", 0},
        // Batches: a type for all, folders made, trees walked, outputs kept.
        {{"ip/a.jpg", "x=1.png", "--type", "png", "-o", "new/deeper/"},
         0,
         "",
         {"new/deeper/a.png", "new/deeper/x=1.png"},
         {},
         "",
         1},
        {{"ip/a.jpg", "ip/b.jpg", "--type", "PNG", "-o", "out/"},
         0,
         "",
         {"out/a.png", "out/b.png"},
         {}},
        {{"-r", "tree", "Resize=50%", "-o", "copy", "--type", "tif"},
         0,
         "",
         {"copy/d.tif", "copy/sub/c.tif"},
         {}},
        {{"tree", "-o", "copy/"}, 2, "tree is a folder (-r walks folders)", {}, {}},
        {{"a.png", "ip/a.jpg", "-o", "old/", "--no-clobber"}, 0, "", {"old/a.jpg"}, {}},
        {{"a.png", "ip/a.jpg", "-o", "old/"}, 0, "", {"old/a.jpg"}, {"old/a.png"}},
        {{"a.png", "ip/a.jpg", "-o", "old/", "--no-clobber", "-v"},
         0,
         "1 written, 0 failed, 1 left as they were",
         {"old/a.jpg"},
         {}},
        {{"a.png", "ip/b.jpg", "-v", "-o", "out/"},
         0,
         "a.png -> out/a.png",
         {"out/a.png", "out/b.jpg"},
         {}},
        // A batch with failures counts them; a step refused at run time fails that file only.
        {{"a.png", "anim.gif", "Crop=20,0,40,20", "Resize=0,40", "-o", "out/"},
         2,
         "1 written, 1 failed",
         {"out/a.png"},
         {}},
        {{"a.png", "ip/a.jpg", "Texturize=none.bmp", "-o", "out/"},
         3,
         "none.bmp: Unexpected error loading image",
         {},
         {}},
        {{"a.png", "Texturize=texture.bmp", "-o", "b.png"}, 0, "", {"b.png"}, {}},
        // Standard input and output.
        {{"-", "-o", "-"}, 2, "needs --type", {}, {}},
        {{"a.png", "-", "-o", "out/"}, 2, "standard input (-) can only be the one INPUT", {}, {}},
        {{"a.png", "-o", "-", "--type", "bmp"}, 0, "", {}, {}, "BM"},
    };
    for (const cCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + ' ';
        SCOPED_TRACE(line);
        cFolder dir;
        const auto before = dir.Files();
        const mCli::cRun r = RunCli(c.args, "cd '" + dir.Path.string() + "'");
        EXPECT_EQ(r.Code, c.code) << r.Err;
        if (!c.err.empty()) {
            std::size_t count = 0;
            for (std::size_t at = r.Err.find(c.err); at != std::string::npos;
                 at = r.Err.find(c.err, at + 1))
                ++count;
            EXPECT_EQ(count, std::size_t(c.errCount)) << r.Err;
        } else if (c.errCount == 0) {
            EXPECT_EQ(r.Err, "");
        }
        EXPECT_EQ(r.Out.rfind(c.out, 0), 0u) << r.Out.substr(0, 80);
        const auto after = dir.Files();
        for (const auto& [name, bytes] : before) {
            ASSERT_TRUE(after.count(name)) << name << " is gone";
            const bool rewritten =
                std::find(c.changed.begin(), c.changed.end(), name) != c.changed.end();
            EXPECT_EQ(after.at(name) != bytes, rewritten) << name;
        }
        std::vector<std::string> made;
        for (const auto& [name, bytes] : after)
            if (!before.count(name)) made.push_back(name);
        std::vector<std::string> want = c.made;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(made, want);
    }
}

// "-" reads the picture from standard input and writes the result to standard output.
TEST(CliCommandLine, StandardInputToStandardOutput) {
    cFolder dir;
    const mCli::cRun r =
        RunCli({"-", "Negative", "-o", "-", "--type", "bmp"}, "", dir / "tree/sub/c.bmp");
    ASSERT_EQ(r.Code, 0) << r.Err;
    ASSERT_EQ(RunCli({dir / "tree/sub/c.bmp", "Negative", "-o", dir / "want.bmp"}).Code, 0);
    const auto want = mCli::ReadAll(dir / "want.bmp");
    EXPECT_EQ(std::vector<std::uint8_t>(r.Out.begin(), r.Out.end()), want);
    const mCli::cRun info = RunCli({"--info", "-"}, "", dir / "a.png");
    EXPECT_EQ(info.Code, 0) << info.Err;
    EXPECT_EQ(info.Out.rfind("file: -\nwidth: 30\nheight: 20\n", 0), 0u) << info.Out;
    const mCli::cRun empty = RunCli({"-", "-o", dir / "e.png"});
    EXPECT_EQ(empty.Code, 3) << empty.Err;
    EXPECT_FALSE(fs::exists(dir / "e.png"));
}

// Standard input larger than the memory holds (here a 400 MB address-space limit, 600 MB
// coming) is a refusal with a reason, never an abort, for a conversion and for --info.
TEST(CliCommandLine, StandardInputBeyondTheMemoryIsRefused) {
    cFolder dir;
    for (const std::string& args : {"- -o '" + dir / "big.png" + "'", std::string("--info -")}) {
        const mCli::cRun r = mCli::RunShell("ulimit -v 409600; head -c 629145600 /dev/zero | '" +
                                            mCli::Binary() + "' " + args);
        EXPECT_EQ(r.Code, 3) << args << ": " << r.Err;
        EXPECT_NE(r.Err.find("standard input"), std::string::npos) << r.Err;
    }
    EXPECT_FALSE(fs::exists(dir / "big.png"));
}

// Resize keeps the aspect ratio with a side of 0 and scales by a percentage.
TEST(CliCommandLine, ResizeByOneSideOrAPercentage) {
    cFolder dir;
    const std::pair<const char*, const char*> cases[] = {
        {"Resize=15,0,1", "width: 15\nheight: 10\n"},
        {"Resize=0,40,0", "width: 60\nheight: 40\n"},
        {"Resize=50%", "width: 15\nheight: 10\n"},
        {"resize=10", "width: 10\nheight: 7\n"},
    };
    for (const auto& [step, size] : cases) {
        ASSERT_EQ(RunCli({dir / "a.png", step, "-o", dir / "r.bmp"}).Code, 0) << step;
        const mCli::cRun info = RunCli({"--info", dir / "r.bmp"});
        EXPECT_NE(info.Out.find(size), std::string::npos) << step << "\n" << info.Out;
    }
}

// A batch reads and writes the metadata of several files at once; each keeps its own.
TEST(CliCommandLine, ABatchKeepsEachFilesMetadata) {
    mCli::cTempDir dir;
    std::ostringstream tagging; // one exiftool command per picture
    std::vector<std::string> args, outs;
    for (int i = 0; i < 12; ++i) {
        cDocument doc;
        mCli::MakeTrueColour(doc, 40 + i, 30, std::uint32_t(i + 1));
        const std::string n = std::to_string(i), name = "p" + n + ".jpg";
        mCli::Save(doc, dir / name);
        tagging << "-XMP-dc:Title=picture " << i << "\n-Make=Cam" << i << '\n'
                << (dir / name) << "\n-execute\n";
        args.push_back(dir / name);
        outs.push_back(dir / ("out/" + name));
    }
    const std::string argFile = dir / "args", argText = tagging.str();
    mCli::WriteAll(argFile, std::vector<std::uint8_t>(argText.begin(), argText.end()));
    const mCli::cRun tag =
        mCli::RunShell("exiftool -@ '" + argFile + "' -common_args -q -q -overwrite_original");
    ASSERT_EQ(tag.Code, 0) << tag.Err;
    args.insert(args.end(), {"Negative", "-o", dir / "out/"});
    const mCli::cRun r = RunCli(args, "export PIXMOOR_THREADS=16");
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::string cmd = "exiftool -T -Title -Make";
    for (const std::string& o : outs) cmd += " '" + o + "'";
    std::ostringstream want;
    for (int i = 0; i < 12; ++i) want << "picture " << i << "\tCam" << i << '\n';
    EXPECT_EQ(mCli::RunShell(cmd).Out, want.str());
}
