// pixmoor-cli turning JPEGs: lossless when every step is a turn or a flip (as jpegtran
// -perfect, the EXIF orientation applied first and set to 1), encoded again otherwise, and
// -v says which.
#include "mCli.h"

#include <gtest/gtest.h>

#include <cstdlib>

using mCli::RunCli;

namespace {

std::string MakeJpeg(const mCli::cTempDir& dir, const std::string& name, int w, int h,
                     int orientation) {
    cDocument doc;
    mCli::MakeTrueColour(doc, w, h, 11);
    const std::string path = dir / name;
    mCli::Save(doc, path);
    EXPECT_EQ(std::system(("exiv2 -q -M'set Exif.Image.Orientation Short " +
                           std::to_string(orientation) + "' '" + path + "'")
                              .c_str()),
              0);
    return path;
}

} // namespace

TEST(CliLossless, OnlyTurnsAreLosslessAndVerboseSaysSo) {
    mCli::cTempDir dir;
    // Stored sideways (6: turn a quarter clockwise to view), then a quarter counter-clockwise
    // and a mirror: the stored picture mirrored left-right.
    const std::string in = MakeJpeg(dir, "in.jpg", 64, 48, 6);
    const mCli::cRun r =
        RunCli({"-v", in, "Orientation=1,0,0", "Orientation=0,1,0", "-o", dir / "out.jpg"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Err.find("turned losslessly"), std::string::npos) << r.Err;
    ASSERT_EQ(std::system(
                  ("jpegtran -perfect -flip horizontal '" + in + "' > '" + (dir / "ref.jpg") + "'")
                      .c_str()),
              0);
    const mCli::cRun cmp =
        mCli::RunShell("djpeg '" + (dir / "out.jpg") + "' > '" + (dir / "out.ppm") +
                       "' && djpeg '" + (dir / "ref.jpg") + "' > '" + (dir / "ref.ppm") +
                       "' && cmp -s '" + (dir / "out.ppm") + "' '" + (dir / "ref.ppm") + "'");
    EXPECT_EQ(cmp.Code, 0) << "out.jpg decodes differently from jpegtran's";
    EXPECT_EQ(
        mCli::RunShell("exiv2 -q -K Exif.Image.Orientation -Pv '" + (dir / "out.jpg") + "'").Out,
        "1\n");
}

TEST(CliLossless, AnythingElseIsEncodedAgain) {
    mCli::cTempDir dir;
    const std::string in = MakeJpeg(dir, "in.jpg", 64, 48, 1);
    const std::string odd = MakeJpeg(dir, "odd.jpg", 70, 50, 1);
    struct Case {
        std::vector<std::string> Args;
        const char* Said; // in -v's line, or nullptr for nothing said
    };
    const Case cases[] = {
        {{in, "Orientation=1,0,0", "Negative"}, nullptr},
        {{in, "Orientation=1,0,0", "--type", "png"}, nullptr},
        {{odd, "Orientation=0,1,0"}, "not whole blocks"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), "-v");
        args.push_back("-o");
        args.push_back(dir / "out/");
        const mCli::cRun r = RunCli(args);
        ASSERT_EQ(r.Code, 0) << r.Err;
        EXPECT_EQ(r.Err.find("turned losslessly"), std::string::npos) << r.Err;
        if (c.Said) {
            EXPECT_NE(r.Err.find(c.Said), std::string::npos) << r.Err;
        }
    }
}
