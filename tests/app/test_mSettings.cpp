/*
 * Checks how the windows' settings travel between their structs and the ini file. Each test points
 * PIXMOOR_INI at a file in a folder of its own through cSettingsFile, then saves and loads through
 * mSettings and looks at the stored text with mINI. A load changes only what the file holds in
 * usable form, so the defaults in the struct decide the rest. The environment variable and the
 * KeepStoredPlaces switch belong to the whole process, so a test that sets them has to put them
 * back.
 */
#include "app/mSettings.h"

#include "app/mINI.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// Points PIXMOOR_INI at a fresh file for one test.
struct cSettingsFile {
    // Must stay declared before Path, which is built from it: members are initialised in the order
    // of declaration.
    mTestFiles::cTempDir Dir;
    std::string Path = Dir / "Pixmoor.ini";
    cSettingsFile() { setenv("PIXMOOR_INI", Path.c_str(), 1); }
    ~cSettingsFile() { unsetenv("PIXMOOR_INI"); }
    std::string Get(const char* section, const char* key) const {
        // The default is a text no test stores, so a missing key can be told from one with an
        // empty value.
        return mINI::ReadINI(Path, section, key, "<none>");
    }
};

// 28800 by 16200, in the same unit as the window sizes; the centred places below are worked out
// from these.
constexpr float kScreenW = 1920 * 15, kScreenH = 1080 * 15;

} // namespace

TEST(Settings, FirstRunGivesTheDesignValuesCentred) {
    cSettingsFile file;
    mSettings::cMain main;
    mSettings::LoadMainSettings(main, kScreenW, kScreenH);
    EXPECT_EQ(main.Width, 8340);
    EXPECT_EQ(main.Height, 6060);
    // With nothing stored the window is centred from its design size: top (16200 - 6060) / 2 =
    // 5070, left (28800 - 8340) / 2 = 10230.
    EXPECT_EQ(main.Top, (16200 - 6060) / 2);
    EXPECT_EQ(main.Left, (28800 - 8340) / 2);
    EXPECT_EQ(main.WindowState, 0);
    EXPECT_TRUE(main.DialogPreview);
    EXPECT_TRUE(main.DialogFitMode);
    EXPECT_EQ(main.DialogJPEGquality, 90);
    EXPECT_EQ(main.LastPath, "");

    mSettings::cFilter filter;
    mSettings::LoadFilterSettings(filter);
    EXPECT_EQ(filter.BeforeFit, 1);
    EXPECT_EQ(filter.BeforePickColor, 1);
    EXPECT_EQ(filter.ResetValues, 0);
    mSettings::cTexturize tex;
    // The caller puts the default folder in before loading; with no folder stored it has to come
    // through unchanged, with File at -1 for nothing selected.
    tex.Folder = "/bundled/textures";
    mSettings::LoadTexturizeSettings(tex);
    EXPECT_EQ(tex.Weight, 25);
    EXPECT_EQ(tex.Folder, "/bundled/textures");
    EXPECT_EQ(tex.File, -1);
    mSettings::cResize resize;
    mSettings::LoadResizeSettings(resize);
    EXPECT_EQ(resize.AspectRatio, 1);
    EXPECT_EQ(resize.Resample, 1);
}

