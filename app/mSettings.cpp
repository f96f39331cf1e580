/*
 * Moves the windows' settings between structs and the text of the settings file. Constant tables
 * pair each section and key with a pointer to member; Load and Save walk a table, and the member's
 * type picks the ReadValue or TextOf overload. Read and Write sit below them and work out the
 * file's path again for every key. A value's present content is handed down as the default, so
 * what a struct holds before a load matters. The one shared state is g_keepPlaces, which holds
 * back the place keys in Save.
 */
#include "app/mSettings.h"

#include "app/mINI.h"
#include "app/mRecentFiles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <variant>

namespace {

constexpr const char* kForms = "Forms";
constexpr const char* kOptions = "Options";
constexpr const char* kFolders = "Folders";

// Only a regular file counts, so a folder of that name doesn't; stat follows links, so a link to a
// regular file does.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Read(const char* Section, const char* Key, const std::string& Default) {
    return mINI::ReadINI(mSettings::SettingsFile(), Section, Key, Default);
}

void Write(const char* Section, const char* Key, const std::string& Value) {
    mINI::WriteINI(mSettings::SettingsFile(), Section, Key, Value);
}

// A key of the settings file and what its text may be: an integer's range (a check box is
// 0..1); a size takes only a positive number.
struct cKeyPlace {
    const char* Section;
    const char* Key;
    // Min and Max bound integers and are ignored for the other types, so the 0, 0 in a size's row
    // is there just to reach Positive. An integer row that left them out would accept nothing but
    // 0.
    int Min = 0, Max = 0;
    bool Positive = false;
};

// A key and the member of a window's settings it holds: a single-precision number, an
// integer, a True/False option or a text. One table per window is read by Load and written
// by Save, in its order.
template <class T> struct cKey {
    cKeyPlace Place;
    std::variant<float T::*, int T::*, bool T::*, std::string T::*> Field;
};

// A missing key, or a text that is not one of the type, leaves the value as it was.
void ReadValue(const cKeyPlace& k, float& Value) {
    // The number is parsed into v first because a size of 0 or -5 parses well and must still be
    // dropped by the Positive test.
    float v = Value;
    if (mSettings::ParseSingle(Read(k.Section, k.Key, mSettings::FormatSingle(Value)), v) &&
        (!k.Positive || v > 0))
        Value = v;
}

void ReadValue(const cKeyPlace& k, int& Value) {
    // ParseInteger writes Value only when it succeeds, so its result needs no look here.
    mSettings::ParseInteger(Read(k.Section, k.Key, std::to_string(Value)), k.Min, k.Max, Value);
}

void ReadValue(const cKeyPlace& k, bool& Value) {
    mSettings::ParseBoolean(Read(k.Section, k.Key, Value ? "-1" : "0"), Value);
}

void ReadValue(const cKeyPlace& k, std::string& Value) {
    Value = Read(k.Section, k.Key, Value);
}

std::string TextOf(float Value) {
    return mSettings::FormatSingle(Value);
}

std::string TextOf(int Value) {
    return std::to_string(Value);
}

std::string TextOf(bool Value) {
    return Value ? "True" : "False";
}

std::string TextOf(const std::string& Value) {
    return Value;
}

// The table must be an array, since N is deduced from it. Rows are read in order, each one
// independently: a bad text in one key doesn't stop the next.
template <class T, std::size_t N> void Load(const cKey<T> (&Keys)[N], T& Values) {
    for (const cKey<T>& k : Keys)
        std::visit([&](auto field) { ReadValue(k.Place, Values.*field); }, k.Field);
}

// Applies to every window's Save at once; Load doesn't look at it, so stored places are still
// read.
bool g_keepPlaces = false;

// A window's place: its Top and Left keys.
bool IsPlace(const cKeyPlace& k) {
    // The test is on the key's ending, so a new key ending in Top or Left becomes a place and is
    // held back with the others.
    const std::string_view key = k.Key;
    return key.ends_with("Top") || key.ends_with("Left");
}

template <class T, std::size_t N> void Save(const cKey<T> (&Keys)[N], const T& Values) {
    for (const cKey<T>& k : Keys)
        if (!g_keepPlaces || !IsPlace(k.Place))
            std::visit(
                [&](auto field) { Write(k.Place.Section, k.Place.Key, TextOf(Values.*field)); },
                k.Field);
}

using mSettings::cBrowsing;
using mSettings::cFilter;
using mSettings::cMain;
using mSettings::cPanView;
using mSettings::cResize;
using mSettings::cSlideshowSettings;
using mSettings::cTexturize;

