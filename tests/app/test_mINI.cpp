#include "app/mINI.h"

#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Text(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(INI, ReadsMatchIgnoringCaseFirstMatchTrimmedOrTheDefault) {
    mTestFiles::cTempDir dir;
    const std::string ini = dir / "a.ini";
    std::ofstream(ini)
        << "; comment\r\n[Forms]\r\n  mainwidth =  8340 \r\nMainWidth=1\r\n"
           "Quoted=\"  spaced  \"\r\n[forms]\r\nOther=2\r\n[Folders]\r\nPath=/a=b\r\n";
    // A value runs from the first '=' on, so "/a=b" stays whole. Quotes are removed after
    // trimming, which is how a value keeps its outer spaces.
    const struct {
        const char *Section, *Key, *Want;
    } cases[] = {
        {"FORMS", "MainWidth", "8340"}, // case, spaces, the first of two
        {"Forms", "Quoted", "  spaced  "},
        {"Forms", "Other", "dflt"}, // only the first section of a name counts
        {"Folders", "Path", "/a=b"},
        {"Folders", "Missing", "dflt"},
        {"Nowhere", "Path", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mINI::ReadINI(ini, c.Section, c.Key, "dflt"), c.Want) << c.Section << c.Key;
    // The default is trimmed like a stored value, even when there is no file.
    EXPECT_EQ(mINI::ReadINI(dir / "missing.ini", "Forms", "MainWidth", " 7 "), "7");
}

TEST(INI, ValuesAreCutTo259BytesOnACharacterBoundary) {
    mTestFiles::cTempDir dir;
    const std::string ini = dir / "a.ini";
    // 258 bytes plus the two of the accented letter make 260. A cut at 259 would split the letter,
    // so it is dropped whole and 258 bytes remain.
    std::string value(258, 'x');
    value += "\xC3\xA9tail"; // an e-acute across the limit
    mINI::WriteINI(ini, "S", "K", value);
    EXPECT_EQ(mINI::ReadINI(ini, "S", "K", ""), std::string(258, 'x'));
}

TEST(INI, WritesReplaceInPlaceAppendAndKeepEveryOtherLine) {
    mTestFiles::cTempDir dir;
    const std::string ini = dir / "sub/a.ini"; // the folder is made
    mINI::WriteINI(ini, "Forms", "MainWidth", "100");
    mINI::WriteINI(ini, "Options", "Preview", "True");
    mINI::WriteINI(ini, "forms", "MAINWIDTH", "200");
    mINI::WriteINI(ini, "Forms", "MainHeight", "300");
    // The section header keeps its first spelling, while a replaced key takes the spelling of the
    // latest write.
    EXPECT_EQ(Text(ini), "[Forms]\nMAINWIDTH=200\nMainHeight=300\n[Options]\nPreview=True\n");

    std::ofstream(ini) << "; mine\n[Forms]\nA=1\n\n; between\n[Options]\nB=2\n";
    mINI::WriteINI(ini, "Forms", "C", "3");
    mINI::WriteINI(ini, "Options", "B", "4");
    // C goes right after the section's last entry, ahead of the blank line and the comment that
    // lead into the next section.
    EXPECT_EQ(Text(ini), "; mine\n[Forms]\nA=1\nC=3\n\n; between\n[Options]\nB=4\n");

    mINI::WriteINI(ini, "Forms", "A", "line\nbreak"); // not storable: nothing written
    EXPECT_EQ(mINI::ReadINI(ini, "Forms", "A", ""), "1");
    // Counts the entries of the folder; a.ini has to be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path / "sub"), {}), 1)
        << "no temporary file left beside it";
}

TEST(INI, TheProgramsFolderEndsInASlash) {
    const std::string folder = mINI::AppFolder();
    ASSERT_FALSE(folder.empty());
    // The closing slash lets callers append a file name directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A settings file that is there but can't be read is never written (each write would read
// nothing and leave a file of its one key), and a pipe at the name is neither waited on nor
// replaced: the program runs on the defaults and leaves it all as it was.
TEST(INI, AFileThatCantBeReadIsNeverWritten) {
    mTestFiles::cTempDir dir;
    const std::string locked = dir / "locked.ini", loop = dir / "loop.ini", pipe = dir / "pipe.ini";
    std::ofstream(locked) << "[Forms]\nMainWidth=8340\n";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    std::filesystem::create_symlink("loop.ini", loop); // a link to itself: ELOOP
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> names = {loop, pipe};
    if (geteuid() != 0) names.push_back(locked); // root reads it anyway
    for (const std::string& ini : names) {
        EXPECT_EQ(mINI::ReadINI(ini, "Forms", "MainWidth", "7"), "7") << ini;
        mINI::WriteINI(ini, "Forms", "MainHeight", "300");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    EXPECT_EQ(Text(locked), "[Forms]\nMainWidth=8340\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 3)
        << "no temporary file left beside them";
}
