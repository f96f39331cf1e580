// The file named at start, shown while it decodes: its first view over the canvas, the
// commands given meanwhile kept until the whole picture is the document.
#include "app/fMain.h"
#include "app/mFirstView.h"
#include "view/mDevicePixels.h"
#include "view/ucCanvas.h"
#include "view/ucFirstView.h"
#include "view/ucInfo.h"

#include <QMetaObject>

bool fMain::ShowWhileOpening(std::unique_ptr<cOpening>& Opening) {
    const double ratio = m_canvas->devicePixelRatioF();
    mFirstView::cFirstView first;
    if (!mFirstView::Make(Opening->Filename(), mDevicePixels::ToDevice(m_canvas->width(), ratio),
                          mDevicePixels::ToDevice(m_canvas->height(), ratio), m_canvas->FitMode(),
                          first))
        return false;
    m_opening = std::move(Opening);
    m_firstView = new ucFirstView(m_canvas, first.Picture,
                                  QRect(first.DstX, first.DstY, first.DstW, first.DstH), first.Icc,
                                  m_canvas->MarginColor());
    // The status bar as the picture will have it (a greyscale one's depth comes with it).
    if (first.Colour)
        m_info->SetTextInfo(QStringLiteral("%1x%2x24bpp").arg(first.Width).arg(first.Height));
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
    delete m_firstView;
    m_firstView = nullptr;
    if (!ok) {
        RefreshImageText();
        RefreshFileText();
        UpdateActions();
        ReportLoadFailure(QString::fromStdString(opening->Filename()), report.NeededMemory);
    }
    // What was asked meanwhile, in order, on the whole picture (each as its rules now allow).
    const std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& call : waiting) call();
}
