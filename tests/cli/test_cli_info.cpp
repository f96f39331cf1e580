// pixmoor-cli --info: the Properties figures.
#include "mCli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using mCli::RunCli;

// Builds the whole expected output beside the files and compares it at once, so the order of the
// inputs, the order of the fields and the blank line between records are all checked.
TEST(CliInfo, PrintsThePropertiesFigures) {
    mCli::cTempDir dir;
    struct Case {
        const char* name;
        int w, h, bpp;
        bool grey;
        const char* palette;
        long long bmpsize;
    };
    // bmpsize is the size the picture would have as a BMP, also for the GIF and the PNG: 54 bytes
    // of headers, 4 per palette entry, and rows padded to a multiple of 4. For g16.bmp, 33 pixels
    // of 4 bits take 17 bytes, padded to 20, times 5 rows, plus 16 x 4 for the palette. For bw.bmp
    // it is 54 + 8 + 4 x 10 = 102.
    const Case cases[] = {
        {"rgb.bmp", 100, 100, 24, false, "None", 30054},
        {"bw.bmp", 10, 10, 1, true, "Black and White", 102},
        {"two.bmp", 10, 10, 1, false, "2 colors", 102},
        {"g16.bmp", 33, 5, 4, true, "16 greys", 54 + 64 + 20 * 5},
        {"c256.bmp", 7, 3, 8, false, "256 colors", 54 + 1024 + 8 * 3},
        {"g256.gif", 7, 3, 8, true, "256 greys", 54 + 1024 + 8 * 3},
        {"rgb.png", 47, 2, 24, false, "None", 54 + 144 * 2},
    };
    std::vector<std::string> args = {"--info"};
    std::string expected;
    for (const Case& c : cases) {
        cDocument doc;
        if (c.bpp == 24)
            mCli::MakeTrueColour(doc, c.w, c.h, 1);
        else
            mCli::MakePalette(doc, c.w, c.h, c.bpp, c.grey, 2);
        mCli::Save(doc, dir / c.name);
        args.push_back(dir / c.name);
        // The colours are counted from the pixels, not the palette: a 7 x 3 picture can show at
        // most 21 of its 256 entries. The format is cut from the last three letters of the name,
        // so a new case needs a three-letter extension that is also the format's name.
        expected += std::string(expected.empty() ? "" : "\n") + "file: " + (dir / c.name) +
                    "\nwidth: " + std::to_string(c.w) + "\nheight: " + std::to_string(c.h) +
                    "\ndepth: " + std::to_string(c.bpp) + "\npalette: " + c.palette +
                    "\ncolors: " + std::to_string(cDIBDither::CountColors(doc.DIB)) +
                    "\nbmpsize: " + std::to_string(c.bmpsize) +
                    "\norientation: 1\nresolution: none\nformat: " +
                    std::string(c.name).substr(std::string(c.name).size() - 3) + "\n";
    }
    const mCli::cRun r = RunCli(args);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, expected);
}

TEST(CliInfo, AnInputThatCantBeLoadedIsReportedAndTheOthersStillCome) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 3, 2, 1);
    mCli::Save(doc, dir / "ok.bmp");
    // The missing file comes first, so the figures of ok.bmp show that the failure did not stop
    // the run.
    const mCli::cRun r = RunCli({"--info", dir / "missing.bmp", dir / "ok.bmp"});
    EXPECT_EQ(r.Code, 3);
    EXPECT_NE(r.Err.find(dir / "missing.bmp"), std::string::npos);
    EXPECT_NE(r.Err.find("Unexpected error loading image"), std::string::npos);
    // A search limited to position 0 makes this a test of how the output starts: nothing about the
    // missing file may come before it on standard output.
    EXPECT_EQ(r.Out.rfind("file: " + (dir / "ok.bmp") + "\nwidth: 3\nheight: 2\n", 0), 0u) << r.Out;
}

