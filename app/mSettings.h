// mSettings: what each window keeps in the settings file between runs.
//
// One read and one write routine per window with settings, both going through the window's
// one table of keys. A routine takes the window's values as they stand (its design values on
// a first run) and reads or writes its keys in the order below; a key that is missing, or
// whose text can't be taken as its type (letters in a size, a check box of 7, a weight of
// 300), leaves the value as it was. Places and sizes are twips (15 per pixel), written as
// single-precision numbers ("8340", "8340.5"); check boxes 0 or 1; the main window's two
// options "True" or "False" (numbers are read too, any but 0 being true).
//
//   [Forms]    MainWidth MainHeight MainTop MainLeft MainWindowState PanView{Width,Height,Top,
//              Left} FilterTop FilterLeft TexturizeTop TexturizeLeft
//   [Options]  MainDialogPreview MainDialogFitMode MainDialogJPEGquality FilterBeforeFit
//              FilterBeforePickColor FilterResetValues FilterNoClose TexturizeWeight
//              TexturizeInvert TexturizeFitMode TexturizeNoClose ResizeAspectRatio
//              ResizeResample
//   [Folders]  MainLastPath TexturizeFolder TexturizeFile
//
// The file: PIXMOOR_INI when set; else Pixmoor.ini beside the program when one is there (a
// portable install); else $XDG_CONFIG_HOME/pixmoor/Pixmoor.ini (~/.config by default).
#pragma once

#include <string>
#include <vector>

namespace mSettings {

constexpr float kTwipsPerPixel = 15;

std::string SettingsFile();

// Where the desktop places windows itself (a Wayland compositor), a program knows neither
// where its windows are nor may it put them anywhere: from then on the Save routines leave the
// stored places (the Top and Left keys) as they are, for the next run on a desktop that lets
// them be used. Sizes are still written. Off until set.
void KeepStoredPlaces(bool Keep);

struct cMain {
    float Width = 8340, Height = 6060, Top = 0, Left = 0;
    int WindowState = 0; // 0 normal, 1 minimised, 2 maximised
    std::string LastPath;
    bool DialogPreview = true, DialogFitMode = true;
    int DialogJPEGquality = 90;
};
// A first run centres the window on a screen of ScreenWidth x ScreenHeight twips.
void LoadMainSettings(cMain& Main, float ScreenWidth, float ScreenHeight);
// The place and size only while the state is normal, so a maximised close keeps them.
void SaveMainSettings(const cMain& Main);

struct cPanView {
    float Width = 3225, Height = 2610, Top = 2220, Left = 11250;
};
void LoadPanViewSettings(cPanView& PanView);
void SavePanViewSettings(const cPanView& PanView);

struct cFilter {
    float Top = 1455, Left = 1170;
    int BeforeFit = 1, BeforePickColor = 1, ResetValues = 0, NoClose = 0;
};
void LoadFilterSettings(cFilter& Filter);
void SaveFilterSettings(const cFilter& Filter);

struct cTexturize {
    float Top = 1455, Left = 1170;
    int Weight = 25, Invert = 0, FitMode = 0, NoClose = 0;
    std::string Folder; // the bundled textures folder until a stored one is read
    int File = -1;      // index in the folder's list, -1 for none
};
// Folder and File come back as stored; a TexturizeFile that is missing or not a whole number
// leaves Folder as it came in with File = -1. Whether the folder still exists and the index
// still lies in its list is for the dialog to check (it then takes the same fallback).
void LoadTexturizeSettings(cTexturize& Texturize);
void SaveTexturizeSettings(const cTexturize& Texturize);

struct cResize {
    int AspectRatio = 1, Resample = 1;
};
void LoadResizeSettings(cResize& Resize);
void SaveResizeSettings(const cResize& Resize);

// What the window keeps of going through photos. Recent holds the names as stored;
// mRecentFiles cleans them. (The toggles SaveKeepsFormat, InfoPanel and Thumbnails are
// options of the menus' table.)
//   [Recent]   Recent1 ... Recent8
//   [Options]  InfoPanelWidth
//   [Folders]  CopyMoveFolder
struct cBrowsing {
    std::vector<std::string> Recent;
    float InfoPanelWidth = 4500; // twips
    std::string CopyMoveFolder;
};
void LoadBrowsingSettings(cBrowsing& Browsing);
void SaveBrowsingSettings(const cBrowsing& Browsing);

// The slideshow's time per picture: [Options] SlideshowSeconds, 1 to 3600.
struct cSlideshowSettings {
    int Seconds = 4;
};
void LoadSlideshowSettings(cSlideshowSettings& Slideshow);
void SaveSlideshowSettings(const cSlideshowSettings& Slideshow);

// An option of the main window's menus, kept under [Options] as "True" or "False" (the
// menus' table names the keys); a missing or unreadable key leaves Value as it was.
void LoadOption(const char* Key, bool& Value);
void SaveOption(const char* Key, bool Value);

// The text conversions, shared with tests: false (Value untouched) when Text is not one.
bool ParseSingle(const std::string& Text, float& Value);
bool ParseInteger(const std::string& Text, int Min, int Max, int& Value);
bool ParseBoolean(const std::string& Text, bool& Value);
std::string FormatSingle(float Value);

} // namespace mSettings
