// pixmoor-cli's arguments: usage errors, --help, --version, --list.
#include "app/mSteps.h"
#include "app/mVersion.h"
#include "io/mFormats.h"
#include "mCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using mCli::RunCli;

// Every argument list here must be turned down with code 2, a message on standard error and
// nothing on standard output. The cases share one folder and one output path that none of them may
// create, so a file left by one case would fail the later ones too. Some lists are well formed but
// contradict themselves, such as two inputs for one output file, or type png for a name ending in
// .bmp.
TEST(CliUsage, ErrorsExitWith2AndTouchNothing) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 20, 10, 1);
    mCli::Save(doc, dir / "in.bmp");
    const std::string in = dir / "in.bmp", out = dir / "out.bmp";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {in},
        {in, "-o"},
        {"-o", out},
        {in, "NoSuchStep", "-o", out},
        {in, "Crop=1,2,3", "-o", out},
        {in, "Crop=1,2,3,x", "-o", out},
        {in, "Orientation=0,0,2", "-o", out},
        {in, "Resize=20000,20000,1", "-o", out},
        {in, "-o", out, "-q", "101"},
        {in, "-o", out, "-q", "ten"},
        {in, "-o", out, "-o", out},
        {in, "--frobnicate", "-o", out},
        {in, "-o", dir / "out.xyz"},
        {in, in, "-o", out},
        {"--info"},
        {in, "--json", "-o", out},
        {"--info", in, "-o", out},
        {in, "-o", "-"},
        {in, "--type", "xyz", "-o", out},
        {in, "--type", "png", "-o", out},
    };
    for (const auto& args : cases) {
        // The arguments joined by spaces, so that a failure message tells which case ran.
        std::ostringstream name;
        for (const auto& a : args) name << a << ' ';
        const mCli::cRun r = RunCli(args);
        EXPECT_EQ(r.Code, 2) << name.str() << r.Err;
        EXPECT_FALSE(r.Err.empty()) << name.str();
        EXPECT_TRUE(r.Out.empty()) << name.str();
        EXPECT_FALSE(std::filesystem::exists(out)) << name.str();
    }
}

// The crop parses, unlike the malformed ones above; it is refused only against the picture, whose
// width is 20 while the crop's left edge is 30. The width is known only from the input, so the
// message must name both the file and the step.
TEST(CliUsage, AStepRefusedAtRunTimeIsAUsageErrorAndTheOutputStays) {
    mCli::cTempDir dir;
    cDocument doc;
    mCli::MakeTrueColour(doc, 20, 10, 1);
    mCli::Save(doc, dir / "in.bmp");
    mCli::Save(doc, dir / "old.bmp");
    const auto old = mCli::ReadAll(dir / "old.bmp");
    const mCli::cRun r = RunCli({dir / "in.bmp", "Crop=30,0,40,10", "-o", dir / "old.bmp"});
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Err.find("in.bmp"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("Crop"), std::string::npos) << r.Err;
    EXPECT_EQ(mCli::ReadAll(dir / "old.bmp"), old);
}

TEST(CliUsage, HelpVersionAndList) {
    const mCli::cRun help = RunCli({"--help"});
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("pixmoor-cli INPUT [STEP ...] -o OUTPUT [-q QUALITY]"),
              std::string::npos);
    EXPECT_NE(help.Out.find("holding an '='"), std::string::npos); // the rule for telling steps
    // The trailing spaces keep a short option from matching inside a longer word, as "-v" would in
    // "--version". Likewise "--" followed by two spaces finds the bare double dash, which any long
    // option would match otherwise.
    for (const char* option : {"--type", "-r ", "--no-clobber", "--keep-orientation", "-v ",
                               "--quiet", "--json", "--  "})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;

    const mCli::cRun version = RunCli({"--version"});
    EXPECT_EQ(version.Code, 0);
    // rfind from position 0 gives 0 only when the output begins with this text, so the version
    // line has to come first.
    EXPECT_EQ(version.Out.rfind("pixmoor-cli 1.0\n", 0), 0u);
    EXPECT_NE(version.Out.find("GPL-3.0-or-later"), std::string::npos);

    const mCli::cRun list = RunCli({"--list"});
    EXPECT_EQ(list.Code, 0);
    // Each step's usage opens a line, with a line on each argument after it.
    const std::string listed = "\n" + list.Out;
    for (const mSteps::Step& s : mSteps::AllSteps()) {
        // The leading newline pins the usage to the start of a line, and the one put before the
        // listing lets its very first line match too. The summary must follow on the next line,
        // indented by four spaces.
        std::string entry = "\n";
        entry.append(s.Usage()).append("\n    ").append(s.Summary).append("\n");
        EXPECT_NE(listed.find(entry), std::string::npos) << s.Name;
        for (const mSteps::Param& p : s.Params)
            EXPECT_NE(list.Out.find(p.Meaning), std::string::npos) << s.Name << " " << p.Name;
    }
    // The loop above takes its expected text from the step table, so a wrong entry there would
    // pass it; these literals pin some of the wording. The newline after "Blur=L" shows that
    // nothing follows that argument.
    for (const char* text :
         {"Orientation=R90,FLIPH,FLIPV", "Resize=W[,H[,RESAMPLE]]", "Crop=X1,Y1,X2,Y2",
          "a quarter counter-clockwise", "1 bicubic (smooth), 0 nearest pixel", "Blur=L\n",
          "(0..101, default 100)"})
        EXPECT_NE(list.Out.find(text), std::string::npos) << text;
}

