// cCommand: one entry of the main window's command table (app/fMain_actions.cpp), from which
// fMain makes a named QAction, its menu item and its quick-bar button. What it runs is a
// catalogue step, a filter browser entry or a function of the window; the rules are asked by
// fMain::UpdateActions after every command.
#pragma once

#include <functional>
#include <string>

class fMain;

struct cCommand {
    const char* Name = nullptr;        // the action's name: Action("Blur"); none for a separator
    const char* Menu = nullptr;        // its menu's path with mnemonics: "Fi&lter/&Definition";
                                       // none for a quick-bar button alone
    const char* Caption = nullptr;     // the item's text
    const char* Shortcut = nullptr;    // a QKeySequence text: "Ctrl+O", "F12"
    int Button = 0;                    // its quick-bar button (1 .. 21), 0 for none
    const char* Tip = nullptr;         // the button's tooltip when not the caption's text
    const char* Step = nullptr;        // runs this catalogue step with its defaults
    const char* Browser = nullptr;     // opens the filter browser at this entry
    std::function<void(fMain&)> Run{}; // and runs this (a member: &fMain::Open)
    std::function<bool(const fMain&)> Enabled{}; // none: always enabled
    std::function<bool(const fMain&)> Checked{}; // none: not checkable
    // One of the checkable entries of this name of which one at most is checked (the Colors
    // items, the work modes): drawn as a radio item.
    const char* Group = nullptr;
    // A caption that follows the window (the recent files); "" hides the item. For a button
    // in no menu, its tooltip.
    std::function<std::string(const fMain&)> Label{};
    // A checkable toggle kept in the settings file under this key ([Options], True or
    // False): triggering flips Option(Setting), then Run applies it.
    const char* Setting = nullptr;
    bool SettingDefault = false;
    // Changes nothing of the picture (zoom, panes, full screen): an animation plays on. Any
    // other command stops it first, on the frame shown.
    bool ViewOnly = false;
    // Runs at once while a picture still decodes (Exit; an Open, whose picture takes the
    // place of that one); any other command waits for the whole picture.
    bool AtOnce = false;
};
