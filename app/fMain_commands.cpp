// fMain's command table: what every menu item, quick-bar button and key of the main window
// runs, and the rules that enable and check them. The File and Edit flows it calls are in
// fMain_file.cpp, the undo history in fMain_undo.cpp.
//
// Filter items run their step of the catalogue (mSteps) with the step's declared defaults,
// which are the menus' values, so a menu command and its pixmoor-cli step give the same
// pixels. Colors items run mColors, as pixmoor-cli's Colors= does.
//
// Windows opened from the menus: RunDialog opens them.
#include "app/fMain.h"

#include "app/mColors.h"
#include "app/mHook.h"
#include "app/mSteps.h"
#include "dialogs/fOrientation.h"
#include "dialogs/fResize.h"
#include "dialogs/fTexturize.h"
#include "filters/fFilter.h"
#include "io/fProperties.h"
#include "view/fPanView.h"
#include "view/ucCanvas.h"
#include "view/ucProgress.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

namespace {

// mnuZoom_Click moves the factor by whole units between 1 and this value. At 25 a further zoom in
// leaves the factor alone, though the layout and the zoom text are still refreshed.
constexpr int kMaxZoom = 25;

// The menu's values of a step: every parameter's declared default.
std::vector<mSteps::cValue> MenuValues(const mSteps::Step& S) {
    // The values keep the order of S.Params, so value i belongs to parameter i. A step without
    // parameters gets an empty list.
    std::vector<mSteps::cValue> values;
    for (const mSteps::Param& p : S.Params) values.emplace_back(p.Default);
    return values;
}

} // namespace

// Call this once, after BuildMenus: mnuEditTop must already exist to be connected, and a second
// call would double the connections, so that one key press scrolled or zoomed twice.
void fMain::InstallCommands() {
    connect(m_canvas, &ucCanvas::KeyDown, this, &fMain::Canvas_KeyDown);
    connect(m_canvas, &ucCanvas::Scroll, this, &fMain::RepaintPanView);
    connect(m_canvas, &ucCanvas::LayoutChange, this, &fMain::RepaintPanView);
    connect(mnuEditTop, &QMenu::aboutToShow, this, &fMain::mnuEditTop_Show);
    // The sign of Notch alone decides: above zero runs item 0, zoom in, and anything else runs
    // item 1, zoom out. Without a picture the notch has no effect.
    mHook::HookMainWindow(this, [this](int Notch) {
        if (m_doc.HasImage()) mnuZoom_Click(Notch > 0 ? 0 : 1);
    });
}

// Enabling and checks.

void fMain::UpdateMenus() {
    // Two conditions drive the enabling. A picture of any depth is enough for Resize or the Colors
    // menu, while adjustments and filters need 24 bits: with an 8-bit picture Resize is on and
    // Blur is off.
    const bool image = m_doc.HasImage(), trueColour = m_doc.DIBbpp == 24;
    for (QAction* a : mnuAdjust) a->setEnabled(trueColour);
    for (QAction* a : mnuFilter) a->setEnabled(trueColour);
    // Quick_ButtonClick sends these buttons to the filter and adjustment handlers, so they follow
    // the 24-bit rule of those menus and not the plain picture rule.
    for (int b = 14; b <= 21; ++b) m_quick->EnableButton(b, trueColour);
    for (int i = 1; i <= 6; ++i) mnuFile[i]->setEnabled(image);
    // Undo and Redo are set coarsely here; mnuEditTop_Show sets them again from the history each
    // time the Edit menu opens.
    for (int i : {0, 1, 6, 7}) mnuEdit[i]->setEnabled(image);
    for (QAction* a : mnuColors) a->setEnabled(image);
    mnuView[3]->setEnabled(image);
    for (int b : {2, 3, 12, 13}) m_quick->EnableButton(b, image);
}

// The item follows from the depth and from whether the palette is grey: 8 bits with a grey palette
// checks item 2, with another palette item 6. Items 3 and 7 are the separators, which is why the
// numbers skip them.
void fMain::CheckColorsMenu(int depth) {
    const bool grey = m_doc.DIBPal.IsGreyScale();
    int item;
    switch (depth) {
    case 1:
        item = grey ? 0 : 4;
        break;
    case 4:
        item = grey ? 1 : 5;
        break;
    case 8:
        item = grey ? 2 : 6;
        break;
    case 24:
        item = 8;
        break;
    default:
        // An unlisted depth leaves before the checks are cleared, so the menu keeps its previous
        // state and UpdateMenus is not run.
        return;
    }
    // BuildMenus puts the items in no exclusive group, so the old check has to be cleared by hand
    // before the new one is set.
    for (QAction* a : mnuColors) a->setChecked(false);
    mnuColors[item]->setChecked(true);
    // Enabling depends on the depth too: going from 24 to 8 bits must turn the filters off along
    // with moving the check.
    UpdateMenus();
}