// The installed manual names every option the help text does and the program's version, and
// groff finds nothing malformed in it.
TEST(CliUsage, TheManualNamesEveryOption) {
    const std::string path = std::string(PIXMOOR_SOURCE_DIR) + "/docs/man/pixmoor-cli.1";
    const std::vector<std::uint8_t> bytes = mCli::ReadAll(path);
    const std::string man(bytes.begin(), bytes.end());
    // -ww turns on all of groff's warnings and -z drops the formatted page, so whatever reaches
    // standard error is a complaint. A warning need not change the exit code, hence both checks.
    const mCli::cRun groff = mCli::RunShell("groff -man -ww -z '" + path + "'");
    EXPECT_EQ(groff.Code, 0);
    EXPECT_EQ(groff.Err, "");
    EXPECT_NE(man.find(std::string("\"Pixmoor ") + mVersion::kText + "\""), std::string::npos);
    // The search runs on the manual's source, where a literal minus is written as a backslash and
    // a minus.
    for (const char* option : {"\\-o", "\\-q", "\\-\\-type", "\\-r", "\\-\\-no\\-clobber",
                               "\\-\\-keep\\-orientation", "\\-v", "\\-\\-quiet", "\\-\\-info",
                               "\\-\\-json", "\\-\\-list", "\\-\\-help", "\\-\\-version", "\\-\\-"})
        EXPECT_NE(man.find(option), std::string::npos) << option;
    const mCli::cRun help = RunCli({"--help"});
    for (const char* option : {"-o ", "-q ", "--type", "-r ", "--no-clobber", "--keep-orientation",
                               "-v ", "--quiet", "--info", "--json"})
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
}

// The help text, the formats line of --list and the manual name the formats of the format
// table, every one and in its order: read, written (every extension), written at a quality,
// and --type's choices.
TEST(CliUsage, TheHelpListAndManualNameEveryFormatOfTheTable) {
    const std::string manual = std::string(PIXMOOR_SOURCE_DIR) + "/docs/man/pixmoor-cli.1";
    const struct {
        const char* what;
        std::string text;
    } sources[] = {
        {"--help", RunCli({"--help"}).Out},
        {"--list", RunCli({"--list"}).Out},
        {"manual", mCli::RunShell("groff -man -Tascii -rLL=3000n -P -cbou '" + manual + "'").Out},
    };
    using namespace mFormats;
    const struct {
        std::string phrase;
        // False for phrases that only the help text and the manual must hold; the loop skips them
        // for --list.
        bool inList;
    } phrases[] = {
        {List(Readable, LabelOf, "or"), true},
        {List(Writable, ExtensionsOf, "or"), true},
        {List(TakesQuality, LabelOf, "and") + " quality 0..100", false},
        {"type to write: " + List(Writable, SaveExtensionOf, "or"), false},
    };
    for (const auto& source : sources) {
        // Lines filled and indented as the text flows: one space between words.
        std::string flowing;
        // A run of whitespace becomes one space and leading whitespace is dropped, so a phrase is
        // found wherever its source wraps or indents it.
        for (char c : source.text)
            if (!std::isspace(static_cast<unsigned char>(c)))
                flowing += c;
            else if (!flowing.empty() && flowing.back() != ' ')
                flowing += ' ';
        // A command that failed would leave little or no text; stopping here reports that once
        // instead of as missing phrases.
        ASSERT_GT(flowing.size(), 100u) << source.what;
        for (const auto& p : phrases) {
            if (!p.inList && std::string_view(source.what) == "--list") continue;
            EXPECT_NE(flowing.find(p.phrase), std::string::npos)
                << source.what << " lacks: " << p.phrase;
        }
    }
}
