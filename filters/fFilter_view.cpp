// fFilter: the before canvas (fit, zoom, colour picking), the colour swatches, the after box's
// painting.
#include "filters/fFilter.h"

#include "io/mChooseColor.h"
#include "view/mDrawDIB.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kMaxZoom = 10;

} // namespace

void fFilter::chkFit_Click() {
    iBfrCanvas->SetFitMode(chkFit->isChecked());
    iBfrCanvas->Resize();
    // EnableControls applies the same rule after an undo or redo; keep the two in step.
    cmdZoomIn->setEnabled(!chkFit->isChecked());
    cmdZoomOut->setEnabled(!chkFit->isChecked());
}

void fFilter::chkPickColor_Click() {
    // The work mode only concerns the canvas; whether a click picks a colour is decided by the
    // check box in iBfrCanvas_Pick.
    iBfrCanvas->SetWorkMode(chkPickColor->isChecked() ? 2 : 0);
}

void fFilter::Zoom(int Delta) {
    const int z = iBfrCanvas->Zoom();
    if (Delta > 0 && z < kMaxZoom) iBfrCanvas->SetZoom(z + 1);
    if (Delta < 0) iBfrCanvas->SetZoom(z - 1);
    iBfrCanvas->Resize();
}

// Keeps the stored colour, which CurrentSetting hands to the filter, and the shown one together.
// It schedules no recomputation; callers do.
void fFilter::SetSwatch(int i, std::uint32_t Color) {
    m_colors[i] = Color;
    QPalette p = lblColor[i]->palette();
    p.setColor(QPalette::Window, mChooseColor::FromRef(int(Color)));
    lblColor[i]->setPalette(p);
}

std::uint32_t fFilter::Swatch(int i) const {
    return m_colors[i];
}

void fFilter::lblColor_Click(int i) {
    const int chosen = mChooseColor::ShowColorDialog(this, int(Swatch(i)), true);
    if (chosen != -1) SetSwatch(i, std::uint32_t(chosen));
    ScheduleAfter();
    On(cFilterBrowserState::eEvent::ChangeColour);
}

// A press or drag with a button held: the left button picks From, any other To.
void fFilter::iBfrCanvas_Pick(int Button, int x, int y) {
    if (!chkPickColor->isChecked() || Button == 0) return;
    // Button is a bit mask: 1 gives From, 2 gives To, and 3, with both held, gives From.
    const int i = (Button & 1) ? 0 : 1;
    // Entries that use only From have the To swatch disabled, so the right button leaves it alone.
    if (lblColor[i]->isEnabled()) SetSwatch(i, iBfrCanvas->DIB().GetPixel(x, y));
    if (chkLock->isChecked() && lblColor[1]->isEnabled()) SetSwatch(1, Swatch(0));
    ScheduleAfter();
    On(cFilterBrowserState::eEvent::ChangeColour);
}

void fFilter::PaintAfter() {
    // On a screen of another ratio than the one it was made for, it is made again first.
    if (m_aftInner->devicePixelRatioF() != m_afterRatio) {
        // FitAfter records the new ratio, so the next paint does not come back here. The refitted
        // picture still needs its content, which ScheduleAfter supplies outside this paint event;
        // RecomputeAfter then asks for another paint.
        FitAfter();
        ScheduleAfter();
        return;
    }
    QPainter painter(m_aftInner);
    // m_afterRect is in device pixels, so the painter must be too.
    mDrawDIB::InDevicePixels(painter);
    mDrawDIB::Draw(painter, m_after.DIB, m_afterRect.topLeft(),
                   mScreenColour::For(iBfrCanvas->PictureProfile()).get());
}

bool fFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_aftInner && event->type() == QEvent::Paint) {
        PaintAfter();
        return true;
    }
    // The resize is only observed, not consumed, and goes on to the base class.
    if (watched == fraParams && event->type() == QEvent::Resize) LayoutParams();
    for (int i = 0; i < 2; ++i)
        if (watched == lblColor[i] && event->type() == QEvent::MouseButtonRelease &&
            lblColor[i]->isEnabled()) {
            lblColor_Click(i);
            return true;
        }
    return QDialog::eventFilter(watched, event);
}