void fMain::mnuEditTop_Show() {
    // Opening or pasting clears the history and then takes a first snapshot, so position 1 is the
    // untouched picture and has nothing before it. At position 3 with top 3, Undo is on and Redo
    // is off.
    mnuEdit[0]->setEnabled(m_history.UndoPos() > 1);
    mnuEdit[1]->setEnabled(m_history.UndoPos() != m_history.UndoTop());
    mnuEdit[3]->setEnabled(m_doc.HasImage());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    mnuEdit[4]->setEnabled(data && data->hasImage());
}

// Dialogs.

void fMain::RunDialog(eDialog Dialog, int FilterID) {
    // A case that returns skips the repaint at the end; a case that breaks gets it.
    switch (Dialog) {
    case eDialog::PanView:
        // The wanted state is read from the menu item, so mnuView_Click has to set that check
        // before it calls here.
        ShowPanView(mnuView[1]->isChecked());
        break;
    // These change the picture only through the canvas's end of operation (one undo step),
    // then ShowNewGeometry; with nothing changed the canvas is left as it is.
    case eDialog::Resize: {
        fResize dialog(m_doc, m_canvas->DIBListener(), this);
        connect(&dialog, &fResize::ImageChanged, this, &fMain::ShowNewGeometry);
        dialog.exec();
        return;
    }
    case eDialog::Orientation: {
        fOrientation dialog(m_doc, m_canvas->DIBListener(), this);
        connect(&dialog, &fOrientation::ImageChanged, this, &fMain::ShowNewGeometry);
        dialog.exec();
        return;
    }
    case eDialog::Properties: {
        fProperties dialog(m_doc, this);
        dialog.exec();
        return;
    }
    case eDialog::FilterBrowser: {
        // Made afresh for every opening: each starts with the identifier it is given.
        fFilter browser(*this);
        browser.Initialize(FilterID);
        browser.exec();
        break;
    }
    case eDialog::Texturize: {
        fTexturize dialog(*this);
        dialog.exec();
        break;
    }
    }
    m_canvas->Repaint();
}

void fMain::ShowNewGeometry() {
    // The crop rectangle was drawn on the picture's former size, so it goes before the canvas is
    // laid out again.
    m_canvas->RemoveCropRectangle();
    m_canvas->Resize();
    // The progress range is the picture's height: after a resize from 600 to 300 rows the maximum
    // has to drop to 300.
    m_progress->SetMax(m_doc.DIB.Height());
    RefreshImageText();
}

// The window is made on the first call and kept, so its signals are connected just once. Code that
// must not create it tests m_panView instead of calling this.
fPanView& fMain::PanView() {
    if (!m_panView) {
        m_panView = new fPanView(*m_canvas, this);
        connect(m_panView, &fPanView::ZoomClicked, this, &fMain::mnuZoom_Click);
        // Closing the window directly bypasses the View menu, so its item is unchecked from here.
        connect(m_panView, &fPanView::Closed, this, [this] { mnuView[1]->setChecked(false); });
    }
    return *m_panView;
}

void fMain::PictureChangedForPanView() {
    if (m_panView) m_panView->PictureChanged();
}

void fMain::RepaintPanView() {
    if (m_panView) m_panView->Repaint();
}

void fMain::ShowPanView(bool bShow) {
    if (bShow) {
        PanView().show();
        PanView().PictureChanged();
    } else if (m_panView) {
        // Hiding goes through the pointer, since PanView() would create a window merely to hide
        // it.
        m_panView->hide();
    }
}

// The menus.

void fMain::SetWorkMode(int Mode) {
    // Canvas, menu items and quick bar are set together so that they agree. mnuEdit_Click passes 0
    // or 1 here, which must match kScrollMode and kCropMode.
    m_canvas->SetWorkMode(Mode);
    if (Mode == ucCanvas::kScrollMode) m_canvas->Repaint();
    // Choosing the item that is already checked has just flipped its check off; setting both items
    // from the mode puts it back.
    mnuEdit[9]->setChecked(Mode == ucCanvas::kScrollMode);
    mnuEdit[10]->setChecked(Mode == ucCanvas::kCropMode);
    m_quick->CheckButton(Mode == ucCanvas::kScrollMode ? 6 : 7, true);
}