// The main window's size, then its place (whose default, centred, follows the size), then the
// rest; size and place are written only while the window is normal.
const cKey<cMain> kMainSize[] = {
    {{kForms, "MainWidth", 0, 0, true}, &cMain::Width},
    {{kForms, "MainHeight", 0, 0, true}, &cMain::Height},
};
const cKey<cMain> kMainPlace[] = {
    {{kForms, "MainTop"}, &cMain::Top},
    {{kForms, "MainLeft"}, &cMain::Left},
};
const cKey<cMain> kMain[] = {
    {{kForms, "MainWindowState", 0, 2}, &cMain::WindowState},
    {{kFolders, "MainLastPath"}, &cMain::LastPath},
    {{kOptions, "MainDialogPreview"}, &cMain::DialogPreview},
    {{kOptions, "MainDialogFitMode"}, &cMain::DialogFitMode},
    {{kOptions, "MainDialogJPEGquality", 0, 100}, &cMain::DialogJPEGquality},
};
const cKey<cPanView> kPanView[] = {
    {{kForms, "PanViewWidth", 0, 0, true}, &cPanView::Width},
    {{kForms, "PanViewHeight", 0, 0, true}, &cPanView::Height},
    {{kForms, "PanViewTop"}, &cPanView::Top},
    {{kForms, "PanViewLeft"}, &cPanView::Left},
};
// The four check boxes are int members, so they are written as 0 or 1; a bool member would be
// written as True or False.
const cKey<cFilter> kFilter[] = {
    {{kForms, "FilterTop"}, &cFilter::Top},
    {{kForms, "FilterLeft"}, &cFilter::Left},
    {{kOptions, "FilterBeforeFit", 0, 1}, &cFilter::BeforeFit},
    {{kOptions, "FilterBeforePickColor", 0, 1}, &cFilter::BeforePickColor},
    {{kOptions, "FilterResetValues", 0, 1}, &cFilter::ResetValues},
    {{kOptions, "FilterNoClose", 0, 1}, &cFilter::NoClose},
};
// TexturizeFile below -1 is never stored: it tells that no index was read.
constexpr int kNoIndexRead = -2;
const cKey<cTexturize> kTexturize[] = {
    {{kForms, "TexturizeTop"}, &cTexturize::Top},
    {{kForms, "TexturizeLeft"}, &cTexturize::Left},
    {{kFolders, "TexturizeFolder"}, &cTexturize::Folder},
    {{kFolders, "TexturizeFile", -1, 32767}, &cTexturize::File},
    {{kOptions, "TexturizeWeight", 0, 100}, &cTexturize::Weight},
    {{kOptions, "TexturizeInvert", 0, 1}, &cTexturize::Invert},
    {{kOptions, "TexturizeFitMode", 0, 1}, &cTexturize::FitMode},
    {{kOptions, "TexturizeNoClose", 0, 1}, &cTexturize::NoClose},
};
// The recent files are a list of their own (Recent1, Recent2, ...); the rest is a table.
const cKey<cBrowsing> kBrowsing[] = {
    {{kOptions, "InfoPanelWidth", 0, 0, true}, &cBrowsing::InfoPanelWidth},
    {{kFolders, "CopyMoveFolder"}, &cBrowsing::CopyMoveFolder},
};
const cKey<cSlideshowSettings> kSlideshow[] = {
    {{kOptions, "SlideshowSeconds", 1, 3600}, &cSlideshowSettings::Seconds},
};
const cKey<cResize> kResize[] = {
    {{kOptions, "ResizeAspectRatio", 0, 1}, &cResize::AspectRatio},
    {{kOptions, "ResizeResample", 0, 1}, &cResize::Resample},
};

// Integer division of twips as the window's arithmetic does it: rounded, then truncated.
float HalfOf(float twips) {
    // nearbyint rounds halves to even by default and the division drops the remainder towards
    // zero: 6060.5 becomes 6060, then 3030, and -7 becomes -3 when the window is larger than the
    // screen.
    return static_cast<float>(static_cast<long long>(std::nearbyint(twips)) / 2);
}

} // namespace