TEST(CliInfo, NamesTheFormatsOfPhonesAndTheWebAndSaysWhatTheyLose) {
    const std::string fixtures = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";
    const struct {
        const char* file;
        const char* format;
        const char* size;
        const char* notice; // on standard error, or "" for none
    } cases[] = {
        {"webp-lossy-alpha.webp", "webp", "width: 13\nheight: 7\n", "transparency flattened"},
        {"avif-sequence.avif", "avif", "width: 13\nheight: 7\n", "only its first image"},
        {"avif-turned-mirrored.avif", "avif", "width: 7\nheight: 13\n", ""},
        {"heic-8bit.heic", "heif", "width: 26\nheight: 14\n", ""},
        {"jxl-animated.jxl", "jxl", "width: 13\nheight: 7\n", "only its first image"},
    };
    for (const auto& c : cases) {
        const mCli::cRun r = RunCli({"--info", fixtures + c.file});
        EXPECT_EQ(r.Code, 0) << c.file << ": " << r.Err;
        EXPECT_NE(r.Out.find(c.size), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find(std::string("format: ") + c.format + "\n"), std::string::npos)
            << r.Out;
        // A notice goes with exit code 0. Where none is expected, standard error must be empty, so
        // an unexpected notice fails too.
        if (*c.notice)
            EXPECT_NE(r.Err.find(c.notice), std::string::npos) << c.file << ": " << r.Err;
        else
            EXPECT_EQ(r.Err, "") << c.file;
    }
}

// A photo's EXIF orientation and resolution, as text and as one JSON object a line.
TEST(CliInfo, OrientationResolutionAndJson) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 12, 5, 3);
    // The quotes in the name test the escaping in JSON. They pass through the shell command below
    // because the path stands in single quotes there.
    const std::string photo = dir / "say \"cheese\".jpg";
    mCli::Save(doc, photo);
    // The # makes exiftool take 6 as the raw tag value. Orientation 6 is a quarter turn, so the
    // stored 12 x 5 picture is shown as 5 x 12.
    ASSERT_EQ(std::system(("exiftool -q -q -overwrite_original -Orientation#=6 -XResolution=300 "
                           "-YResolution=150 -ResolutionUnit=inches '" +
                           photo + "'")
                              .c_str()),
              0);
    const mCli::cRun text = RunCli({"--info", photo});
    EXPECT_EQ(text.Code, 0) << text.Err;
    EXPECT_NE(text.Out.find("width: 5\nheight: 12\n"), std::string::npos) << text.Out;
    EXPECT_NE(text.Out.find("orientation: 6\nresolution: 300x150\nformat: jpeg\n"),
              std::string::npos)
        << text.Out;
    // With --keep-orientation the stored size is reported, without the turn.
    const mCli::cRun kept = RunCli({"--keep-orientation", "--info", photo});
    EXPECT_NE(kept.Out.find("width: 12\nheight: 5\n"), std::string::npos) << kept.Out;

    mCli::Save(doc, dir / "plain.png");
    const mCli::cRun json = RunCli({"--info", "--json", photo, dir / "plain.png"});
    EXPECT_EQ(json.Code, 0) << json.Err;
    // Measured after exiftool has rewritten the photo, since the tags change its size.
    const std::string size = std::to_string(std::filesystem::file_size(photo));
    // The expected text stops before the number of colours, which JPEG compression makes hard to
    // foretell. The division binds tighter than the plus signs, so the path is joined first.
    const std::string first = "{\"file\": \"" + dir / "say \\\"cheese\\\".jpg" +
                              "\", \"width\": 5, \"height\": 12, \"depth\": 24, \"palette\": "
                              "\"None\", \"colors\": ";
    EXPECT_EQ(json.Out.rfind(first, 0), 0u) << json.Out;
    EXPECT_NE(json.Out.find("\"orientation\": 6, \"resolution\": [300, 150], \"format\": "
                            "\"jpeg\", \"filesize\": " +
                            size + "}\n"),
              std::string::npos)
        << json.Out;
    EXPECT_NE(json.Out.find("\"orientation\": 1, \"resolution\": null, \"format\": \"png\""),
              std::string::npos)
        << json.Out;
    // Two inputs give two line ends: one object a line, with no blank line between them as the
    // text form has.
    EXPECT_EQ(std::count(json.Out.begin(), json.Out.end(), '\n'), 2);
}