void fMain::mnuZoom_Click(int Index) {
    switch (Index) {
    case 0:
        if (m_canvas->Zoom() < kMaxZoom) m_canvas->SetZoom(m_canvas->Zoom() + 1);
        break;
    case 1:
        if (m_canvas->Zoom() > 1) m_canvas->SetZoom(m_canvas->Zoom() - 1);
        break;
    case 2:
        m_canvas->SetZoom(1);
        break;
    case 4: {
        // The item's own check has already flipped when it was triggered; the canvas knows.
        const bool fit = !m_canvas->FitMode();
        // From the quick bar the menu item has not flipped, from the menu it has; setting it
        // outright gives the right check on both paths.
        mnuZoom[4]->setChecked(fit);
        m_canvas->SetFitMode(fit);
        m_quick->CheckButton(11, fit);
        break;
    }
    default:
        return;
    }
    m_canvas->Resize();
    RefreshZoomText();
}

void fMain::mnuColors_Click(int Index) {
    // Triggering flipped the item's own check: the document says which item holds it.
    if (mColors::CheckedItem(m_doc) == Index) {
        // Without this, choosing the current format again would leave the menu with no check at
        // all.
        mnuColors[Index]->setChecked(true);
        return;
    }
    if (!mColors::Run(m_doc, Index, &m_ditherRelay)) {
        // The failed item loses the check it gained by being clicked. The others were not touched,
        // so the former format is still marked.
        mnuColors[Index]->setChecked(false);
        return;
    }
    m_canvas->Repaint();
    // The check is worked out from the result and not from Index: if 256 colors ends as 8 bits
    // with a grey palette, 256 greys is marked.
    CheckColorsMenu(m_doc.DIBbpp);
    RefreshImageText();
}

void fMain::RunMenuStep(const char* Name) {
    const mSteps::Step* step = mSteps::Find(Name);
    // An unknown step name or a missing picture ends the command silently, before the cursor is
    // changed.
    if (!step || !m_doc.HasImage()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const mSteps::Result r = mSteps::Run(m_doc, Name, MenuValues(*step), &m_filterRelay);
    // Override cursors are stacked, so each set needs its restore, and it comes before the message
    // box so that the box doesn't show the wait cursor.
    QApplication::restoreOverrideCursor();
    m_canvas->Repaint();
    if (!r) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Pixmoor"),
                        QString::fromStdString(r.Message), QMessageBox::Ok, this);
        box.exec();
    }
}

void fMain::mnuAdjust_Click(int Index) {
    // Brightness, Contrast, Saturation and the browser's last filter.
    static constexpr int kFilter[] = {2, 5, 22, 0, -1};
    // Index 3 is the separator; its 0 in the table only keeps the places. The -1 of item 4 stands
    // for the remembered filter: item 1 opens filter 5, item 4 opens m_lastFilterID.
    if (Index < 0 || Index > 4 || Index == 3) return;
    RunDialog(eDialog::FilterBrowser, kFilter[Index] < 0 ? m_lastFilterID : kFilter[Index]);
}

// Items 0 to 2 run at once with default values, while 4 to 7 open the browser on the given filter.
void fMain::mnuColorFilter_Click(int Index) {
    switch (Index) {
    case 0:
        RunMenuStep("Greys");
        break;
    case 1:
        RunMenuStep("Negative");
        break;
    case 2:
        RunMenuStep("Colorize");
        break; // sepia: the step's defaults
    case 4:
        RunDialog(eDialog::FilterBrowser, 3);
        break;
    case 5:
        RunDialog(eDialog::FilterBrowser, 18);
        break;
    case 6:
        RunDialog(eDialog::FilterBrowser, 19);
        break;
    case 7:
        RunDialog(eDialog::FilterBrowser, 26);
        break;
    default:
        break;
    }
}

void fMain::mnuDefinition_Click(int Index) {
    // The table is indexed by menu position, with a null at each separator: 2 gives Sharpen, 3
    // gives nothing. A new menu item needs its entry here and a new upper bound below.
    static const char* const kSteps[] = {"Blur",  "Soften",    "Sharpen",
                                         nullptr, "Diffuse",   "Pixelize",
                                         nullptr, "Despeckle", "DespeckleMore"};
    if (Index >= 0 && Index < 9 && kSteps[Index]) RunMenuStep(kSteps[Index]);
}

void fMain::mnuEdges_Click(int Index) {
    static const char* const kSteps[] = {"Contour", "Emboss", "Outline", "Relieve"};
    if (Index >= 0 && Index < 4) RunMenuStep(kSteps[Index]);
}

