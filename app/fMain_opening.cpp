// A picture shown while it decodes: its fitted first view over the canvas, or its rows as they
// come (at 1:1 the view's rows first) with the bar showing the decode; the commands given
// meanwhile kept until the whole picture is the document; a decode a newer open replaced let go
// once it ends.
#include "app/fMain.h"
#include "app/mFirstView.h"
#include "app/mZoomSteps.h"
#include "image/mMath.h"
#include "view/mDevicePixels.h"
#include "view/ucCanvas.h"
#include "view/ucFirstView.h"
#include "view/ucInfo.h"
#include "view/ucProgress.h"

#include <QMetaObject>

#include <utility>

namespace {

// A picture with fewer pixels decodes about as fast as the window comes up: it waits to be
// shown whole.
constexpr std::int64_t kRowsViewPixels = std::int64_t{1} << 22;

} // namespace

bool fMain::FirstViewPlace(mFirstView::cPlace& Before, int& ViewW, int& ViewH) const {
    // A zoom other than 1:1 and fit has no first view.
    if (!m_canvas->FitMode() && (m_canvas->Zoom() != 1 || m_canvas->Shrink() != 1)) return false;
    const double ratio = m_canvas->devicePixelRatioF();
    if (m_doc.HasImage())
        m_canvas->GetScrollInfo(Before.HMax, Before.VMax, Before.HPos, Before.VPos);
    ViewW = mDevicePixels::ToDevice(m_canvas->width(), ratio);
    ViewH = mDevicePixels::ToDevice(m_canvas->height(), ratio);
    return true;
}

void fMain::ShowFirstViewTexts(const mFirstView::cFirstView& First, bool Colour) {
    // The status bar as the picture will have it (a greyscale one's depth comes with it).
    if (Colour)
        m_info->SetTextInfo(QStringLiteral("%1x%2x24bpp").arg(First.Width).arg(First.Height));
    // Fitted, the scale the canvas will take (its rule: along the longer fitted side).
    if (m_canvas->FitMode())
        m_info->SetTextZoom(QString::fromStdString(mZoomSteps::FitText(
            First.DstH < First.DstW ? mMath::Single(double(First.DstW) / First.Width)
                                    : mMath::Single(double(First.DstH) / First.Height))));
}

bool fMain::ShowFirstView(const std::string& Filename) {
    mFirstView::cPlace before;
    int viewW = 0, viewH = 0;
    if (!m_canvas->FitMode() || !FirstViewPlace(before, viewW, viewH)) return false;
    mFirstView::cFirstView first;
    if (!mFirstView::Make(Filename, viewW, viewH, first)) return false;
    m_firstView = new ucFirstView(m_canvas, first.Picture,
                                  QRect(first.DstX, first.DstY, first.DstW, first.DstH), first.Icc,
                                  m_canvas->MarginColor());
    ShowFirstViewTexts(first, first.Colour);
    return true;
}

cDecodeProgress::cFirstRows fMain::FirstRows() const {
    mFirstView::cPlace before;
    int viewW = 0, viewH = 0;
    if (m_canvas->FitMode() || !FirstViewPlace(before, viewW, viewH)) return {};
    return mFirstView::Rows(before, viewH);
}

