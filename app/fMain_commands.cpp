// What the command table's entries run (fMain_actions.cpp): the dialogs, zoom, work modes,
// the Colors items, catalogue steps, the views; and the canvas's keys. The File and Edit
// flows are in fMain_file.cpp, the undo history in fMain_undo.cpp.
#include "app/fMain.h"

#include "app/mColors.h"
#include "app/mFilterEntries.h"
#include "app/mGeometry.h"
#include "app/mHook.h"
#include "app/mSteps.h"
#include "app/mZoomSteps.h"
#include "dialogs/fOrientation.h"
#include "dialogs/fResize.h"
#include "dialogs/fTexturize.h"
#include "filters/fFilter.h"
#include "io/fProperties.h"
#include "view/fPanView.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"
#include "view/ucProgress.h"
#include "view/ucToolbar.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

namespace {

// The menu's values of a step: every parameter's declared default.
std::vector<mSteps::cValue> MenuValues(const mSteps::Step& S) {
    // The values keep the order of S.Params, so value i belongs to parameter i. A step without
    // parameters gets an empty list.
    std::vector<mSteps::cValue> values;
    for (const mSteps::Param& p : S.Params) values.emplace_back(p.Default);
    return values;
}

} // namespace

void fMain::InstallCommands() {
    connect(m_canvas, &ucCanvas::KeyDown, this, &fMain::Canvas_KeyDown);
    connect(m_canvas, &ucCanvas::Scroll, this, &fMain::RepaintPanView);
    connect(m_canvas, &ucCanvas::LayoutChange, this, &fMain::RepaintPanView);
    // A new shape (a turn, a resize, its undo) or a new window size changes the fitted scale.
    connect(m_canvas, &ucCanvas::LayoutChange, this, &fMain::RefreshZoomText);
    mHook::HookMainWindow(this, [this](int Notch) {
        if (m_doc.HasImage()) Notch > 0 ? ZoomIn() : ZoomOut();
    });
}

// Dialogs.

// Each dialog works on the document through the window as its host and ends a change with
// the host's EndOfOperation; a dialog closed without a change leaves the canvas as it is.
void fMain::RunDialog(eDialog Dialog, int FilterID) {
    switch (Dialog) {
    case eDialog::Resize: {
        fResize dialog(*this, this);
        dialog.exec();
        break;
    }
    case eDialog::Orientation: {
        fOrientation dialog(*this, this);
        dialog.exec();
        break;
    }
    case eDialog::Properties: {
        fProperties dialog(m_doc, this);
        dialog.exec();
        break;
    }
    case eDialog::FilterBrowser: {
        // Made afresh for every opening: each starts with the identifier it is given.
        fFilter browser(*this, this);
        browser.Initialize(FilterID);
        browser.exec();
        m_lastFilterID = browser.FilterID();
        break;
    }
    case eDialog::Texturize: {
        fTexturize dialog(*this, this);
        dialog.exec();
        break;
    }
    }
}

