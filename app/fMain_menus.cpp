// fMain's menu bar and quick bar, built once at start-up.
#include "app/fMain.h"

#include "view/mResources.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QMenuBar>

namespace {

// One menu entry. The & in a caption marks the access key, and a null shortcut means none.
struct cItem {
    const char* Caption; // "-" for a separator
    const char* Shortcut = nullptr;
};

// N is shared by the action array and the item list, so a menu whose entries don't match its array
// in number does not compile.
template <std::size_t N>
QMenu* AddMenu(fMain& window, QWidget* parent, const char* caption,
               std::array<QAction*, N>& actions, const cItem (&items)[N],
               void (fMain::*handler)(int)) {
    QMenu* menu = new QMenu(QString::fromUtf8(caption), parent);
    for (std::size_t i = 0; i < N; ++i) {
        if (QString::fromUtf8(items[i].Caption) == QLatin1String("-")) {
            // A separator takes a place in the array as well, so handler numbers count it: in the
            // File menu Print is 4, not 3.
            actions[i] = menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(items[i].Caption));
        if (items[i].Shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(items[i].Shortcut)));
        // The number i is copied into the lambda because the loop changes it, while the window is
        // held by reference and must outlive the menu. A null handler leaves the items
        // unconnected.
        if (handler)
            QObject::connect(action, &QAction::triggered, &window,
                             [&window, handler, i] { (window.*handler)(int(i)); });
        actions[i] = action;
    }
    return menu;
}

void Checkable(std::initializer_list<QAction*> actions) {
    for (QAction* a : actions) a->setCheckable(true);
}

} // namespace

