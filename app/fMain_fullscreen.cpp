// fMain's full screen: the canvas alone over the whole screen, the picture fitted on black.
// The menu bar is hidden but its shortcuts stay (the actions are the window's own), the keys
// of the canvas work as in the window, and F11 or Escape puts back the window's place, its
// zoom, fit mode, quick bar, info panel and thumbnail strip (I and T choose them meanwhile).
#include "app/fMain.h"

#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucProgress.h"
#include "view/ucToolbar.h"

#include <QMenuBar>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kPointerStillMs = 2000;

} // namespace

void fMain::ToggleFullScreen() {
    if (IsFullScreen()) {
        LeaveFullScreen();
        return;
    }
    m_windowed = {isMaximized() ? normalGeometry() : geometry(),
                  isMaximized(),
                  m_canvas->FitMode(),
                  ZoomStep(),
                  !m_quick->isHidden(),
                  true};
    if (!m_pointerStill) {
        m_pointerStill = new QTimer(this);
        m_pointerStill->setSingleShot(true);
        m_pointerStill->setInterval(kPointerStillMs);
        connect(m_pointerStill, &QTimer::timeout, this, [this] {
            if (IsFullScreen()) m_canvas->SetCursorHidden(true);
        });
    }
    menuBar()->hide();
    m_quick->hide();
    m_progress->hide();
    m_info->hide();
    ShowPhotoViews(); // hidden here: the picture alone
    m_canvas->SetMarginColor(Qt::black);
    m_canvas->setMouseTracking(true);
    m_canvas->SetFitMode(true);
    showFullScreen();
    // Without a window manager to honour the request, the window covers the screen itself.
    if (QScreen* here = screen()) setGeometry(here->geometry());
    LayoutControls();
    ShowNewZoom();
    m_canvas->ImageWindow()->setFocus();
    m_pointerStill->start();
}

void fMain::LeaveFullScreen() {
    if (!IsFullScreen()) return;
    m_windowed.Active = false;
    m_slideshow.Stop();
    if (m_slideshowTimer) m_slideshowTimer->stop();
    m_pointerStill->stop();
    m_canvas->SetCursorHidden(false);
    m_canvas->setMouseTracking(false);
    m_canvas->SetMarginColor({});
    showNormal();
    setGeometry(m_windowed.Geometry);
    if (m_windowed.Maximized) showMaximized();
    menuBar()->show();
    m_quick->setVisible(m_windowed.Quick);
    m_progress->show();
    m_info->show();
    if (m_windowed.Step >= 1)
        m_canvas->SetZoom(m_windowed.Step);
    else
        m_canvas->SetShrink(-m_windowed.Step);
    m_canvas->SetFitMode(m_windowed.Fit);
    ShowPhotoViews(); // as chosen, following the picture walked to meanwhile
    ShowNewZoom();
    UpdateActions();
}

void fMain::PointerMoved() {
    m_canvas->SetCursorHidden(false);
    m_pointerStill->start();
}
