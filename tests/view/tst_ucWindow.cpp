// The canvas, the quick bar and the two bars together in a top-level window, as the main
// window lays them out, checked on the pixels the window system shows. CTest runs it offscreen
// and, where Xvfb is installed, once more in a real X window. With PIXMOOR_SCREENSHOT set,
// the window's picture is saved there.
#include "app/mDocumentFile.h"
#include "tests/image/mAreaReference.h"
#include "view/mDrawDIB.h"
#include "view/mResources.h"
#include "view/ucCanvas.h"
#include "view/ucInfo.h"
#include "view/ucProgress.h"
#include "view/ucToolbar.h"

#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

const char* const kQuickFormat = "NNN|NN|OO|NNN|C|NN|NNN|NNN|NN";
const char* const kQuickTips =
    "Open...|Save as...|Print...|Undo|Redo|Scroll mode|Crop mode|Zoom in|Zoom out|1:1|Fit "
    "mode|Resize...|Orientation...|Sharpen|Soften|Despeckle|Brightness...|Contrast..."
    "|Saturation...|Filter browser...|Texturize...";

struct sWindow {
    QWidget top;
    ucToolbar* quick;
    ucCanvas* canvas;
    ucProgress* progress;
    ucInfo* info;
    cDocument doc;
};

std::unique_ptr<sWindow> MakeWindow() {
    auto w = std::make_unique<sWindow>();
    auto* layout = new QVBoxLayout(&w->top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    w->quick = new ucToolbar;
    w->canvas = new ucCanvas;
    w->progress = new ucProgress;
    w->info = new ucInfo;
    layout->addWidget(w->quick);
    layout->addWidget(w->canvas, 1);
    layout->addWidget(w->progress);
    layout->addWidget(w->info);
    w->quick->BuildToolbar(mResources::Bitmap(mResources::kTbQuick), mResources::kMaskColor, 16,
                           kQuickFormat);
    w->quick->SetTooltips(kQuickTips);
    w->quick->EnableButton(4, false);
    w->quick->EnableButton(5, false);
    w->quick->CheckButton(7, true);
    w->progress->setFixedHeight(10);
    w->progress->SetBorderStyle(ucProgress::kThin);
    w->canvas->SetDIB(w->doc.DIB);
    std::string error;
    mDocumentFile::Open(w->doc, PIXMOOR_SOURCE_DIR "/resources/sample.jpg", error);
    w->progress->SetMax(w->doc.DIB.Height());
    w->progress->SetValue(w->doc.DIB.Height() * 2 / 5);
    w->info->SetTextFile("sample.jpg");
    w->info->SetTextInfo(
        QStringLiteral("%1x%2x24bpp").arg(w->doc.DIB.Width()).arg(w->doc.DIB.Height()));
    w->info->SetTextZoom("100%");
    w->canvas->SetWorkMode(ucCanvas::kCropMode);
    w->top.resize(900, 640);
    return w;
}

QImage Shot(QWidget& top) {
    QImage shot;
    if (QScreen* screen = top.screen()) shot = screen->grabWindow(top.winId()).toImage();
    if (shot.size() != top.size()) shot = top.grab().toImage();
    return shot.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_ucWindow : public QObject {
    Q_OBJECT

  private slots:
    void showsCanvasToolbarAndBars();
    void fitsThePicture();
};

void tst_ucWindow::showsCanvasToolbarAndBars() {
    auto w = MakeWindow();
    QVERIFY(w->doc.HasImage());
    w->top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w->top));
    // A crop frame dragged over the picture, as a user makes one.
    QWidget* image = w->canvas->ImageWindow();
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(image, QPoint(300, 200));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(300, 200));
    QVERIFY(!w->canvas->Frame().IsFrameEmpty());
    QTRY_COMPARE(w->canvas->ImageWindow()->size(), w->canvas->size()); // 1:1 scrolls
    QApplication::processEvents();

    const QImage shot = Shot(w->top);
    if (const QByteArray path = qgetenv("PIXMOOR_SCREENSHOT"); !path.isEmpty())
        QVERIFY(shot.save(QString::fromLocal8Bit(path) + ".png"));

    // The first icon as the strip has it, one pixel of the bar per pixel of the strip.
    const QImage strip =
        mResources::Bitmap(mResources::kTbQuick).convertToFormat(QImage::Format_RGB32);
    const cRect open = w->quick->ButtonRect(1);
    int matched = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb c = strip.pixel(x, y);
            if ((c & 0xFFFFFF) == 0xFF00FF) continue;
            QCOMPARE(shot.pixel(open.left + 3 + x, open.top + 3 + y) & 0xFFFFFF, c & 0xFFFFFF);
            ++matched;
        }
    QVERIFY(matched > 40);
    // The disabled Undo is embossed: no black left in it.
    const cRect undo = w->quick->ButtonRect(4);
    for (int y = 3; y < 19; ++y)
        for (int x = 3; x < 19; ++x) QVERIFY(shot.pixel(undo.left + x, undo.top + y) & 0xFFFFFF);

    // The picture at 1:1 under the bar, scrolled to its middle.
    int hMax, vMax, hPos, vPos;
    w->canvas->GetScrollInfo(hMax, vMax, hPos, vPos);
    const QPoint origin = w->canvas->mapTo(&w->top, QPoint(0, 0));
    for (const QPoint p : {QPoint(5, 300), QPoint(420, 250), QPoint(700, 5)}) {
        const std::uint32_t want = w->doc.DIB.GetPixel(p.x() + hPos, p.y() + vPos);
        const QRgb got = shot.pixel(origin + p);
        QCOMPARE(got & 0xFFFFFF, (want & 0xFF) << 16 | (want & 0xFF00) | (want >> 16 & 0xFF));
    }

    // The progress bar: 2/5 filled from the left.
    const QPoint bar = w->progress->mapTo(&w->top, QPoint(0, 0));
    const QRgb fore = w->progress->ForeColor().rgb() & 0xFFFFFF;
    const QRgb back = w->progress->BackColor().rgb() & 0xFFFFFF;
    QCOMPARE(shot.pixel(bar + QPoint(2, 5)) & 0xFFFFFF, fore);
    QCOMPARE(shot.pixel(bar + QPoint(w->progress->width() - 3, 5)) & 0xFFFFFF, back);
    // The status bar sits at the bottom, 20 pixels high.
    QCOMPARE(w->info->mapTo(&w->top, QPoint(0, 0)).y(), w->top.height() - 20);
}

