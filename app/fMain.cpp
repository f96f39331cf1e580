#include "app/fMain.h"

#include "app/mSaveNames.h"
#include "app/mZoomSteps.h"
#include "io/mMisc.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucPhotoInfo.h"
#include "view/ucProgress.h"
#include "view/ucThumbStrip.h"
#include "view/ucToolbar.h"

#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

namespace {
// 8340 x 6060 twips at 15 twips a pixel.
constexpr int kDefaultWidth = 556, kDefaultHeight = 404;
// Leaves rows 0 and 1 to the etched line; the bar then ends at 2 + 24 = 26, where the canvas
// begins.
constexpr int kQuickTop = 2;
// The quick bar's fixed size: 8340 x 360 twips.
constexpr int kQuickWidth = 556, kQuickHeight = 24;

// The client area under the menu bar: the etched line across its top.
class cClient : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // A dark row directly above a light one gives the etched look; drawLine includes its end
    // points, hence width() - 1.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, 0, width() - 1, 0);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, 1, width() - 1, 1);
    }
};
} // namespace

fMain::fMain(QWidget* parent) : QMainWindow(parent) {
    Q_INIT_RESOURCE(app);
    setWindowTitle(QStringLiteral("Pixmoor"));
    setWindowIcon(QIcon(QStringLiteral(":/pixmoor.svg")));
    setAcceptDrops(true);
    resize(kDefaultWidth, kDefaultHeight);
    LoadMainSettings();

    m_client = new cClient(this);
    setCentralWidget(m_client);
    m_quick = new ucToolbar(m_client);
    m_canvas = new ucCanvas(m_client);
    m_progress = new ucProgress(m_client);
    m_info = new ucInfo(m_client);
    m_photoInfo = new ucPhotoInfo(m_client);
    m_strip = new ucThumbStrip(m_client);
    m_photoInfo->hide();
    m_strip->hide();
    connect(m_strip, &ucThumbStrip::Chosen, this, &fMain::OpenFromStrip);
    connect(m_photoInfo, &ucPhotoInfo::WidthDragged, this, [this](int w) {
        m_browsing.InfoPanelWidth = float(w) * mSettings::kTwipsPerPixel;
        LayoutControls();
    });
    m_progress->SetBorderStyle(1);
    m_client->installEventFilter(this);
    m_canvas->installEventFilter(this);
    // A picture larger than the canvas covers it: then only the image window is painted.
    m_canvas->ImageWindow()->installEventFilter(this);

    // The canvas shows the document's image and relays its progress to the bar; its crop
    // frame asks for a crop, which runs as any other command.
    m_canvas->SetDIB(m_doc.DIB);
    // The view's levels are built off this thread; every change of the document holds the
    // canvas (RunCommand, CropTo, TakeLoadedDocument, ShowNextFrame).
    m_canvas->SetBackgroundLevels(true);
    connect(m_canvas, &ucCanvas::DIBProgress, this, [this](int p) { m_bar.Progress(p); });
    connect(m_canvas, &ucCanvas::DIBProgressEnd, this, [this] { m_bar.ProgressEnd(); });
    connect(m_canvas, &ucCanvas::CropRequested, this, &fMain::CropTo);
    connect(m_info, &ucInfo::LayoutChange, this, &fMain::RefreshFileText);
    // The screen's profile, for every view; a new one repaints them.
    mScreenColour::SetDisplayProfile(m_display.Bytes());
    m_display.Follow(this);
    connect(&m_display, &cDisplayProfile::Changed, this, [this] {
        mScreenColour::SetDisplayProfile(m_display.Bytes());
        ApplyColorManagement();
    });

    BuildActions();
    mScreenColour::SetEnabled(Option("ColorManagement"));
    m_canvas->SetSmooth(Option("SmoothView"));
    UpdateActions();
    m_info->SetTextZoom(QStringLiteral("100%"));
    m_doc.DIBDither.SetProgressListener(&m_bar);
    InstallCommands();
    ShowPhotoViews();
}

fMain::~fMain() {
    SaveMainSettings();
    m_preloader.Discard();
    DeleteUndoSnapshots();
    m_doc.DIB.SetProgressListener(nullptr);
    m_canvas->SetBackgroundLevels(false); // the document goes before the canvas
}

QString fMain::LastFilename() const {
    return QString::fromStdString(m_doc.Filename);
}

void fMain::SetLastFilename(const QString& sLastFilename) {
    m_doc.Filename = sLastFilename.toStdString();
}

