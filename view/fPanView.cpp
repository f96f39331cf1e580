#include "view/fPanView.h"

#include "app/mSettings.h"
#include "image/mAreaAverage.h"
#include "view/mDevicePixels.h"
#include "view/mDrawDIB.h"
#include "view/mPlacement.h"
#include "view/mScreenColour.h"
#include "view/ucCanvas.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

// The client area below the menu bar: paints through the window and hands it the mouse.
class fPanView::cClient : public QWidget {
  public:
    explicit cClient(fPanView& view) : m_view(view) {
        setObjectName("Client");
        // Qt does not clear the background of such a widget, so Paint has to fill every pixel:
        // black around the thumbnail and the thumbnail itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_view.Paint(painter);
    }
    void resizeEvent(QResizeEvent*) override { m_view.Layout(); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_view.Press(m_view.ToDevice(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_view.Move(m_view.ToDevice(e->position()), e->buttons() & Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_view.Release();
    }

  private:
    fPanView& m_view;
};

fPanView::fPanView(ucCanvas& Canvas, QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_canvas(Canvas), m_client(new cClient(*this)) {
    setWindowTitle("Panoramic view");
    QMenuBar* bar = menuBar();
    const char* const captions[] = {" +", " -", " 1:1"};
    const char* const names[] = {"mnuZoomIn", "mnuZoomOut", "mnuRealSize"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = bar->addAction(captions[i]);
        item->setObjectName(names[i]);
        // i is captured by value, so each item keeps its own number: 0 zooms in, 1 zooms out and 2
        // is 1:1.
        connect(item, &QAction::triggered, this, [this, i] { emit ZoomClicked(i); });
    }
    setCentralWidget(m_client);
    LoadSettings();
}

fPanView::~fPanView() {
    SaveSettings();
}

QWidget* fPanView::Client() const {
    return m_client;
}

void fPanView::Repaint() {
    Layout();
}

// A new picture may give a thumbnail of the same size, which Paint could not tell from the old
// one; m_stale forces the rebuild.
void fPanView::PictureChanged() {
    m_stale = true;
    Layout();
}

QPoint fPanView::ToDevice(QPointF p) const {
    const double ratio = m_client->devicePixelRatioF();
    return {mDevicePixels::ToDevice(p.x(), ratio), mDevicePixels::ToDevice(p.y(), ratio)};
}

QSize fPanView::DeviceSize() const {
    const double ratio = m_client->devicePixelRatioF();
    return {mDevicePixels::ToDevice(m_client->width(), ratio),
            mDevicePixels::ToDevice(m_client->height(), ratio)};
}

void fPanView::Layout() {
    int bfx = 0, bfy = 0, bfW = 0, bfH = 0;
    const cDIB& dib = m_canvas.DIB();
    const QSize client = DeviceSize();
    if (dib.hDIB()) dib.GetBestFitInfo(client.width(), client.height(), bfx, bfy, bfW, bfH, false);
    m_thumb = mPanView::Thumbnail(bfx, bfy, bfW, bfH);
    m_client->update();
}

cRect fPanView::Marker() const {
    const cDIB& dib = m_canvas.DIB();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // In fit mode the zeros are passed on, and the flag tells the placement code to ignore the
    // visible part.
    if (!m_canvas.FitMode()) m_canvas.GetVisibleRect(x1, y1, x2, y2);
    return mPanView::Marker(m_thumb, dib.Width(), dib.Height(), m_canvas.FitMode(), x1, y1, x2, y2);
}

void fPanView::Paint(QPainter& Painter) {
    const cDIB& dib = m_canvas.DIB();
    mDrawDIB::InDevicePixels(Painter);
    const QRect client(QPoint(0, 0), DeviceSize() + QSize(1, 1)); // and a fractional edge
    if (!dib.hDIB()) {
        Painter.fillRect(client, Qt::black);
        return;
    }
    for (const QRect& r : QRegion(client).subtracted(m_thumb.Q())) Painter.fillRect(r, Qt::black);
    if (m_stale || m_thumbnail.Width() != m_thumb.Width() ||
        m_thumbnail.Height() != m_thumb.Height()) {
        // The picture drawn into the thumbnail's size as the canvas draws it smaller: the area
        // average, or with smoothing off the nearest pixel (centre sampling).
        const int w = m_thumb.Width(), h = m_thumb.Height();
        if (m_thumbnail.Create(w, h)) {
            if (m_canvas.Smooth() && (w < dib.Width() || h < dib.Height()))
                mAreaAverage::Draw(dib, cPyramid(), {0, 0, dib.Width(), dib.Height(), w, h},
                                   {0, 0, w, h}, m_thumbnail.Row(h - 1), -w);
            else
                m_thumbnail.LoadDIBBlt(dib);
        }
        m_stale = false;
    }
    mDrawDIB::Draw(Painter, m_thumbnail, QPoint(m_thumb.left, m_thumb.top),
                   mScreenColour::For(m_canvas.PictureProfile()).get());

    // The marker: a two-pixel red ring just inside its rectangle (pixels of the art's size).
    const cRect m = Marker();
    const QColor red(255, 0, 0);
    const int ring = 2 * mDevicePixels::ArtScale(m_client->devicePixelRatioF());
    const int w = std::min(ring, m.Width()), h = std::min(ring, m.Height());
    Painter.fillRect(m.left, m.top, m.Width(), h, red);
    Painter.fillRect(m.left, m.bottom - h, m.Width(), h, red);
    Painter.fillRect(m.left, m.top, w, m.Height(), red);
    Painter.fillRect(m.right - w, m.top, w, m.Height(), red);
}

void fPanView::Press(QPoint p) {
    // A drag starts only on the marker; a press elsewhere on the thumbnail does nothing.
    m_dragging = m_canvas.DIB().hDIB() && Marker().Contains(p.x(), p.y());
    if (m_dragging) m_last = p;
}

// While dragging the pointer stays on the thumbnail: it is put back at the nearest point
// (where the desktop lets a program move it; elsewhere the marker alone stops at the edge).
QPoint fPanView::Confined(QPoint p) const {
    const QPoint kept(std::clamp(p.x(), m_thumb.left, std::max(m_thumb.left, m_thumb.right - 1)),
                      std::clamp(p.y(), m_thumb.top, std::max(m_thumb.top, m_thumb.bottom - 1)));
    if (kept != p && mPlacement::ClientPlaces())
        QCursor::setPos(
            m_client->mapToGlobal(QPointF(kept) / m_client->devicePixelRatioF()).toPoint());
    return kept;
}

void fPanView::Move(QPoint p, bool LeftDown) {
    if (!m_dragging) return;
    p = Confined(p);
    const cDIB& dib = m_canvas.DIB();
    // In fit mode the marker is the whole thumbnail: there is nowhere to drag it.
    if (LeftDown && dib.hDIB() && !m_canvas.FitMode()) {
        const float k = mPanView::ViewPixelsPerThumbPixel(m_thumb, dib.Width(), dib.Height(),
                                                          m_canvas.ScaleFactor());
        int hMax, vMax, hPos, vPos;
        m_canvas.GetScrollInfo(hMax, vMax, hPos, vPos);
        m_canvas.SetScrollInfo(mPanView::DraggedPosition(hPos, p.x() - m_last.x(), k),
                               mPanView::DraggedPosition(vPos, p.y() - m_last.y(), k));
        m_client->update();
    }
    m_last = p;
}

void fPanView::Release() {
    m_dragging = false;
}

void fPanView::closeEvent(QCloseEvent* event) {
    SaveSettings();
    QMainWindow::closeEvent(event);
    emit Closed();
}

// Place and size in twips. The size is the window's own, without the desktop's frame, so
// that it comes back the same however wide the frame is.
void fPanView::LoadSettings() {
    mSettings::cPanView settings;
    mSettings::LoadPanViewSettings(settings);
    const QRect frame =
        mPlacement::FrameFromTwips(settings.Left, settings.Top, settings.Width, settings.Height);
    // resize() leaves out the desktop's frame and move() includes it. SaveSettings reads width()
    // and height(), x() and y(), which follow the same two rules.
    resize(frame.size());
    move(frame.topLeft());
}

void fPanView::SaveSettings() const {
    const float k = mSettings::kTwipsPerPixel;
    // The values are matched by position, width, height, top, left, so this order must follow that
    // of the settings struct.
    mSettings::SavePanViewSettings({width() * k, height() * k, y() * k, x() * k});
}