bool fMain::ShowRowsView(cOpening& Opening) {
    mFirstView::cPlace before;
    int viewW = 0, viewH = 0;
    if (!FirstViewPlace(before, viewW, viewH) || !Opening.WaitForCells()) return false;
    int width = 0, height = 0;
    {
        const std::unique_lock<std::mutex> lock = Opening.Progress().Lock();
        const cDecodeProgress::cShown shown = Opening.Progress().Shown();
        if (!shown.Cells) return false;
        width = shown.Cells->Width();
        height = shown.Cells->Height();
    }
    if (std::int64_t{width} * height < kRowsViewPixels) return false;
    // Where the canvas will put the picture, for the canvas's size (again when it changes).
    const auto place = [this, width, height, before](QRect& Dst, QRect& Src) {
        mFirstView::cPlace now;
        int w = 0, h = 0;
        FirstViewPlace(now, w, h);
        mFirstView::cFirstView at;
        at.Width = width;
        at.Height = height;
        mFirstView::Place(w, h, m_canvas->FitMode(), before, at);
        Dst = QRect(at.DstX, at.DstY, at.DstW, at.DstH);
        Src = m_canvas->FitMode() ? QRect(0, 0, width, height)
                                  : QRect(at.Left, at.Top, at.DstW, at.DstH);
        ShowFirstViewTexts(at, true);
    };
    // The bar shows the decode, in thousandths.
    m_progress->SetMax(1000);
    m_firstView = new ucFirstView(m_canvas, Opening.Progress(), place, m_canvas->MarginColor(),
                                  [this](int permille) { m_progress->SetValue(permille); });
    return true;
}

void fMain::DropFirstView() {
    delete m_firstView;
    m_firstView = nullptr;
    m_progress->SetValue(0);
    // The status bar back to the document's (the new one's, or the old one's after a failure).
    RefreshImageText();
    RefreshZoomText();
}

bool fMain::ShowWhileOpening(std::unique_ptr<cOpening>& Opening) {
    if (!ShowFirstView(Opening->Filename()) && !ShowRowsView(*Opening)) return false;
    m_opening = std::move(Opening);
    RefreshFileText();
    UpdateActions();
    WatchOpening(*m_opening);
    return true;
}

void fMain::WatchOpening(cOpening& Opening) {
    // An opening is freed only here, once told, so no address told of is taken by another.
    Opening.WhenDone([this, opening = &Opening] {
        QMetaObject::invokeMethod(
            this, [this, opening] { OpeningEnded(opening); }, Qt::QueuedConnection);
    });
}

void fMain::OpeningEnded(const cOpening* Opening) {
    if (Opening == m_opening.get()) {
        FinishOpening();
        return;
    }
    std::erase_if(m_abandoned, [Opening](const auto& o) { return o.get() == Opening; });
}

void fMain::AbandonOpening() {
    if (!m_opening) return;
    DropFirstView();
    m_waiting.clear();
    m_opened = {};
    m_abandoned.push_back(std::move(m_opening));
    // The document's again, should the newer open fail.
    RefreshFileText();
    UpdateActions();
}

bool fMain::LeaveOpenings() {
    AbandonOpening();
    bool left = false;
    for (std::unique_ptr<cOpening>& opening : m_abandoned) {
        opening->WhenDone({});
        // Left to run on its own memory until the process ends.
        if (!opening->Done()) {
            (void)opening.release();
            left = true;
        }
    }
    m_abandoned.clear();
    return left;
}

bool fMain::WaitsForOpening(std::function<void()> Call) {
    if (!m_opening) return false;
    m_waiting.push_back(std::move(Call));
    return true;
}

void fMain::FinishOpening() {
    if (!m_opening) return;
    const std::unique_ptr<cOpening> opening = std::move(m_opening);
    cDocument loaded;
    std::string error;
    mDocumentFile::cOpenReport report;
    const bool ok = opening->Take(loaded, error, report);
    if (ok) OpenLoaded(loaded);
    DropFirstView();
    if (!ok) {
        RefreshFileText();
        UpdateActions();
        ReportLoadFailure(QString::fromStdString(opening->Filename()), report.NeededMemory);
    }
    // What was asked meanwhile, in order, on the whole picture (each as its rules now allow),
    // after the open's own sequel, which may open another (and what waits then waits for it).
    // Asked of a picture that never came, it is dropped.
    std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    if (!ok) waiting.clear();
    if (const std::function<void(bool)> then = std::exchange(m_opened, {})) then(ok);
    for (const auto& call : waiting) call();
}