bool fMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) LayoutControls();
    if ((watched == m_canvas || watched == m_canvas->ImageWindow()) &&
        event->type() == QEvent::MouseMove && IsFullScreen())
        PointerMoved();
    if ((watched == m_canvas || watched == m_canvas->ImageWindow()) &&
        event->type() == QEvent::Paint && m_snapshotAfterFirstPaint) {
        m_snapshotAfterFirstPaint = false;
        QMetaObject::invokeMethod(
            this, [this] { SaveUndoSnapshot(); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void fMain::LayoutControls() {
    const int w = m_client->width(), h = m_client->height();
    if (IsFullScreen()) {
        m_canvas->setGeometry(0, 0, w, h);
        return;
    }
    const int infoH = 20, progressH = 10;
    const int top = m_quick->isHidden() ? 0 : kQuickHeight + kQuickTop;
    m_quick->setGeometry(0, kQuickTop, kQuickWidth, kQuickHeight);
    m_info->setGeometry(0, h - infoH, w, infoH);
    m_progress->setGeometry(0, h - infoH - progressH, w, progressH);
    // The strip under the canvas, the info panel beside it (as wide as kept, but never more
    // than half the window).
    const int stripH = m_strip->isHidden() ? 0 : m_strip->StripHeight();
    const int panelW =
        m_photoInfo->isHidden()
            ? 0
            : std::clamp(int(m_browsing.InfoPanelWidth / mSettings::kTwipsPerPixel),
                         ucPhotoInfo::kMinWidth, std::max(ucPhotoInfo::kMinWidth, w / 2));
    const int canvasH = h - top - infoH - progressH - stripH;
    if (canvasH >= 0) {
        m_canvas->setGeometry(0, top, w - panelW, canvasH);
        m_photoInfo->setGeometry(w - panelW, top, panelW, canvasH);
        m_strip->setGeometry(0, top + canvasH, w, stripH);
    }
}

// The bar and the end of every command that changed the document.

void fMain::cBar::Progress(int p) {
    m_owner.m_progress->SetValue(p);
}

void fMain::cBar::ProgressEnd() {
    m_owner.m_progress->SetValue(0);
}

void fMain::EndOfOperation(eChange Change) {
    m_progress->SetValue(0);
    if (Change == eChange::Shape)
        ShowNewGeometry();
    else
        m_canvas->Repaint();
    PictureChangedForPanView();
    RefreshImageText();
    SaveUndoSnapshot();
}

void fMain::Repaint() {
    m_progress->SetValue(0);
    m_canvas->Repaint();
    PictureChangedForPanView();
}

// Loading into the canvas.

bool fMain::LoadPictureToCanvas(const cPicture& Picture) {
    if (!Picture.IsValid()) return false;
    // Made aside, so a picture the image can't be made of leaves the document as it was.
    cDocument loaded;
    loaded.DIBbpp = loaded.DIB.CreateFromStdPicture(Picture, loaded.DIBPal, loaded.DIBDither);
    if (loaded.DIBbpp == 0) return false;
    loaded.Filename = m_doc.Filename;
    loaded.FileAnimated = m_doc.FileAnimated;
    TakeLoadedDocument(loaded);
    return true;
}

void fMain::TakeLoadedDocument(cDocument& Loaded) {
    const ucCanvas::cHold hold(*m_canvas);
    StopAnimation(false);
    const int prevW = m_doc.DIB.Width(), prevH = m_doc.DIB.Height();
    m_doc.Swap(Loaded); // what the file said beside the pixels comes along, for Save
    ShowLoadedPicture(prevW, prevH);
}

void fMain::ShowLoadedPicture(int PrevWidth, int PrevHeight) {
    m_canvas->SetPictureProfile(m_doc.Metadata.Icc);
    m_canvas->RemoveCropRectangle();
    if (m_doc.DIB.Width() == PrevWidth && m_doc.DIB.Height() == PrevHeight)
        m_canvas->Repaint();
    else
        m_canvas->Resize();
    PictureChangedForPanView();
    m_progress->SetMax(m_doc.DIB.Height());
    RefreshImageText();
    RefreshZoomText();
    UpdateActions();
}

// Status texts.

void fMain::RefreshImageText() {
    m_info->SetTextInfo(QStringLiteral("%1x%2x%3bpp")
                            .arg(m_doc.DIB.Width())
                            .arg(m_doc.DIB.Height())
                            .arg(m_doc.DIBbpp));
}

void fMain::RefreshZoomText() {
    m_info->SetTextZoom(QString::fromStdString(m_canvas->FitMode()
                                                   ? mZoomSteps::FitText(m_canvas->ScaleFactor())
                                                   : mZoomSteps::Text(ZoomStep())));
}

void fMain::RefreshFileText() {
    // A colour profile that was ignored is said after the name, in the same line.
    const auto colours = mScreenColour::For(m_doc.Metadata.Icc);
    const QString problem =
        m_doc.HasImage() && colours ? QString::fromStdString(colours->Problem()) : QString();
    const QString said = problem.isEmpty() ? problem : QStringLiteral(" \u2014 ") + problem;
    const int width = m_info->TextFileWidth();
    const int nameWidth = std::max(width / 4, width - fontMetrics().horizontalAdvance(said));
    // A picture still decoding is named already.
    const std::string& name = m_opening ? m_opening->Filename() : m_doc.Filename;
    QString text = mSaveNames::IsUntitled(name)
                       ? QString::fromUtf8(mSaveNames::kUntitled)
                       : mMisc::CompactPath(fontMetrics(), QString::fromStdString(name), nameWidth);
    if (!said.isEmpty()) text = fontMetrics().elidedText(text + said, Qt::ElideRight, width);
    m_info->SetTextFile(text);
    // The file shown names the window, so a task bar tells two windows apart.
    setWindowTitle(HasPicture() && !name.empty()
                       ? QStringLiteral("Pixmoor - ") +
                             QFileInfo(QString::fromStdString(name)).fileName()
                       : QStringLiteral("Pixmoor"));
}
