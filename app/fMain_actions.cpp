// fMain's command table: every menu item and quick-bar button of the main window, in menu
// order. fMain_menus.cpp makes one named QAction of each entry, the menus in the order the
// entries name them, and binds the quick bar's buttons; UpdateActions applies the rules.
//
// An entry without a Name is a separator of its Menu. A filter entry runs its catalogue step
// (mSteps) with the step's declared defaults, which are the menus' values, so a menu command
// and its pixmoor-cli step give the same pixels; a Browser entry opens the filter browser at
// its entry of that text; Colors items run mColors, as pixmoor-cli's Colors= does.
#include "app/fMain.h"

#include "app/cCommand.h"
#include "app/mColors.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

// Builds the table once, on the first call, and hands out the same constant vector ever after, so
// references to its entries stay valid for the life of the program. No entry holds a window: each
// callback is given the fMain it works on when it is called, which keeps the one table right for
// whichever window asks. As the lambdas are written inside a member function, they may reach
// private members such as m_canvas and m_doc. The designated initializers must follow the order in
// which cCommand declares its fields, so a new field in an entry has to go in its declared place.
const std::vector<cCommand>& fMain::Commands() {
    // A pointer to the member function, not its result: the rule is asked again on each call, so
    // it follows the document as pictures are opened. Enabled takes a lambda over a const fMain
    // just as well, as Paste does for the clipboard.
    const auto picture = &fMain::HasPicture;
    // The rule of each Step and Browser entry, and of the filter browser and Texturize.
    // RunMenuStep itself looks only for the step and for an image before it runs, so the depth is
    // asked here first. The Colors items ask for a picture only: on a palette picture "True color"
    // must stay within reach, since it is the way to the filters. When a frame of an animation
    // turns the document true colour, ShowNextFrame calls UpdateActions so that these entries
    // follow.
    const auto trueColour = &fMain::IsTrueColour;
    // Makes one entry of the Colors menu from a name, a caption and an mColors item number. Both
    // lambdas capture the number by value: the parameter is gone once this helper returns, while
    // the table lives on, so a capture by reference would dangle. The name and caption are string
    // literals at every call, so they outlast the table too.
    const auto colors = [](const char* name, const char* caption, int item) {
        // The tick is worked out from the document itself and not remembered here: an undo, a
        // paste or an animation frame that changes the depth moves it at the next update.
        // CheckedItem gives one number for the document, so with distinct item numbers no two
        // entries are ticked together. Run goes through RunColors, which ends the operation only
        // if mColors::Run reports a change; choosing the item that already holds need not add a
        // state. Unlike the work modes, these entries can alter pixels and are not marked
        // ViewOnly.
        return cCommand{
            .Name = name,
            .Menu = "&Colors",
            .Caption = caption,
            .Run = [item](fMain& w) { w.RunColors(item); },
            .Enabled = &fMain::HasPicture,
            .Checked = [item](const fMain& w) { return mColors::CheckedItem(w.m_doc) == item; },
            .Group = "Colors"};
    };
    // Makes the entry of one canvas mode, with its quick-bar button: Scroll mode takes button 6
    // and Crop mode button 7. The mode is captured by value for the same reason as the item number
    // above. No Enabled rule is given, so the entry does not ask for a picture as the Colors items
    // do.
    const auto workMode = [](const char* name, const char* caption, int button, int mode) {
        // Checked asks the canvas for its mode, the same place SetWorkMode writes it, so there is
        // no second copy to keep in step. Switching the mode touches the canvas and leaves the
        // document alone, which is why the entry is ViewOnly; the edit comes later, in CropTo,
        // which stops a running animation and records the change itself.
        return cCommand{
            .Name = name,
            .Menu = "&Edit",
            .Caption = caption,
            .Button = button,
            .Run = [mode](fMain& w) { w.SetWorkMode(mode); },
            .Checked = [mode](const fMain& w) { return w.m_canvas->WorkMode() == mode; },
            .Group = "WorkMode",
            .ViewOnly = true};
    };
    // The recent files, 1 to 8 (Alt+F, then the digit); an item past the list's end is hidden.
    const auto recent = [](const char* name, int index) {
        // The names count from 1 but the index from 0: Recent1 carries 0 and Recent8 carries 7.
        // The table is never rebuilt, so an entry holds a position in the list and not a path.
        // Label asks RecentCaption for the text at that position each time, and Run passes the
        // same position to OpenRecent, so both must read the list in the same order, or the item
        // would open another file than the one it shows.
        return cCommand{.Name = name,
                        .Menu = "&File",
                        .Caption = "",
                        .Run = [index](fMain& w) { w.OpenRecent(index); },
                        .Label = [index](const fMain& w) { return w.RecentCaption(index); },
                        .ViewOnly = true,
                        .AtOnce = true};
    };
    // One entry to a line or two.
    // clang-format off
    static const std::vector<cCommand> table = {
        {.Name = "Open", .Menu = "&File", .Caption = "&Open...", .Shortcut = "Ctrl+O", .Button = 1,
         .Run = &fMain::Open, .ViewOnly = true, .AtOnce = true},
        {.Name = "Save", .Menu = "&File", .Caption = "&Save", .Shortcut = "Ctrl+S",
         .Run = &fMain::Save, .Enabled = picture},
        {.Name = "SaveAs", .Menu = "&File", .Caption = "Save &as...", .Shortcut = "Ctrl+A",
         .Run = &fMain::SaveAs, .Enabled = picture},
        {.Name = "SaveKeepsFormat", .Menu = "&File", .Caption = "Save &keeps the format",
         .Setting = "SaveKeepsFormat", .ViewOnly = true},
        // The disk on the quick bar, in no menu: its tooltip says which of the two it is.
        {.Name = "SaveButton", .Button = 2, .Run = &fMain::SaveFromBar, .Enabled = picture,
         .Label = [](const fMain& w) {
             // Reads the setting that the SaveKeepsFormat entry toggles, on every call, so the
             // text changes with it: on gives "Save", off gives "Save as...". SaveFromBar has to
             // choose by the same setting, or the tooltip would name the other action. The two
             // literals are arrays of 5 and 11 characters and meet as const char*; the std::string
             // around them makes the lambda return a text of its own.
             return std::string(w.Option("SaveKeepsFormat") ? "Save" : "Save as...");
         }},
        {.Menu = "&File"},
        {.Name = "MoveToTrash", .Menu = "&File", .Caption = "Move to &trash", .Shortcut = "Del",
         .Run = &fMain::MoveToTrash, .Enabled = &fMain::HasFile},
        {.Name = "RestoreFromTrash", .Menu = "&File", .Caption = "R&estore from trash",
         .Run = &fMain::RestoreFromTrash, .Enabled = &fMain::CanRestore},
        {.Name = "CopyTo", .Menu = "&File", .Caption = "&Copy to...", .Shortcut = "F7",
         .Run = &fMain::CopyTo, .Enabled = &fMain::HasFile},
        {.Name = "MoveTo", .Menu = "&File", .Caption = "&Move to...", .Shortcut = "Shift+F7",
         .Run = &fMain::MoveTo, .Enabled = &fMain::HasFile},
        {.Menu = "&File"},
        {.Name = "Print", .Menu = "&File", .Caption = "&Print...", .Shortcut = "Ctrl+P",
         .Button = 3, .Run = &fMain::Print, .Enabled = picture},
        {.Menu = "&File"},
        recent("Recent1", 0), recent("Recent2", 1), recent("Recent3", 2), recent("Recent4", 3),
        recent("Recent5", 4), recent("Recent6", 5), recent("Recent7", 6), recent("Recent8", 7),
        {.Menu = "&File"},
        {.Name = "Exit", .Menu = "&File", .Caption = "E&xit", .Run = &fMain::close,
         .Enabled = picture, .AtOnce = true},

        {.Name = "Undo", .Menu = "&Edit", .Caption = "&Undo", .Shortcut = "Ctrl+Z", .Button = 4,
         .Run = &fMain::Undo, .Enabled = &fMain::CanUndo},
        {.Name = "Redo", .Menu = "&Edit", .Caption = "&Redo", .Shortcut = "Ctrl+Y", .Button = 5,
         .Run = &fMain::Redo, .Enabled = &fMain::CanRedo},
        {.Menu = "&Edit"},
        {.Name = "Copy", .Menu = "&Edit", .Caption = "&Copy", .Shortcut = "Ctrl+C",
         .Run = &fMain::Copy, .Enabled = picture},
        {.Name = "Paste", .Menu = "&Edit", .Caption = "&Paste", .Shortcut = "Ctrl+V",
         .Run = &fMain::Paste, .Enabled = [](const fMain& w) { return w.m_clipboardImage; }},
        {.Menu = "&Edit"},
        {.Name = "Resize", .Menu = "&Edit", .Caption = "Re&size...", .Button = 12,
         .Run = [](fMain& w) { w.RunDialog(eDialog::Resize); }, .Enabled = picture},
        {.Name = "Orientation", .Menu = "&Edit", .Caption = "Orien&tation...", .Button = 13,
         .Run = [](fMain& w) { w.RunDialog(eDialog::Orientation); }, .Enabled = picture},
        {.Menu = "&Edit"},
        workMode("ScrollMode", "Scro&ll mode", 6, ucCanvas::kScrollMode),
        workMode("CropMode", "Cr&op mode", 7, ucCanvas::kCropMode),

        {.Name = "ZoomIn", .Menu = "&Zoom", .Caption = "Zoom &in", .Button = 8,
         .Run = &fMain::ZoomIn, .ViewOnly = true},
        {.Name = "ZoomOut", .Menu = "&Zoom", .Caption = "Zoom &out", .Button = 9,
         .Run = &fMain::ZoomOut, .ViewOnly = true},
        {.Name = "OneToOne", .Menu = "&Zoom", .Caption = "1 : 1", .Button = 10, .Tip = "1:1",
         .Run = &fMain::ZoomOneToOne, .ViewOnly = true},
        {.Menu = "&Zoom"},
        {.Name = "FitMode", .Menu = "&Zoom", .Caption = "&Fit mode", .Button = 11,
         .Run = &fMain::ToggleFitMode,
         .Checked = [](const fMain& w) { return w.m_canvas->FitMode(); }, .ViewOnly = true},

        colors("BlackAndWhite", "Black and White", mColors::kBlackAndWhite),
        colors("Greys16", "16 greys", mColors::kGreys16),
        colors("Greys256", "256 greys", mColors::kGreys256),
        {.Menu = "&Colors"},
        colors("Colors2", "2 colors", mColors::kColors2),
        colors("Colors16", "16 colors", mColors::kColors16),
        colors("Colors256", "256 colors", mColors::kColors256),
        {.Menu = "&Colors"},
        colors("TrueColor", "True color", mColors::kTrueColor),

        {.Name = "Brightness", .Menu = "&Adjust", .Caption = "&Brightness...", .Shortcut = "F2",
         .Button = 17, .Browser = "Brightness", .Enabled = trueColour},
        {.Name = "Contrast", .Menu = "&Adjust", .Caption = "&Contrast...", .Shortcut = "F3",
         .Button = 18, .Browser = "Contrast", .Enabled = trueColour},
        {.Name = "Saturation", .Menu = "&Adjust", .Caption = "&Saturation...", .Shortcut = "F4",
         .Button = 19, .Browser = "Saturation", .Enabled = trueColour},
        {.Menu = "&Adjust"},
        {.Name = "FilterBrowser", .Menu = "&Adjust", .Caption = "Filter browser...",
         .Shortcut = "F12", .Button = 20,
         .Run = [](fMain& w) { w.RunDialog(eDialog::FilterBrowser, w.m_lastFilterID); },
         .Enabled = trueColour},

        {.Name = "Greys", .Menu = "Fi&lter/&Color", .Caption = "&Greys", .Step = "Greys",
         .Enabled = trueColour},
        {.Name = "Negative", .Menu = "Fi&lter/&Color", .Caption = "&Negative", .Step = "Negative",
         .Enabled = trueColour},
        // Sepia: Colorize's defaults.
        {.Name = "Sepia", .Menu = "Fi&lter/&Color", .Caption = "&Sepia", .Step = "Colorize",
         .Enabled = trueColour},
        {.Menu = "Fi&lter/&Color"},
        {.Name = "Colorize", .Menu = "Fi&lter/&Color", .Caption = "&Colorize...",
         .Browser = "Colorize", .Enabled = trueColour},
        {.Name = "ReplaceHS", .Menu = "Fi&lter/&Color", .Caption = "Replace &HS...",
         .Browser = "Replace HS", .Enabled = trueColour},
        {.Name = "ReplaceL", .Menu = "Fi&lter/&Color", .Caption = "Replace &L...",
         .Browser = "Replace L", .Enabled = trueColour},
        {.Name = "Shift", .Menu = "Fi&lter/&Color", .Caption = "Sh&ift...", .Browser = "Shift",
         .Enabled = trueColour},

        {.Name = "Blur", .Menu = "Fi&lter/&Definition", .Caption = "&Blur", .Step = "Blur",
         .Enabled = trueColour},
        {.Name = "Soften", .Menu = "Fi&lter/&Definition", .Caption = "&Soften", .Button = 15,
         .Step = "Soften", .Enabled = trueColour},
        {.Name = "Sharpen", .Menu = "Fi&lter/&Definition", .Caption = "S&harpen", .Button = 14,
         .Step = "Sharpen", .Enabled = trueColour},
        {.Menu = "Fi&lter/&Definition"},
        {.Name = "Diffuse", .Menu = "Fi&lter/&Definition", .Caption = "&Diffuse",
         .Step = "Diffuse", .Enabled = trueColour},
        {.Name = "Pixelize", .Menu = "Fi&lter/&Definition", .Caption = "&Pixelaze",
         .Step = "Pixelize", .Enabled = trueColour},
        {.Menu = "Fi&lter/&Definition"},
        {.Name = "Despeckle", .Menu = "Fi&lter/&Definition", .Caption = "Despec&kle",
         .Button = 16, .Step = "Despeckle", .Enabled = trueColour},
        {.Name = "DespeckleMore", .Menu = "Fi&lter/&Definition", .Caption = "Despeckle &more",
         .Step = "DespeckleMore", .Enabled = trueColour},

        {.Name = "Contour", .Menu = "Fi&lter/&Edges", .Caption = "&Contour", .Step = "Contour",
         .Enabled = trueColour},
        {.Name = "Emboss", .Menu = "Fi&lter/&Edges", .Caption = "&Emboss", .Step = "Emboss",
         .Enabled = trueColour},
        {.Name = "Outline", .Menu = "Fi&lter/&Edges", .Caption = "&Outline", .Step = "Outline",
         .Enabled = trueColour},
        {.Name = "Relieve", .Menu = "Fi&lter/&Edges", .Caption = "&Relieve", .Step = "Relieve",
         .Enabled = trueColour},
        {.Menu = "Fi&lter"},
        {.Name = "Noise", .Menu = "Fi&lter/&Special", .Caption = "&Noise", .Step = "Noise",
         .Enabled = trueColour},
        {.Name = "Scanlines", .Menu = "Fi&lter/&Special", .Caption = "&Scanlines",
         .Step = "Scanlines", .Enabled = trueColour},
        {.Menu = "Fi&lter/&Special"},
        {.Name = "Dilate", .Menu = "Fi&lter/&Special", .Caption = "&Dilate",
         .Step = "RankFilterMaximum", .Enabled = trueColour},
        {.Name = "Erode", .Menu = "Fi&lter/&Special", .Caption = "&Erode",
         .Step = "RankFilterMinimum", .Enabled = trueColour},
        {.Menu = "Fi&lter/&Special"},
        {.Name = "Texturize", .Menu = "Fi&lter/&Special", .Caption = "&Texturize...", .Button = 21,
         .Run = [](fMain& w) { w.RunDialog(eDialog::Texturize); }, .Enabled = trueColour},

        {.Name = "QuickBar", .Menu = "&View", .Caption = "&Quick bar", .Shortcut = "F5",
         .Run = &fMain::ToggleQuickBar,
         .Checked = [](const fMain& w) { return !w.m_quick->isHidden(); }, .ViewOnly = true},
        {.Name = "PanView", .Menu = "&View", .Caption = "Panoramic &view", .Shortcut = "F6",
         .Run = &fMain::TogglePanView, .Checked = &fMain::PanViewShown, .ViewOnly = true},
        {.Name = "ColorManagement", .Menu = "&View", .Caption = "&Color management",
         .Run = &fMain::ApplyColorManagement, .Setting = "ColorManagement",
         .SettingDefault = true, .ViewOnly = true},
        {.Name = "FullScreen", .Menu = "&View", .Caption = "&Full screen", .Shortcut = "F11",
         .Run = &fMain::ToggleFullScreen, .Checked = &fMain::IsFullScreen, .ViewOnly = true},
        {.Name = "Slideshow", .Menu = "&View", .Caption = "S&lideshow", .Shortcut = "F9",
         .Run = &fMain::ToggleSlideshow, .Enabled = picture, .Checked = &fMain::SlideshowRunning, .ViewOnly = true},
        {.Name = "SlideshowOptions", .Menu = "&View", .Caption = "Slideshow &options...",
         .Run = &fMain::SlideshowOptions, .ViewOnly = true},
        {.Name = "Pause", .Menu = "&View", .Caption = "P&ause", .Shortcut = "P",
         .Run = &fMain::TogglePause,
         .Enabled = [](const fMain& w) { return w.SlideshowRunning() || w.AnimationPlaying(); },
         .Checked = [](const fMain& w) { return w.SlideshowPaused() || w.AnimationPaused(); },
         .ViewOnly = true},
        {.Name = "SmoothView", .Menu = "&View", .Caption = "&Smooth when shrinking",
         .Run = [](fMain& w) { w.m_canvas->SetSmooth(w.Option("SmoothView"));
                               // The panoramic view is a window of its own and has to be told
                               // apart from the canvas; the call does nothing while that window
                               // has not been made. SetSmooth comes first, so that the view, which
                               // was built on this canvas, finds the new state there. The lambda
                               // reads the option and does not flip it, so the setting must
                               // already hold its new value when Run is called, as
                               // ApplyColorManagement needs too.
                               w.PictureChangedForPanView(); },
         .Setting = "SmoothView", .SettingDefault = true, .ViewOnly = true},
        {.Name = "InfoPanel", .Menu = "&View", .Caption = "&Info panel", .Shortcut = "I",
         .Run = &fMain::ShowPhotoViews, .Setting = "InfoPanel", .ViewOnly = true},
        {.Name = "Thumbnails", .Menu = "&View", .Caption = "&Thumbnails", .Shortcut = "T",
         .Run = &fMain::ShowPhotoViews, .Setting = "Thumbnails", .ViewOnly = true},
        {.Menu = "&View"},
        {.Name = "Properties", .Menu = "&View", .Caption = "&Properties...", .Shortcut = "F8",
         .Run = [](fMain& w) { w.RunDialog(eDialog::Properties); }, .Enabled = picture, .ViewOnly = true},

        {.Name = "About", .Menu = "&Help", .Caption = "&About", .Run = &fMain::About, .ViewOnly = true},
    };
    // clang-format on
    return table;
}
