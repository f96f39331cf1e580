#include "app/mSettings.h"

#include "app/mINI.h"
#include "app/mRecentFiles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kForms = "Forms";
constexpr const char* kOptions = "Options";
constexpr const char* kFolders = "Folders";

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

void ReadSingle(const char* Section, const char* Key, float& Value, bool Positive = false) {
    float v = Value;
    if (mSettings::ParseSingle(Read(Section, Key, mSettings::FormatSingle(Value)), v) &&
        (!Positive || v > 0))
        Value = v;
}

void ReadInteger(const char* Section, const char* Key, int Min, int Max, int& Value) {
    mSettings::ParseInteger(Read(Section, Key, std::to_string(Value)), Min, Max, Value);
}

void ReadCheck(const char* Section, const char* Key, int& Value) {
    ReadInteger(Section, Key, 0, 1, Value);
}

void ReadBoolean(const char* Section, const char* Key, bool& Value) {
    mSettings::ParseBoolean(Read(Section, Key, Value ? "-1" : "0"), Value);
}

void WriteSingle(const char* Section, const char* Key, float Value) {
    Write(Section, Key, mSettings::FormatSingle(Value));
}

void WriteInteger(const char* Section, const char* Key, int Value) {
    Write(Section, Key, std::to_string(Value));
}

void WriteBoolean(const char* Section, const char* Key, bool Value) {
    Write(Section, Key, Value ? "True" : "False");
}

// Integer division of twips as the window's arithmetic does it: rounded, then truncated.
float HalfOf(float twips) {
    return static_cast<float>(static_cast<long long>(std::nearbyint(twips)) / 2);
}

} // namespace

std::string mSettings::SettingsFile() {
    if (const char* named = std::getenv("PIXMOOR_INI"); named && *named) return named;
    const std::string portable = mINI::AppFolder() + "Pixmoor.ini";
    if (Exists(portable)) return portable;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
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
    Value = v != 0;
    return true;
}

std::string mSettings::FormatSingle(float Value) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed);
    return std::string(text, r.ptr);
}

void mSettings::LoadMainSettings(cMain& Main, float ScreenWidth, float ScreenHeight) {
    ReadSingle(kForms, "MainWidth", Main.Width, true);
    ReadSingle(kForms, "MainHeight", Main.Height, true);
    Main.Top = HalfOf(ScreenHeight - Main.Height);
    ReadSingle(kForms, "MainTop", Main.Top);
    Main.Left = HalfOf(ScreenWidth - Main.Width);
    ReadSingle(kForms, "MainLeft", Main.Left);
    ReadInteger(kForms, "MainWindowState", 0, 2, Main.WindowState);
    Main.LastPath = Read(kFolders, "MainLastPath", "");
    ReadBoolean(kOptions, "MainDialogPreview", Main.DialogPreview);
    ReadBoolean(kOptions, "MainDialogFitMode", Main.DialogFitMode);
    ReadInteger(kOptions, "MainDialogJPEGquality", 0, 100, Main.DialogJPEGquality);
}

void mSettings::SaveMainSettings(const cMain& Main) {
    if (Main.WindowState == 0) {
        WriteSingle(kForms, "MainWidth", Main.Width);
        WriteSingle(kForms, "MainHeight", Main.Height);
        WriteSingle(kForms, "MainTop", Main.Top);
        WriteSingle(kForms, "MainLeft", Main.Left);
    }
    WriteInteger(kForms, "MainWindowState", Main.WindowState);
    Write(kFolders, "MainLastPath", Main.LastPath);
    WriteBoolean(kOptions, "MainDialogPreview", Main.DialogPreview);
    WriteBoolean(kOptions, "MainDialogFitMode", Main.DialogFitMode);
    WriteInteger(kOptions, "MainDialogJPEGquality", Main.DialogJPEGquality);
}

void mSettings::LoadPanViewSettings(cPanView& PanView) {
    ReadSingle(kForms, "PanViewWidth", PanView.Width, true);
    ReadSingle(kForms, "PanViewHeight", PanView.Height, true);
    ReadSingle(kForms, "PanViewTop", PanView.Top);
    ReadSingle(kForms, "PanViewLeft", PanView.Left);
}

void mSettings::SavePanViewSettings(const cPanView& PanView) {
    WriteSingle(kForms, "PanViewWidth", PanView.Width);
    WriteSingle(kForms, "PanViewHeight", PanView.Height);
    WriteSingle(kForms, "PanViewTop", PanView.Top);
    WriteSingle(kForms, "PanViewLeft", PanView.Left);
}