void fMain::CropTo(int x1, int y1, int x2, int y2) {
    const ucCanvas::cHold hold(*m_canvas);
    StopAnimation(true);
    if (mGeometry::Crop(m_doc, x1, y1, x2, y2)) EndOfOperation(eChange::Shape);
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

fPanView& fMain::PanView() {
    if (!m_panView) {
        m_panView = new fPanView(*m_canvas, this);
        connect(m_panView, &fPanView::ZoomClicked, this, [this](int Index) {
            static const char* const kZoom[] = {"ZoomIn", "ZoomOut", "OneToOne"};
            if (Index >= 0 && Index < 3) Action(kZoom[Index])->trigger();
        });
        // Closed comes while the window still shows: hidden now, so the item unticks.
        connect(m_panView, &fPanView::Closed, this, [this] {
            m_panView->hide();
            UpdateActions();
        });
    }
    return *m_panView;
}

void fMain::PictureChangedForPanView() {
    if (m_panView) m_panView->PictureChanged();
}

void fMain::RepaintPanView() {
    if (m_panView) m_panView->Repaint();
}

bool fMain::PanViewShown() const {
    return m_panView && m_panView->isVisible();
}

void fMain::TogglePanView() {
    if (!PanViewShown()) {
        PanView().show();
        PanView().PictureChanged();
    } else {
        m_panView->hide();
    }
    m_canvas->Repaint();
}

void fMain::ApplyColorManagement() {
    mScreenColour::SetEnabled(Option("ColorManagement"));
    m_canvas->Repaint();
    RepaintPanView();
    RefreshFileText();
}

// The menus.

void fMain::SetWorkMode(int Mode) {
    m_canvas->SetWorkMode(Mode);
    if (Mode == ucCanvas::kScrollMode) m_canvas->Repaint();
}

// Each zoom ends with the canvas laid out again and the zoom text written, also when the
// zoom stayed (at a limit).
int fMain::ZoomStep() const {
    return m_canvas->Shrink() > 1 ? -m_canvas->Shrink() : m_canvas->Zoom();
}

// From fit mode, the nearest step beyond the fitted scale, out of fit mode.
void fMain::ZoomIn() {
    SetZoomStep(m_canvas->FitMode() ? mZoomSteps::Above(m_canvas->ScaleFactor())
                                    : mZoomSteps::In(ZoomStep()));
}

void fMain::ZoomOut() {
    SetZoomStep(m_canvas->FitMode() ? mZoomSteps::Below(m_canvas->ScaleFactor())
                                    : mZoomSteps::Out(ZoomStep()));
}

void fMain::SetZoomStep(int Step) {
    if (Step >= 1)
        m_canvas->SetZoom(Step);
    else
        m_canvas->SetShrink(-Step);
    m_canvas->SetFitMode(false);
    ShowNewZoom();
}

void fMain::ZoomOneToOne() {
    m_canvas->SetZoom(1);
    ShowNewZoom();
}

void fMain::ToggleFitMode() {
    m_canvas->SetFitMode(!m_canvas->FitMode());
    ShowNewZoom();
}

void fMain::ShowNewZoom() {
    m_canvas->Resize();
    RefreshZoomText();
}

void fMain::RunColors(int Item) {
    switch (mColors::Run(m_doc, Item, &m_bar)) {
    case mColors::kChanged:
        EndOfOperation(eChange::Pixels);
        break;
    case mColors::kKept: // the depth's text is written again, the picture stays one state
        RefreshImageText();
        break;
    case mColors::kNothing:
        break;
    }
}

void fMain::RunMenuStep(const char* Name) {
    const mSteps::Step* step = mSteps::Find(Name);
    if (!step || !m_doc.HasImage()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const mSteps::Result r = mSteps::Run(m_doc, Name, MenuValues(*step), &m_bar);
    QApplication::restoreOverrideCursor();
    if (r) {
        EndOfOperation(eChange::Pixels);
    } else {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Pixmoor"),
                        QString::fromStdString(r.Message), QMessageBox::Ok, this);
        box.exec();
    }
}

void fMain::RunBrowser(const char* Entry) {
    RunDialog(eDialog::FilterBrowser, mFilterEntries::Find(Entry));
}

void fMain::ToggleQuickBar() {
    m_quick->setVisible(m_quick->isHidden());
    LayoutControls();
}

// Keys of the canvas.

void fMain::Canvas_KeyDown(int KeyCode, int Shift, bool Keypad) {
    if (WaitsForOpening([=, this] { Canvas_KeyDown(KeyCode, Shift, Keypad); })) return;
    const int step = m_canvas->Zoom() * 10;
    int hMax = 0, vMax = 0, hPos = 0, vPos = 0;
    m_canvas->GetScrollInfo(hMax, vMax, hPos, vPos);
    const auto arrow = [&](int h, int v) {
        m_canvas->SetScrollInfo(h, v);
        RepaintPanView();
    };
    switch (KeyCode) {
    case Qt::Key_Left:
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
        if (Keypad) ZoomIn();
        break;
    case Qt::Key_Minus:
        if (Keypad) ZoomOut();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        WalkFolder(+1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
        WalkFolder(-1);
        break;
    case Qt::Key_Escape:
        LeaveFullScreen();
        break;
    default:
        break;
    }
    m_canvas->ImageWindow()->update();
}
