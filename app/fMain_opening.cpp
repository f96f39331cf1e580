// A picture shown while it decodes: its first view over the canvas; for the file named at
// start, the commands given meanwhile kept until the whole picture is the document.
#include "app/fMain.h"
#include "app/mFirstView.h"
#include "app/mZoomSteps.h"
#include "image/mMath.h"
#include "view/mDevicePixels.h"
#include "view/ucCanvas.h"
#include "view/ucFirstView.h"
#include "view/ucInfo.h"

#include <QMetaObject>

bool fMain::ShowFirstView(const std::string& Filename) {
    // A zoom other than 1:1 and fit has no first view.
    const bool fit = m_canvas->FitMode();
    if (!fit && (m_canvas->Zoom() != 1 || m_canvas->Shrink() != 1)) return false;
    const double ratio = m_canvas->devicePixelRatioF();
    mFirstView::cPlace before;
    if (m_doc.HasImage())
        m_canvas->GetScrollInfo(before.HMax, before.VMax, before.HPos, before.VPos);
    mFirstView::cFirstView first;
    if (!mFirstView::Make(Filename, mDevicePixels::ToDevice(m_canvas->width(), ratio),
                          mDevicePixels::ToDevice(m_canvas->height(), ratio), fit, first, before))
        return false;
    m_firstView = new ucFirstView(m_canvas, first.Picture,
                                  QRect(first.DstX, first.DstY, first.DstW, first.DstH), first.Icc,
                                  m_canvas->MarginColor());
    // The status bar as the picture will have it (a greyscale one's depth comes with it).
    if (first.Colour)
        m_info->SetTextInfo(QStringLiteral("%1x%2x24bpp").arg(first.Width).arg(first.Height));
    // Fitted, the scale the canvas will take (its rule: along the longer fitted side).
    if (fit)
        m_info->SetTextZoom(QString::fromStdString(mZoomSteps::FitText(
            first.DstH < first.DstW ? mMath::Single(double(first.DstW) / first.Width)
                                    : mMath::Single(double(first.DstH) / first.Height))));
    return true;
}

void fMain::DropFirstView() {
    delete m_firstView;
    m_firstView = nullptr;
    // The status bar back to the document's (the new one's, or the old one's after a failure).
    RefreshImageText();
    RefreshZoomText();
}

bool fMain::ShowWhileOpening(std::unique_ptr<cOpening>& Opening) {
    if (!ShowFirstView(Opening->Filename())) return false;
    m_opening = std::move(Opening);
    RefreshFileText();
    UpdateActions();
    m_opening->WhenDone([this] {
        QMetaObject::invokeMethod(
            this, [this] { FinishOpening(); }, Qt::QueuedConnection);
    });
    return true;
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
    // What was asked meanwhile, in order, on the whole picture (each as its rules now allow).
    const std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& call : waiting) call();
}