void mSettings::LoadFilterSettings(cFilter& Filter) {
    ReadSingle(kForms, "FilterTop", Filter.Top);
    ReadSingle(kForms, "FilterLeft", Filter.Left);
    ReadCheck(kOptions, "FilterBeforeFit", Filter.BeforeFit);
    ReadCheck(kOptions, "FilterBeforePickColor", Filter.BeforePickColor);
    ReadCheck(kOptions, "FilterResetValues", Filter.ResetValues);
    ReadCheck(kOptions, "FilterNoClose", Filter.NoClose);
}

void mSettings::SaveFilterSettings(const cFilter& Filter) {
    WriteSingle(kForms, "FilterTop", Filter.Top);
    WriteSingle(kForms, "FilterLeft", Filter.Left);
    WriteInteger(kOptions, "FilterBeforeFit", Filter.BeforeFit);
    WriteInteger(kOptions, "FilterBeforePickColor", Filter.BeforePickColor);
    WriteInteger(kOptions, "FilterResetValues", Filter.ResetValues);
    WriteInteger(kOptions, "FilterNoClose", Filter.NoClose);
}

void mSettings::LoadTexturizeSettings(cTexturize& Texturize) {
    ReadSingle(kForms, "TexturizeTop", Texturize.Top);
    ReadSingle(kForms, "TexturizeLeft", Texturize.Left);
    ReadInteger(kOptions, "TexturizeWeight", 0, 100, Texturize.Weight);
    ReadCheck(kOptions, "TexturizeInvert", Texturize.Invert);
    ReadCheck(kOptions, "TexturizeFitMode", Texturize.FitMode);
    ReadCheck(kOptions, "TexturizeNoClose", Texturize.NoClose);
    const std::string folder = Read(kFolders, "TexturizeFolder", Texturize.Folder);
    int index = -1;
    if (ParseInteger(Read(kFolders, "TexturizeFile", "<None>"), -1, 32767, index))
        Texturize.Folder = folder;
    else
        index = -1;
    Texturize.File = index;
}

void mSettings::SaveTexturizeSettings(const cTexturize& Texturize) {
    WriteSingle(kForms, "TexturizeTop", Texturize.Top);
    WriteSingle(kForms, "TexturizeLeft", Texturize.Left);
    Write(kFolders, "TexturizeFolder", Texturize.Folder);
    WriteInteger(kFolders, "TexturizeFile", Texturize.File);
    WriteInteger(kOptions, "TexturizeWeight", Texturize.Weight);
    WriteInteger(kOptions, "TexturizeInvert", Texturize.Invert);
    WriteInteger(kOptions, "TexturizeFitMode", Texturize.FitMode);
    WriteInteger(kOptions, "TexturizeNoClose", Texturize.NoClose);
}

void mSettings::LoadBrowsingSettings(cBrowsing& Browsing) {
    Browsing.Recent.clear();
    for (int i = 1; i <= mRecentFiles::kCount; ++i) {
        const std::string key = "Recent" + std::to_string(i);
        const std::string name = Read("Recent", key.c_str(), "");
        if (!name.empty()) Browsing.Recent.push_back(name);
    }
    ReadBoolean(kOptions, "SaveKeepsFormat", Browsing.SaveKeepsFormat);
    ReadBoolean(kOptions, "InfoPanel", Browsing.InfoPanel);
    ReadSingle(kOptions, "InfoPanelWidth", Browsing.InfoPanelWidth, true);
    ReadBoolean(kOptions, "Thumbnails", Browsing.Thumbnails);
    Browsing.CopyMoveFolder = Read(kFolders, "CopyMoveFolder", Browsing.CopyMoveFolder);
}

void mSettings::SaveBrowsingSettings(const cBrowsing& Browsing) {
    for (int i = 1; i <= mRecentFiles::kCount; ++i) {
        const std::string key = "Recent" + std::to_string(i);
        Write("Recent", key.c_str(),
              std::size_t(i) <= Browsing.Recent.size() ? Browsing.Recent[std::size_t(i - 1)] : "");
    }
    WriteBoolean(kOptions, "SaveKeepsFormat", Browsing.SaveKeepsFormat);
    WriteBoolean(kOptions, "InfoPanel", Browsing.InfoPanel);
    WriteSingle(kOptions, "InfoPanelWidth", Browsing.InfoPanelWidth);
    WriteBoolean(kOptions, "Thumbnails", Browsing.Thumbnails);
    Write(kFolders, "CopyMoveFolder", Browsing.CopyMoveFolder);
}

void mSettings::LoadResizeSettings(cResize& Resize) {
    ReadCheck(kOptions, "ResizeAspectRatio", Resize.AspectRatio);
    ReadCheck(kOptions, "ResizeResample", Resize.Resample);
}

void mSettings::SaveResizeSettings(const cResize& Resize) {
    WriteInteger(kOptions, "ResizeAspectRatio", Resize.AspectRatio);
    WriteInteger(kOptions, "ResizeResample", Resize.Resample);
}