TEST(Settings, RoundTripOfEveryWindow) {
    cSettingsFile file;
    // Filled by position: width, height, top, left, window state, last path, preview, fit mode,
    // JPEG quality. Reordering the fields of cMain would silently change what these tests store.
    mSettings::cMain main{1000.5f, 2000, -300, 45, 0, "/pics/a b.jpg", false, true, 55};
    mSettings::SaveMainSettings(main);
    EXPECT_EQ(file.Get("Forms", "MainWidth"), "1000.5");
    EXPECT_EQ(file.Get("Forms", "MainHeight"), "2000");
    EXPECT_EQ(file.Get("Options", "MainDialogPreview"), "False");
    mSettings::cMain back;
    mSettings::LoadMainSettings(back, kScreenW, kScreenH);
    // 1000.5 has an exact binary form, so the value read back from text can be compared with ==.
    EXPECT_EQ(back.Width, 1000.5f);
    // A negative place is valid, unlike a negative size: a window may lie partly above the screen.
    EXPECT_EQ(back.Top, -300);
    EXPECT_EQ(back.Left, 45);
    EXPECT_EQ(back.LastPath, "/pics/a b.jpg");
    EXPECT_FALSE(back.DialogPreview);
    EXPECT_EQ(back.DialogJPEGquality, 55);

    mSettings::SavePanViewSettings({100, 200, 300, 400});
    mSettings::cPanView pan;
    mSettings::LoadPanViewSettings(pan);
    EXPECT_EQ(pan.Width, 100);
    EXPECT_EQ(pan.Left, 400);
    // Top, left, then the four options. BeforeFit is 0 here because its default is 1; a load that
    // read nothing would show.
    mSettings::SaveFilterSettings({15, 30, 0, 0, 1, 1});
    mSettings::cFilter filter;
    mSettings::LoadFilterSettings(filter);
    EXPECT_EQ(filter.Top, 15);
    EXPECT_EQ(filter.BeforeFit, 0);
    EXPECT_EQ(filter.NoClose, 1);
    mSettings::SaveTexturizeSettings({1, 2, 70, 1, 1, 0, "/t", 3});
    mSettings::cTexturize tex;
    mSettings::LoadTexturizeSettings(tex);
    EXPECT_EQ(tex.Weight, 70);
    EXPECT_EQ(tex.Folder, "/t");
    EXPECT_EQ(tex.File, 3);
    mSettings::SaveResizeSettings({0, 1});
    mSettings::cResize resize;
    mSettings::LoadResizeSettings(resize);
    EXPECT_EQ(resize.AspectRatio, 0);
}

TEST(Settings, AMaximisedCloseKeepsTheNormalPlace) {
    cSettingsFile file;
    mSettings::SaveMainSettings({5000, 4000, 150, 300, 0, "", true, true, 90});
    // Window state 2 is the maximised one. Its size and place are not written, so the 5000 x 4000
    // of the save before stay, while the state and the last path are replaced.
    mSettings::SaveMainSettings({99999, 99999, 0, 0, 2, "/x.bmp", true, true, 90});
    mSettings::cMain back;
    mSettings::LoadMainSettings(back, kScreenW, kScreenH);
    EXPECT_EQ(back.Width, 5000);
    EXPECT_EQ(back.Top, 150);
    EXPECT_EQ(back.WindowState, 2);
    EXPECT_EQ(back.LastPath, "/x.bmp");
}

// Under a compositor that places windows itself, a window's place is unknown: every window's
// stored place stays for a later run, its size is written.
TEST(Settings, KeptPlacesAreNotOverwritten) {
    cSettingsFile file;
    mSettings::SaveMainSettings({5000, 4000, 150, 300, 0, "", true, true, 90});
    mSettings::SavePanViewSettings({100, 200, 300, 400});
    mSettings::SaveFilterSettings({15, 30, 0, 0, 1, 1});
    mSettings::SaveTexturizeSettings({45, 60, 70, 1, 1, 0, "/t", 3});
    // From here on the saves leave out top and left. The zeros passed below stand for places that
    // aren't known and must not reach the file.
    mSettings::KeepStoredPlaces(true);
    mSettings::SaveMainSettings({6000, 4500, 0, 0, 0, "", true, true, 90});
    mSettings::SavePanViewSettings({110, 210, 0, 0});
    mSettings::SaveFilterSettings({0, 0, 1, 0, 1, 1});
    mSettings::SaveTexturizeSettings({0, 0, 20, 1, 1, 0, "/t", 3});
    // The switch outlives this test, so it is turned off again; otherwise later saves in the same
    // run would store no places.
    mSettings::KeepStoredPlaces(false);
    // The first eight are the places of the first round of saves, the last two the sizes of the
    // second.
    const std::pair<const char*, const char*> kept[] = {
        {"MainTop", "150"},     {"MainLeft", "300"},     {"PanViewTop", "300"},
        {"PanViewLeft", "400"}, {"FilterTop", "15"},     {"FilterLeft", "30"},
        {"TexturizeTop", "45"}, {"TexturizeLeft", "60"}, {"MainWidth", "6000"},
        {"PanViewWidth", "110"}};
    for (const auto& [key, value] : kept) EXPECT_EQ(file.Get("Forms", key), value) << key;
    EXPECT_EQ(file.Get("Options", "FilterBeforeFit"), "1");
    EXPECT_EQ(file.Get("Options", "TexturizeWeight"), "20");
}