void fMain::mnuSpecial_Click(int Index) {
    switch (Index) {
    case 0:
        RunMenuStep("Noise");
        break;
    case 1:
        RunMenuStep("Scanlines");
        break;
    case 3:
        RunMenuStep("RankFilterMaximum");
        break;
    case 4:
        RunMenuStep("RankFilterMinimum");
        break;
    case 6:
        RunDialog(eDialog::Texturize);
        break;
    default:
        break;
    }
}

void fMain::mnuView_Click(int Index) {
    switch (Index) {
    case 0: {
        // isHidden tells whether the bar itself was hidden, even while the main window is not
        // shown, which isVisible would mix up.
        const bool show = m_quick->isHidden();
        m_quick->setVisible(show);
        mnuView[0]->setChecked(show);
        LayoutControls();
        break;
    }
    case 1:
        // The new state is taken from the window, not from the item, whose check has already
        // flipped; RunDialog then reads it.
        mnuView[1]->setChecked(!(m_panView && m_panView->isVisible()));
        RunDialog(eDialog::PanView);
        break;
    case 3:
        RunDialog(eDialog::Properties);
        break;
    default:
        break;
    }
}

// Buttons count from 1 in the order of BuildQuickBar and go through the menu handlers, so both run
// the same code: button 12 calls mnuEdit_Click(6), Resize. A button inserted midway shifts the
// numbers here, in UpdateMenus, SetWorkMode and mnuZoom_Click.
void fMain::Quick_ButtonClick(int Index) {
    switch (Index) {
    case 1:
        mnuFile_Click(0);
        break;
    case 2:
        mnuFile_Click(2);
        break;
    case 3:
        mnuFile_Click(4);
        break;
    case 4:
        mnuEdit_Click(0);
        break;
    case 5:
        mnuEdit_Click(1);
        break;
    case 6:
        mnuEdit_Click(9);
        break;
    case 7:
        mnuEdit_Click(10);
        break;
    case 8:
        mnuZoom_Click(0);
        break;
    case 9:
        mnuZoom_Click(1);
        break;
    case 10:
        mnuZoom_Click(2);
        break;
    case 11:
        mnuZoom_Click(4);
        break;
    case 12:
        mnuEdit_Click(6);
        break;
    case 13:
        mnuEdit_Click(7);
        break;
    case 14:
        mnuDefinition_Click(2);
        break;
    case 15:
        mnuDefinition_Click(1);
        break;
    case 16:
        mnuDefinition_Click(7);
        break;
    case 17:
        mnuAdjust_Click(0);
        break;
    case 18:
        mnuAdjust_Click(1);
        break;
    case 19:
        mnuAdjust_Click(2);
        break;
    case 20:
        mnuAdjust_Click(4);
        break;
    case 21:
        mnuSpecial_Click(6);
        break;
    default:
        break;
    }
}

// Keys of the canvas.

void fMain::Canvas_KeyDown(int KeyCode, int, bool Keypad) {
    // The step grows with the zoom, so one key press covers the same part of the picture: 10 at
    // zoom 1, 30 at zoom 3.
    const int step = m_canvas->Zoom() * 10;
    int hMax = 0, vMax = 0, hPos = 0, vPos = 0;
    m_canvas->GetScrollInfo(hMax, vMax, hPos, vPos);
    const auto arrow = [&](int h, int v) {
        m_canvas->SetScrollInfo(h, v);
        RepaintPanView();
    };
    switch (KeyCode) {
    case Qt::Key_Left:
        // Only the position before the step is compared with the end. From 5 with a step of 10 the
        // canvas is handed -5, so the final bounds are left to SetScrollInfo.
        arrow(hPos > 0 ? hPos - step : 0, vPos);
        break;
    case Qt::Key_Up:
        arrow(hPos, vPos > 0 ? vPos - step : 0);
        break;
    case Qt::Key_Right:
        arrow(hPos < hMax ? hPos + step : hMax, vPos);
        break;
    case Qt::Key_Down:
        arrow(hPos, vPos < vMax ? vPos + step : vMax);
        break;
    case Qt::Key_Plus:
        // Plus and minus zoom from the keypad only; the same characters on the main keys do
        // nothing here.
        if (Keypad) mnuZoom_Click(0);
        break;
    case Qt::Key_Minus:
        if (Keypad) mnuZoom_Click(1);
        break;
    case Qt::Key_PageDown:
        WalkFolder(+1);
        break;
    case Qt::Key_PageUp:
        WalkFolder(-1);
        break;
    default:
        break;
    }
    m_canvas->Repaint();
}