std::string mSettings::SettingsFile() {
    // An empty variable counts as unset. The named file isn't tested for existence, so a first run
    // can name one still to be written.
    if (const char* named = std::getenv("PIXMOOR_INI"); named && *named) return named;
    const std::string portable = mINI::AppFolder() + "Pixmoor.ini";
    if (Exists(portable)) return portable;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With neither usable, the path
    // beside the program is returned although no file is there.
    if (config && config[0] == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        return portable;
    return folder + "/pixmoor/Pixmoor.ini";
}

bool mSettings::ParseSingle(const std::string& Text, float& Value) {
    if (Text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(Text.c_str(), &end);
    // The end test refuses trailing text such as "12px". The limit of 3.0e38 lies just under the
    // largest float, so the cast below can't overflow.
    if (end != Text.c_str() + Text.size() || !std::isfinite(v) || std::fabs(v) > 3.0e38)
        return false;
    Value = static_cast<float>(v);
    return true;
}

bool mSettings::ParseInteger(const std::string& Text, int Min, int Max, int& Value) {
    if (Text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(Text.c_str(), &end);
    if (end != Text.c_str() + Text.size() || !std::isfinite(v)) return false;
    // A fraction is rounded, not refused, and the range is tested afterwards: with 0..100, "100.4"
    // is taken as 100 and "100.6" is refused as 101. Testing before the cast also keeps huge
    // numbers out of it.
    const double r = std::nearbyint(v);
    if (r < Min || r > Max) return false;
    Value = static_cast<int>(r);
    return true;
}

bool mSettings::ParseBoolean(const std::string& Text, bool& Value) {
    if (strcasecmp(Text.c_str(), "True") == 0) return Value = true, true;
    if (strcasecmp(Text.c_str(), "False") == 0) return Value = false, true;
    float v = 0;
    if (!ParseSingle(Text, v)) return false;
    // Any number but zero is true, which covers both 1 and the "-1" that ReadValue passes as its
    // default.
    Value = v != 0;
    return true;
}

std::string mSettings::FormatSingle(float Value) {
    char text[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same float, so
    // repeated loads and saves don't drift. Any float in this form fits 64 characters.
    const auto r = std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed);
    return std::string(text, r.ptr);
}

void mSettings::LoadMainSettings(cMain& Main, float ScreenWidth, float ScreenHeight) {
    Load(kMainSize, Main);
    // The stored size must be in Main by now, as the centre depends on it. On a screen of 28800 x
    // 16200 twips the design size gives Top 5070 and Left 10230. Whatever Top and Left came in
    // with is replaced, and if just one of the two keys is stored, the other stays centred.
    Main.Top = HalfOf(ScreenHeight - Main.Height);
    Main.Left = HalfOf(ScreenWidth - Main.Width);
    Load(kMainPlace, Main);
    Load(kMain, Main);
}

void mSettings::KeepStoredPlaces(bool Keep) {
    g_keepPlaces = Keep;
}

void mSettings::SaveMainSettings(const cMain& Main) {
    if (Main.WindowState == 0) {
        Save(kMainSize, Main);
        Save(kMainPlace, Main);
    }
    // Written in every state, so a maximised close stores 2 beside the size and place of an
    // earlier save.
    Save(kMain, Main);
}

void mSettings::LoadPanViewSettings(cPanView& PanView) {
    Load(kPanView, PanView);
}

void mSettings::SavePanViewSettings(const cPanView& PanView) {
    Save(kPanView, PanView);
}

void mSettings::LoadFilterSettings(cFilter& Filter) {
    Load(kFilter, Filter);
}

void mSettings::SaveFilterSettings(const cFilter& Filter) {
    Save(kFilter, Filter);
}

void mSettings::LoadTexturizeSettings(cTexturize& Texturize) {
    // The stored folder counts only together with a stored index.
    const std::string folder = Texturize.Folder;
    // -2 lies outside the key's range of -1..32767, so no text in the file can produce it, and
    // finding it after Load proves that the index was missing or refused.
    Texturize.File = kNoIndexRead;
    Load(kTexturize, Texturize);
    // A stored -1 is a valid index meaning none, so it doesn't come here and the stored folder
    // stays. The other members keep what was read in both cases.
    if (Texturize.File == kNoIndexRead) {
        Texturize.Folder = folder;
        Texturize.File = -1;
    }
}

void mSettings::SaveTexturizeSettings(const cTexturize& Texturize) {
    Save(kTexturize, Texturize);
}

void mSettings::LoadOption(const char* Key, bool& Value) {
    ReadValue({kOptions, Key}, Value);
}

void mSettings::SaveOption(const char* Key, bool Value) {
    Write(kOptions, Key, TextOf(Value));
}

void mSettings::LoadBrowsingSettings(cBrowsing& Browsing) {
    // Unlike the other members, Recent doesn't keep its incoming content. Empty slots are skipped,
    // so names stored in Recent1 and Recent3 come back as entries 0 and 1.
    Browsing.Recent.clear();
    for (int i = 1; i <= mRecentFiles::kCount; ++i) {
        const std::string key = "Recent" + std::to_string(i);
        const std::string name = Read("Recent", key.c_str(), "");
        if (!name.empty()) Browsing.Recent.push_back(name);
    }
    Load(kBrowsing, Browsing);
}

void mSettings::SaveBrowsingSettings(const cBrowsing& Browsing) {
    // Every slot is written, with an empty text past the end of the list; otherwise names from a
    // longer list saved earlier would come back. Names beyond kCount are not stored.
    for (int i = 1; i <= mRecentFiles::kCount; ++i) {
        const std::string key = "Recent" + std::to_string(i);
        Write("Recent", key.c_str(),
              std::size_t(i) <= Browsing.Recent.size() ? Browsing.Recent[std::size_t(i - 1)] : "");
    }
    Save(kBrowsing, Browsing);
}

void mSettings::LoadSlideshowSettings(cSlideshowSettings& Slideshow) {
    Load(kSlideshow, Slideshow);
}

void mSettings::SaveSlideshowSettings(const cSlideshowSettings& Slideshow) {
    Save(kSlideshow, Slideshow);
}

void mSettings::LoadResizeSettings(cResize& Resize) {
    Load(kResize, Resize);
}

void mSettings::SaveResizeSettings(const cResize& Resize) {
    Save(kResize, Resize);
}