TEST(Settings, ValuesThatCannotBeConvertedKeepTheirDefaults) {
    cSettingsFile file;
    // One bad value of each kind: no number, a negative size, a number too large for the type, a
    // state, quality or flag out of its range, and a word that is no boolean. Each is dropped on
    // its own, without spoiling its neighbours.
    std::ofstream(file.Path) << "[Forms]\nMainWidth=wide\nMainHeight=-5\nMainTop=1e999\n"
                                "MainWindowState=7\n[Options]\nMainDialogPreview=0\n"
                                "MainDialogFitMode=perhaps\nMainDialogJPEGquality=300\n"
                                "FilterBeforeFit=2\nTexturizeWeight=abc\n"
                                "[Folders]\nTexturizeFolder=/gone\nTexturizeFile=<None>\n";
    mSettings::cMain main;
    mSettings::LoadMainSettings(main, kScreenW, kScreenH);
    EXPECT_EQ(main.Width, 8340);
    EXPECT_EQ(main.Height, 6060);
    // The stored top overflows and the stored height is refused, so the place is centred again
    // from the design height.
    EXPECT_EQ(main.Top, (16200 - 6060) / 2);
    EXPECT_EQ(main.WindowState, 0);
    EXPECT_FALSE(main.DialogPreview); // "0" by hand reads as false
    EXPECT_TRUE(main.DialogFitMode);
    EXPECT_EQ(main.DialogJPEGquality, 90);
    mSettings::cFilter filter;
    mSettings::LoadFilterSettings(filter);
    EXPECT_EQ(filter.BeforeFit, 1);
    mSettings::cTexturize tex;
    tex.Folder = "/bundled";
    mSettings::LoadTexturizeSettings(tex);
    EXPECT_EQ(tex.Weight, 25);
    EXPECT_EQ(tex.Folder, "/bundled"); // no usable index: the default folder, nothing selected
    EXPECT_EQ(tex.File, -1);
}