// The order of the entries is their numbering. Inserting or moving one shifts the cases in that
// menu's handler and the fixed indices used in UpdateMenus, CheckColorsMenu, mnuEditTop_Show and
// SetWorkMode.
void fMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->addMenu(AddMenu(*this, bar, "&File", mnuFile,
                         {{"&Open...", "Ctrl+O"},
                          {"&Save", "Ctrl+S"},
                          {"Save &as...", "Ctrl+A"},
                          {"-"},
                          {"&Print...", "Ctrl+P"},
                          {"-"},
                          {"E&xit"}},
                         &fMain::mnuFile_Click));
    // This menu is kept in a member because InstallCommands connects to its aboutToShow signal.
    mnuEditTop = AddMenu(*this, bar, "&Edit", mnuEdit,
                         {{"&Undo", "Ctrl+Z"},
                          {"&Redo", "Ctrl+Y"},
                          {"-"},
                          {"&Copy", "Ctrl+C"},
                          {"&Paste", "Ctrl+V"},
                          {"-"},
                          {"Re&size..."},
                          {"Orien&tation..."},
                          {"-"},
                          {"Scro&ll mode"},
                          {"Cr&op mode"}},
                         &fMain::mnuEdit_Click);
    bar->addMenu(mnuEditTop);
    bar->addMenu(AddMenu(*this, bar, "&Zoom", mnuZoom,
                         {{"Zoom &in"}, {"Zoom &out"}, {"1 : 1"}, {"-"}, {"&Fit mode"}},
                         &fMain::mnuZoom_Click));
    // The greys fill places 0 to 2, the colour palettes 4 to 6 and True color 8; CheckColorsMenu
    // relies on exactly these places.
    bar->addMenu(AddMenu(*this, bar, "&Colors", mnuColors,
                         {{"Black and White"},
                          {"16 greys"},
                          {"256 greys"},
                          {"-"},
                          {"2 colors"},
                          {"16 colors"},
                          {"256 colors"},
                          {"-"},
                          {"True color"}},
                         &fMain::mnuColors_Click));
    bar->addMenu(AddMenu(*this, bar, "&Adjust", mnuAdjust,
                         {{"&Brightness...", "F2"},
                          {"&Contrast...", "F3"},
                          {"&Saturation...", "F4"},
                          {"-"},
                          {"Filter browser...", "F12"}},
                         &fMain::mnuAdjust_Click));

    QMenu* filter = new QMenu(QStringLiteral("Fi&lter"), bar);
    // Each submenu has its own array and handler, so its numbers start again at 0.
    QMenu* color = AddMenu(*this, filter, "&Color", mnuColorFilter,
                           {{"&Greys"},
                            {"&Negative"},
                            {"&Sepia"},
                            {"-"},
                            {"&Colorize..."},
                            {"Replace &HS..."},
                            {"Replace &L..."},
                            {"Sh&ift..."}},
                           &fMain::mnuColorFilter_Click);
    QMenu* definition = AddMenu(*this, filter, "&Definition", mnuDefinition,
                                {{"&Blur"},
                                 {"&Soften"},
                                 {"S&harpen"},
                                 {"-"},
                                 {"&Diffuse"},
                                 {"&Pixelaze"},
                                 {"-"},
                                 {"Despec&kle"},
                                 {"Despeckle &more"}},
                                &fMain::mnuDefinition_Click);
    QMenu* edges =
        AddMenu(*this, filter, "&Edges", mnuEdges,
                {{"&Contour"}, {"&Emboss"}, {"&Outline"}, {"&Relieve"}}, &fMain::mnuEdges_Click);
    QMenu* special = AddMenu(
        *this, filter, "&Special", mnuSpecial,
        {{"&Noise"}, {"&Scanlines"}, {"-"}, {"&Dilate"}, {"&Erode"}, {"-"}, {"&Texturize..."}},
        &fMain::mnuSpecial_Click);
    // The elements of a braced list are evaluated from left to right, so this also fixes the order
    // on screen: Color, Definition, Edges, separator, Special. The array holds the submenus' own
    // actions, which lets UpdateMenus switch off a whole submenu at once.
    mnuFilter = {filter->addMenu(color), filter->addMenu(definition), filter->addMenu(edges),
                 filter->addSeparator(), filter->addMenu(special)};
    bar->addMenu(filter);

    bar->addMenu(
        AddMenu(*this, bar, "&View", mnuView,
                {{"&Quick bar", "F5"}, {"Panoramic &view", "F6"}, {"-"}, {"&Properties...", "F8"}},
                &fMain::mnuView_Click));
    bar->addMenu(AddMenu(*this, bar, "&Help", mnuHelp, {{"&About"}}, &fMain::mnuHelp_Click));

    // Triggering a checkable action flips its check before the handler runs, so the handlers for
    // these items set the check themselves from the real state.
    Checkable({mnuEdit[9], mnuEdit[10], mnuZoom[4], mnuView[0], mnuView[1]});
    // Separators sit in the same array and must not become checkable.
    for (QAction* a : mnuColors)
        if (!a->isSeparator()) a->setCheckable(true);
    // Scroll mode and a visible quick bar are the starting state; the toolbar's button 6 is
    // checked to match.
    mnuEdit[9]->setChecked(true);
    mnuView[0]->setChecked(true);
}

void fMain::BuildQuickBar() {
    // Each letter is one button and each bar a gap: 21 letters for the 21 tooltips below. The two
    // O buttons are 6 and 7, scroll and crop mode, and the C button is 11, fit mode, the ones
    // whose check is set from code.
    m_quick->BuildToolbar(mResources::Bitmap(mResources::kTbQuick), mResources::kMaskColor, 16,
                          QStringLiteral("NNN|NN|OO|NNN|C|NN|NNN|NNN|NN"));
    // The texts go by position, so they must keep the order of the letters above and of the cases
    // in Quick_ButtonClick.
    m_quick->SetTooltips(QStringLiteral(
        "Open...|Save as...|Print...|Undo|Redo|Scroll mode|Crop mode|Zoom in|Zoom out|1:1|"
        "Fit mode|Resize...|Orientation...|Sharpen|Soften|Despeckle|Brightness...|"
        "Contrast...|Saturation...|Filter browser...|Texturize..."));
    m_quick->Refresh();
    // Buttons 4 and 5 are Undo and Redo; at start-up there is no history to move through.
    m_quick->EnableButton(4, false);
    m_quick->EnableButton(5, false);
    m_quick->CheckButton(6, true);
    // The signal carries three numbers, of which only the button's index is passed on.
    connect(m_quick, &ucToolbar::ButtonClick, this,
            [this](int index, int, int) { Quick_ButtonClick(index); });
}