void tst_ucWindow::fitsThePicture() {
    auto w = MakeWindow();
    w->canvas->SetFitMode(true);
    w->top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w->top));
    QTRY_VERIFY(w->canvas->ImageWindow()->height() == w->canvas->height() ||
                w->canvas->ImageWindow()->width() == w->canvas->width());
    QApplication::processEvents();
    const QImage shot = Shot(w->top);
    if (const QByteArray path = qgetenv("PIXMOOR_SCREENSHOT"); !path.isEmpty())
        QVERIFY(shot.save(QString::fromLocal8Bit(path) + "-fit.png"));
    // What the window system shows is the area average of the picture (smoothing is on by
    // default), to within a step of rounding.
    const QRect r = w->canvas->ImageWindow()->geometry();
    const cAreaView view{0, 0, w->doc.DIB.Width(), w->doc.DIB.Height(), r.width(), r.height()};
    const QPoint origin = w->canvas->mapTo(&w->top, r.topLeft());
    int worst = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const std::uint32_t want = mAreaReference::Pixel(w->doc.DIB, view, x, y);
            const QRgb got = shot.pixel(origin + QPoint(x, y));
            for (int c = 0; c < 3; ++c)
                worst = std::max(
                    worst, std::abs(int((want >> (8 * c)) & 0xFF) - int((got >> (8 * c)) & 0xFF)));
        }
    QVERIFY2(worst <= 1, qPrintable(QString("worst channel gap %1").arg(worst)));
    // The margin beside it is the workspace colour.
    const QPoint margin = w->canvas->mapTo(&w->top, QPoint(2, 2));
    if (r.left() > 2 || r.top() > 2)
        QCOMPARE(shot.pixel(margin) & 0xFFFFFF, mDrawDIB::WorkspaceColor().rgb() & 0xFFFFFF);
}

QTEST_MAIN(tst_ucWindow)
#include "tst_ucWindow.moc"