TEST(Settings, TextConversions) {
    const struct {
        const char* Text;
        bool Ok, Value;
    } booleans[] = {{"True", true, true}, {"false", true, false}, {"-1", true, true},
                    {"0", true, false},   {"2.5", true, true},    {"yes", false, false},
                    {"", false, false}};
    for (const auto& c : booleans) {
        // Starts as the opposite of the expected value, so a parser that returns true without
        // setting it is caught.
        bool v = !c.Value;
        EXPECT_EQ(mSettings::ParseBoolean(c.Text, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
    int i = 5;
    EXPECT_TRUE(mSettings::ParseInteger("2.5", 0, 100, i));
    // A half goes to the even neighbour, so 2.5 gives 2 and not 3.
    EXPECT_EQ(i, 2); // halves to even
    EXPECT_FALSE(mSettings::ParseInteger("101", 0, 100, i));
    EXPECT_FALSE(mSettings::ParseInteger("12abc", 0, 100, i));
    // Neither the number past the limit nor the one with letters behind it has touched i, so a
    // caller's default survives a failed parse.
    EXPECT_EQ(i, 2);
    EXPECT_EQ(mSettings::FormatSingle(8340), "8340");
    EXPECT_EQ(mSettings::FormatSingle(-0.25f), "-0.25");
    // The float nearest to 1e20, written out in full digits and without an exponent.
    EXPECT_EQ(mSettings::FormatSingle(1e20f), "100000002004087734272");
}

TEST(Settings, TheFileIsNamedByTheEnvironmentOrTheConfigFolder) {
    unsetenv("PIXMOOR_INI");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before the setenv below, which may make the pointer from getenv invalid. After that
    // old serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(mSettings::SettingsFile(), "/cfg/pixmoor/Pixmoor.ini");
    setenv("PIXMOOR_INI", "/elsewhere/p.ini", 1);
    // PIXMOOR_INI wins though XDG_CONFIG_HOME is still set, and it names the file itself, not a
    // folder.
    EXPECT_EQ(mSettings::SettingsFile(), "/elsewhere/p.ini");
    unsetenv("PIXMOOR_INI");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(Settings, BrowsingRoundTrip) {
    cSettingsFile file;
    mSettings::cBrowsing first;
    mSettings::LoadBrowsingSettings(first);
    EXPECT_TRUE(first.Recent.empty());
    // The default width of the panel, which stays because the fresh file has no key for it.
    EXPECT_EQ(first.InfoPanelWidth, 4500);

    mSettings::cBrowsing b;
    b.Recent = {"/p/3.jpg", "/p/a b.png", "/p/1.jpg"};
    b.InfoPanelWidth = 4200;
    b.CopyMoveFolder = "/home/ann/Kept";
    mSettings::SaveBrowsingSettings(b);
    // The keys are numbered from 1, so Recent2 holds the second name of the list.
    EXPECT_EQ(file.Get("Recent", "Recent2"), "/p/a b.png");
    EXPECT_EQ(file.Get("Folders", "CopyMoveFolder"), "/home/ann/Kept");
    mSettings::cBrowsing back;
    mSettings::LoadBrowsingSettings(back);
    EXPECT_EQ(back.Recent, b.Recent);
    EXPECT_EQ(back.InfoPanelWidth, 4200);
    EXPECT_EQ(back.CopyMoveFolder, b.CopyMoveFolder);

    // A shorter list clears the keys it no longer fills.
    b.Recent = {"/p/9.jpg"};
    mSettings::SaveBrowsingSettings(b);
    // back still holds the three names of the load before, so this also shows that loading
    // replaces the list and doesn't add to it. Had Recent2 and Recent3 kept their text, the old
    // names would return here.
    mSettings::LoadBrowsingSettings(back);
    EXPECT_EQ(back.Recent, b.Recent);
}

// Every window saved into a fresh file: each key in its section, in the order the windows and
// their tables write them, with its text as written.
TEST(Settings, AFreshFileHoldsEveryKeyInItsPlace) {
    cSettingsFile file;
    mSettings::SaveMainSettings({1000.5f, 2000, -300, 45, 0, "/pics/a b.jpg", false, true, 55});
    mSettings::SavePanViewSettings({100, 200, 300, 400});
    mSettings::SaveFilterSettings({15, 30, 0, 1, 0, 1});
    mSettings::SaveTexturizeSettings({1, 2, 70, 1, 0, 1, "/t", 3});
    mSettings::SaveResizeSettings({0, 1});
    mSettings::SaveOption("ColorsOptimal", true);
    const std::vector<std::uint8_t> bytes = mTestFiles::ReadAll(file.Path);
    // The whole file is compared, so a changed order of writing fails too. The first save creates
    // the sections as Forms, Folders, Options; later keys join the end of their section, which is
    // why TexturizeFolder stands before [Options] although it was saved after the options of the
    // main window.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "[Forms]\nMainWidth=1000.5\nMainHeight=2000\nMainTop=-300\nMainLeft=45\n"
              "MainWindowState=0\nPanViewWidth=100\nPanViewHeight=200\nPanViewTop=300\n"
              "PanViewLeft=400\nFilterTop=15\nFilterLeft=30\nTexturizeTop=1\nTexturizeLeft=2\n"
              "[Folders]\nMainLastPath=/pics/a b.jpg\nTexturizeFolder=/t\nTexturizeFile=3\n"
              "[Options]\nMainDialogPreview=False\nMainDialogFitMode=True\n"
              "MainDialogJPEGquality=55\nFilterBeforeFit=0\nFilterBeforePickColor=1\n"
              "FilterResetValues=0\nFilterNoClose=1\nTexturizeWeight=70\nTexturizeInvert=1\n"
              "TexturizeFitMode=0\nTexturizeNoClose=1\nResizeAspectRatio=0\nResizeResample=1\n"
              "ColorsOptimal=True\n");
}

// The menus' options: True or False written, numbers read too, anything else ignored.
TEST(Settings, MenuOptionsAreTrueOrFalse) {
    cSettingsFile file;
    const struct {
        const char* stored; // nullptr: no such key
        bool before, after;
    } cases[] = {
        {nullptr, true, true},  {nullptr, false, false}, {"True", false, true},
        {"false", true, false}, {"0", true, false},      {"-1", false, true},
        {"7", false, true},     {"yes", true, true},     {"", false, false},
    };
    // Where a stored value should count, before is its opposite; where it should be ignored,
    // before and after are the same.
    for (const auto& c : cases) {
        // Each case starts without a file, so the key of the case before can't answer for one that
        // stores none. Removing a file that isn't there is no error.
        std::filesystem::remove(file.Path);
        if (c.stored) mINI::WriteINI(file.Path, "Options", "Opt", c.stored);
        bool value = c.before;
        mSettings::LoadOption("Opt", value);
        EXPECT_EQ(value, c.after) << (c.stored ? c.stored : "(missing)");
    }
    mSettings::SaveOption("Opt", false);
    // The text is spelled with a capital, whatever spelling LoadOption accepts.
    EXPECT_EQ(file.Get("Options", "Opt"), "False");
    mSettings::SaveOption("Opt", true);
    EXPECT_EQ(file.Get("Options", "Opt"), "True");
}
