/*
 * Shows one picture fitted, enlarged by m_zoom or reduced to 1/m_shrink, and lets the user scroll
 * it or frame a part of it. Layout turns mode, scale and window size into m_shownRect, the scroll
 * ranges and m_frame's scale, which painting and pointer conversion read, so it has to run after
 * any of these change. Mouse events go through ToDevice to Press, Move and Release, which emit
 * signals in picture pixels. PaintImage draws the picture, then the frame, then the rubber band;
 * Painted may then start building levels in the background, whose arrival brings another paint.
 */
#include "view/ucCanvas.h"

#include "image/mMath.h"
#include "view/mDevicePixels.h"
#include "view/mDrawDIB.h"
#include "view/mEdge.h"
#include "view/mInput.h"
#include "view/mResources.h"
#include "view/mScreenColour.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

QPoint Rounded(QPointF p) {
    return {mMath::RoundHalfEven(p.x()), mMath::RoundHalfEven(p.y())};
}

} // namespace

// The image window: draws the picture and passes all its input to the canvas.
class ucCanvas::cImageWindow : public QWidget {
  public:
    explicit cImageWindow(ucCanvas& canvas) : QWidget(&canvas), m_canvas(canvas) {
        // Qt erases nothing before a paint, so PaintImage has to fill the whole exposed area, the
        // strips beside the picture included.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, MouseMove would be emitted only while a button is held.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_canvas.PaintImage(painter, event->rect());
        // Comes after the painting, so a repaint is never held up by the start of a level build.
        m_canvas.Painted();
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_canvas.Press(e->button(), e->modifiers(), m_canvas.ToDevice(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        m_canvas.Move(e->buttons(), e->modifiers(), m_canvas.ToDevice(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        m_canvas.Release(e->button(), e->modifiers(), m_canvas.ToDevice(e->position()));
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { m_canvas.DoubleClick(); }
    void keyPressEvent(QKeyEvent* e) override {
        m_canvas.Key(e->key(), e->modifiers());
        // Escape goes on to the window as well: a dialog holding the canvas closes on it.
        if (e->key() == Qt::Key_Escape) e->ignore();
    }

  private:
    ucCanvas& m_canvas;
};

ucCanvas::ucCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = new cImageWindow(*this);
    // Empty and outside the canvas until Layout finds a picture to place.
    m_image->setGeometry(-1, -1, 0, 0);
    m_ownDIB.SetProgressListener(&m_relay);

    m_cropMenu = new QMenu(QStringLiteral("Crop"), this);
    m_cropMenu->addAction(QStringLiteral("Crop"), this, [this] { CropToFrame(); });
    m_cropMenu->addAction(QStringLiteral("Copy"), this, [this] { CopyFrame(); });
    m_cropMenu->addSeparator();
    m_cropMenu->addAction(QStringLiteral("Remove frame"), this, [this] {
        RemoveCropRectangle();
        m_image->update();
    });
    m_cropMenu->addAction(QStringLiteral("Cancel"));
}

// An image given by SetDIB is not touched here: its owner (a window holding the document as a
// member) has usually destroyed it by the time its child widgets go.
ucCanvas::~ucCanvas() = default;

// The previous picture must still exist here, as its listener is read. Nothing is laid out or
// repainted: Resize does that and also forgets the converted copy in m_shown.
void ucCanvas::SetDIB(cDIB& dib) {
    m_smoothView.DropLevels();
    m_smoothView.Invalidate();
    // A listener that someone else has put on the old picture since is left alone.
    if (m_dib->ProgressListener() == &m_relay) m_dib->SetProgressListener(nullptr);
    m_dib = &dib;
    m_dib->SetProgressListener(&m_relay);
}

void ucCanvas::SetPictureProfile(const std::vector<std::uint8_t>& Icc) {
    if (Icc == m_icc) return;
    m_icc = Icc;
    m_smoothView.Invalidate();
    m_image->update();
}

void ucCanvas::SetWorkMode(int Mode) {
    m_workMode = Mode;
    if (Mode == kScrollMode) RemoveCropRectangle();
    UpdateCursor();
}

// Layout leaves the ranges of the last zoomed view standing in fit mode, so the ranges alone don't
// tell.
bool ucCanvas::IsScrollable() const {
    return !m_fitMode && (m_hMax != 0 || m_vMax != 0);
}

void ucCanvas::SetCursorHidden(bool Hidden) {
    m_cursorHidden = Hidden;
    if (Hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
    // The image window carries a cursor of its own, so hiding the pointer takes both widgets.
    UpdateCursor();
}

void ucCanvas::UpdateCursor() {
    if (m_cursorHidden) {
        m_image->setCursor(Qt::BlankCursor);
        return;
    }
    if (m_workMode == kScrollMode && IsScrollable() && m_dib->hDIB())
        m_image->setCursor(mResources::Cursor(mResources::kHandOver));
    else if (m_workMode == kPickColorMode)
        m_image->setCursor(mResources::Cursor(mResources::kPickColor));
    else
        m_image->unsetCursor();
}

void ucCanvas::SetBackgroundLevels(bool On) {
    m_backgroundLevels = On;
    if (!On) m_smoothView.DropLevels();
}

// Holds nest, and each true needs its false: after two calls with true, the first false only
// brings m_holds down to 1. The first hold drops the levels; the last release repaints if levels
// are of use, and that paint leads through Painted to a new build.
void ucCanvas::HoldPicture(bool On) {
    if (On && m_holds++ == 0) m_smoothView.DropLevels();
    if (!On && --m_holds == 0 && m_smoothView.LevelsWanted() && m_smoothView.LevelsServe())
        m_image->update();
}

void ucCanvas::Painted() {
    if (!m_backgroundLevels || m_holds || !m_smooth || !m_dib->hDIB() ||
        !m_smoothView.LevelsWanted() || !m_smoothView.LevelsServe())
        return;
    // The callback only queues a call to LevelsArrived, so m_smoothView and the widgets are
    // touched from the canvas's own event loop, whichever thread the callback runs on. Generation
    // tells which build has finished.
    m_smoothView.BuildLevels(*m_dib, [this](unsigned Generation) {
        QMetaObject::invokeMethod(
            this, [this, Generation] { LevelsArrived(Generation); }, Qt::QueuedConnection);
    });
}

void ucCanvas::LevelsArrived(unsigned Generation) {
    if (m_smoothView.LevelsArrived(Generation)) m_image->update();
}

// For pixels changed in a picture of unchanged size: both the converted copy and the shrunk view
// are dropped before the update, or the paint could show the old pixels again.
void ucCanvas::Repaint() {
    m_shown.Forget();
    m_smoothView.Invalidate();
    m_image->update();
}

// For a picture whose size may have changed: besides dropping the copies as Repaint does, it works
// out the geometry and scroll ranges anew.
void ucCanvas::Resize() {
    m_shown.Forget();
    m_smoothView.Invalidate();
    Layout();
}

void ucCanvas::SetSmooth(bool Enable) {
    m_smooth = Enable;
    m_image->update();
}

void ucCanvas::resizeEvent(QResizeEvent*) {
    Layout();
}

// Places the image window and derives from the picture, the mode and the client size what the
// other methods read: m_shownRect in device pixels, the ranges, the scale and the scroll
// positions. Without a picture it returns early and leaves ranges and positions as they were.
void ucCanvas::Layout() {
    if (!m_dib->hDIB()) {
        m_image->setGeometry(-1, -1, 0, 0);
        m_shownRect = QRect();
        update();
        UpdateCursor();
        return;
    }
    // In device pixels, which the image window covers.
    const double ratio = devicePixelRatioF();
    const int cw = mDevicePixels::ToDevice(width(), ratio),
              ch = mDevicePixels::ToDevice(height(), ratio);
    const int w = m_dib->Width(), h = m_dib->Height();
    float scale;
    if (m_fitMode) {
        int bfx, bfy, bfW, bfH;
        m_dib->GetBestFitInfo(cw, ch, bfx, bfy, bfW, bfH, false);
        m_shownRect = QRect(bfx, bfy, bfW, bfH);
        // The longer side of the fitted picture gives the scale, since rounding to whole pixels
        // weighs less there.
        scale = bfH < bfW ? mMath::Single(double(bfW) / w) : mMath::Single(double(bfH) / h);
    } else {
        // One axis: the range and the window's extent along it.
        auto axis = [this](int size, int client, int& range) {
            // At 1/4 a side of 1001 pixels takes (1001 + 3) / 4 = 251 view pixels, so the last,
            // partly filled one counts; at zoom 3 it takes 3003, worked out in 64 bits as the
            // product may pass an int. With a client of 800 the first gives range 0 and extent
            // 251, the second range 2203 and extent 800.
            const std::int64_t shown =
                m_shrink > 1 ? (size + m_shrink - 1) / m_shrink : std::int64_t{size} * m_zoom;
            if (shown > client) {
                range = int(std::min<std::int64_t>(shown - client, INT32_MAX));
                return client;
            }
            range = 0;
            return int(shown);
        };
        const int ww = axis(w, cw, m_hMax), wh = axis(h, ch, m_vMax);
        m_shownRect = QRect((cw - ww) / 2, (ch - wh) / 2, ww, wh);
        scale = m_shrink > 1 ? mMath::Single(1.0 / m_shrink) : float(m_zoom);
    }
    int left, right, top, bottom;
    // Widget geometry is in logical pixels, so the device rectangle is widened to whole logical
    // ones; at a fractional ratio the image window can be a little larger than the picture.
    mDevicePixels::Covering(m_shownRect.left(), m_shownRect.left() + m_shownRect.width(), ratio,
                            left, right);
    mDevicePixels::Covering(m_shownRect.top(), m_shownRect.top() + m_shownRect.height(), ratio, top,
                            bottom);
    m_image->setGeometry(left, top, right - left, bottom - top);
    m_frame.SetScaleFactor(scale);

    // Keep the same fraction of the range; a view that had none opens centred.
    auto keep = [](float pos, float range, int max) {
        // Position 300 in a range of 600 becomes 700 in a range of 1400. The test for 0 also
        // avoids a division by zero.
        return range == 0 ? mMath::RoundHalfEven(max / 2.0)
                          : mMath::RoundHalfEven(double(pos) * max / double(range));
    };
    // In fit mode the ranges haven't changed, so the positions keep their place and the view
    // returns to it when fit mode ends.
    m_hPos = keep(m_rememberedHPos, m_rememberedHMax, m_hMax);
    m_vPos = keep(m_rememberedVPos, m_rememberedVMax, m_vMax);
    m_rememberedHPos = float(m_hPos);
    m_rememberedVPos = float(m_vPos);
    m_rememberedHMax = float(m_hMax);
    m_rememberedVMax = float(m_vMax);

    update();
    m_image->update();
    // Emitted once ranges and positions are final, so a slot can ask GetScrollInfo or
    // GetVisibleRect at once.
    emit LayoutChange();
    UpdateCursor();
}

void ucCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRegion margin(event->rect());
    // The image window paints its own area; leaving it out here avoids painting it twice.
    margin -= m_image->geometry();
    const QColor workspace = MarginColor();
    for (const QRect& r : margin) painter.fillRect(r, workspace);
}

// Draws a reduced view from m_smoothView. True means the area is done; false leaves it to the
// caller's nearest-pixel drawing, as for a picture at its own size or larger, or when no shrunk
// image is to be had.
bool ucCanvas::PaintSmooth(QPainter& painter, const QRect& area) const {
    const int w = m_dib->Width(), h = m_dib->Height();
    cAreaView view;
    QPoint origin; // the view's top-left in the image window
    if (m_fitMode && (m_shownRect.width() < w || m_shownRect.height() < h)) {
        view = {0, 0, w, h, m_shownRect.width(), m_shownRect.height()};
    } else if (!m_fitMode && m_shrink > 1) {
        const int dw = (w + m_shrink - 1) / m_shrink, dh = (h + m_shrink - 1) / m_shrink;
        // The source is rounded up to whole blocks so that the scale is exactly 1/m_shrink: 1001
        // pixels at 1/4 make 251 view pixels over 1004 source pixels, three of them beyond the
        // picture.
        view = {0, 0, dw * m_shrink, dh * m_shrink, dw, dh};
        origin = QPoint(-m_hPos, -m_vPos);
    } else {
        return false;
    }
    const QRect seen = area.translated(-origin) & QRect(0, 0, view.DstW, view.DstH);
    // Nothing to draw counts as done, or the caller would draw the picture once more.
    if (seen.isEmpty()) return true;
    const cSmoothView::cPart part = m_smoothView.Shrunk(*m_dib, view, seen);
    if (!part.Image) return false;
    // The screen's colours for the shrunk view, as for the picture at 1:1.
    if (part.Fresh) m_shownSmooth.Forget();
    // part.Image holds only a part of the view, starting at part.At, so the source rectangle is
    // counted from there.
    const QRect src = seen.translated(-part.At);
    mDrawDIB::Stretch(m_shownSmooth.Prepare(*part.Image, mScreenColour::For(m_icc), src.x(),
                                            src.y(), src.width(), src.height()),
                      painter, QRect(origin + seen.topLeft(), seen.size()), src);
    return true;
}

// Draws in a fixed order, as the frame and the rubber band have to lie over the picture. area is
// in the image window's logical pixels.
void ucCanvas::PaintImage(QPainter& painter, const QRect& area) const {
    if (!m_dib->hDIB()) return;
    // From here in device pixels, the shown picture's top-left at (0, 0).
    mDrawDIB::InDevicePixels(painter, -QPointF(m_image->pos()));
    painter.translate(m_shownRect.topLeft());
    // Maps the area back to the picture's device pixels and rounds outwards, so that no partly
    // exposed pixel is left out.
    const QRect seen = painter.worldTransform().inverted().mapRect(QRectF(area)).toAlignedRect();
    const QRect shown(QPoint(0, 0), m_shownRect.size());
    // What the image window covers beyond the picture's device pixels (fractional ratios).
    for (const QRect& r : QRegion(seen).subtracted(shown)) painter.fillRect(r, MarginColor());
    const bool whole = m_fitMode;
    // One axis of the source and destination rectangles.
    auto axis = [this, whole](int pos, int max, int window, int size, int& dst, int& dstLen,
                              int& src, int& srcLen) {
        if (whole) {
            dst = 0;
            dstLen = window;
            src = 0;
            srcLen = size;
        } else if (m_shrink > 1) {
            // The whole picture on its ceil(size / n) view pixels.
            dst = -pos;
            dstLen = (size + m_shrink - 1) / m_shrink;
            src = 0;
            srcLen = size;
        } else if (max == 0) {
            dst = 0;
            dstLen = window;
            src = 0;
            srcLen = size;
        } else {
            // Two more source pixels cover the partly shown ones at both edges.
            src = pos / m_zoom;
            // One extra pixel serves each edge. At zoom 3, position 100 and a window of 800, src
            // is 33, srcLen 266 + 2 = 268, dst -1 and dstLen 804, so the drawing spans -1 to 803
            // and covers the window. Near the picture's end the source may run past it; Stretch
            // leaves that part out.
            srcLen = window / m_zoom + 2;
            dst = -(pos % m_zoom);
            dstLen = m_zoom * srcLen;
        }
    };
    int dx, dw, sx, sw, dy, dh, sy, sh;
    axis(m_hPos, m_hMax, m_shownRect.width(), m_dib->Width(), dx, dw, sx, sw);
    axis(m_vPos, m_vMax, m_shownRect.height(), m_dib->Height(), dy, dh, sy, sh);
    // An explicit clip tells the drawing which part is wanted (a fitted picture is sampled
    // only there).
    painter.setClipRect(seen & shown);
    const QRect src(sx, sy, sw, sh);
    // PaintSmooth is tried first; when it declines, the nearest-pixel drawing below takes over
    // with the same clip.
    if (!(m_smooth && PaintSmooth(painter, seen & shown))) {
        // Drawn smaller, only the samples drawn are converted, not the whole picture.
        if (dw < sw || dh < sh)
            mDrawDIB::Stretch(*m_dib, painter, QRect(dx, dy, dw, dh), src,
                              mScreenColour::For(m_icc).get());
        else
            mDrawDIB::Stretch(Shown(*m_dib, src), painter, QRect(dx, dy, dw, dh), src);
    }
    // m_frame knows the scale but not the scroll position, which is passed as an offset; a fitted
    // picture has none.
    if (whole)
        m_frame.PaintToDC(painter, 0, 0);
    else
        m_frame.PaintToDC(painter, -m_hPos, -m_vPos);
    // The band is already in window pixels, as Move has taken off the scroll position, so it needs
    // no offset here.
    if (!m_band.IsEmpty()) {
        // A dotted band of alternate black and white pixels shows on any picture.
        static const QBrush dots = [] {
            QImage tile(2, 2, QImage::Format_RGB32);
            tile.fill(Qt::black);
            tile.setPixel(0, 0, 0xFFFFFFFFu);
            tile.setPixel(1, 1, 0xFFFFFFFFu);
            return QBrush(tile);
        }();
        mEdge::Border(painter, m_band, dots);
    }
}

const cDIB& ucCanvas::Shown(const cDIB& Source, const QRect& Src) const {
    return m_shown.Prepare(Source, mScreenColour::For(m_icc), Src.x(), Src.y(), Src.width(),
                           Src.height());
}

void ucCanvas::GetScrollInfo(int& lHMax, int& lVMax, int& lHPos, int& lVPos) const {
    lHMax = m_hMax;
    lVMax = m_vMax;
    lHPos = m_hPos;
    lVPos = m_vPos;
}

// Clamps to the ranges of the last Layout and remembers the positions, so the next Layout keeps
// this place. Unlike a drag it emits no Scroll, so a slot that answers Scroll by calling this
// starts no loop.
void ucCanvas::SetScrollInfo(int lHPos, int lVPos) {
    m_hPos = std::clamp(lHPos, 0, m_hMax);
    m_vPos = std::clamp(lVPos, 0, m_vMax);
    m_rememberedHPos = float(m_hPos);
    m_rememberedVPos = float(m_vPos);
    m_image->update();
}

// The far ends are exclusive. Fit mode is not looked at: the result describes the scrolled view,
// and the caller has to tell the modes apart.
void ucCanvas::GetVisibleRect(int& x1, int& y1, int& x2, int& y2) const {
    if (m_shrink > 1) {
        x1 = m_hPos * m_shrink;
        y1 = m_vPos * m_shrink;
        // The last view pixel may stand for fewer than m_shrink pixels: 251 view pixels at 1/4
        // reach 1004 in a picture 1001 wide, hence the limit.
        x2 = std::min(x1 + m_shownRect.width() * m_shrink, m_dib->Width());
        y2 = std::min(y1 + m_shownRect.height() * m_shrink, m_dib->Height());
        return;
    }
    x1 = m_hPos / m_zoom;
    y1 = m_vPos / m_zoom;
    // Counts whole pixels only: position 100 and width 800 at zoom 3 give x1 = 33 and x2 = 33 +
    // 266 = 299.
    x2 = x1 + m_shownRect.width() / m_zoom;
    y2 = y1 + m_shownRect.height() / m_zoom;
}

// From the image window's logical pixels to device pixels counted from the picture's top-left. At
// ratio 1.5, with the image window at 10 and m_shownRect starting at 16, p = 4 gives (4 + 10) *
// 1.5 - 16 = 5.
QPointF ucCanvas::ToDevice(QPointF p) const {
    return (p + QPointF(m_image->pos())) * devicePixelRatioF() - QPointF(m_shownRect.topLeft());
}

// The way back from ToDevice for a rectangle, widened to whole logical pixels so that an update or
// a menu position covers all of r. The + 1 is there because QRect's right and bottom are
// inclusive.
QRect ucCanvas::LogicalCover(const QRect& r) const {
    const double ratio = devicePixelRatioF();
    const QPoint at = m_shownRect.topLeft() - m_image->pos() * ratio;
    int left, right, top, bottom;
    mDevicePixels::Covering(r.left() + at.x(), r.right() + 1 + at.x(), ratio, left, right);
    mDevicePixels::Covering(r.top() + at.y(), r.bottom() + 1 + at.y(), ratio, top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

QPoint ucCanvas::ImagePoint(QPointF p) const {
    return DeviceImagePoint(ToDevice(p));
}

// From device pixels on the shown picture to picture pixels, not limited to the picture: a point
// in the margin may give negative values or ones past the far edges.
QPoint ucCanvas::DeviceImagePoint(QPointF p) const {
    const QPoint r = Rounded(p);
    const int ox = m_fitMode ? 0 : m_hPos, oy = m_fitMode ? 0 : m_vPos;
    // Whole-number arithmetic avoids the rounding of a factor such as 1/3: view pixel 7 at scroll
    // position 51 and 1/4 is picture pixel 58 * 4 = 232.
    if (!m_fitMode && m_shrink > 1) return {(r.x() + ox) * m_shrink, (r.y() + oy) * m_shrink};
    const double f = m_frame.ScaleFactor();
    // Rounds down rather than towards 0, so at zoom 3 a point at -1 gives -1 and isn't taken for
    // the picture's first pixel.
    return {int(std::floor((double(r.x()) + ox) / f)), int(std::floor((double(r.y()) + oy) / f))};
}

void ucCanvas::Press(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF p) {
    if (m_dib->hDIB()) {
        if (m_workMode == kScrollMode && IsScrollable())
            m_image->setCursor(mResources::Cursor(mResources::kHandCatch));
        if (button == Qt::RightButton) {
            const QPoint at = DeviceImagePoint(p);
            // The menu runs its own event loop, so the rest of Press, MouseDown included, waits
            // until it closes.
            if (m_frame.IsPointInFrame(at.x(), at.y()))
                ShowCropMenu(
                    m_image->mapToGlobal(LogicalCover(QRect(p.toPoint(), QSize(1, 1))).topLeft()));
        }
        if (button == Qt::LeftButton && m_workMode == kCropMode) {
            // A new press in crop mode starts from a fresh frame over the whole picture, which
            // discards the earlier one.
            m_frame.Init(0, 0, m_dib->Width(), m_dib->Height());
            m_image->update();
        }
        m_dragging = button == Qt::LeftButton;
        // The start of a drag for Move, and the place DoubleClick presses at.
        m_last = Rounded(p);
    }
    const QPoint at = DeviceImagePoint(p);
    emit MouseDown(mInput::ButtonCode(button), mInput::ShiftCode(mods), at.x(), at.y());
}

void ucCanvas::Move(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF p) {
    if (m_dragging && m_dib->hDIB()) {
        if (m_workMode == kScrollMode) {
            const QPoint now = Rounded(p);
            // The picture follows the pointer, so the position moves against it: from 50 to 30
            // adds 20.
            const int h = std::min(std::max(m_hPos + m_last.x() - now.x(), 0), m_hMax);
            const int v = std::min(std::max(m_vPos + m_last.y() - now.y(), 0), m_vMax);
            // Moves on even when the position is stopped at an end, so turning back scrolls at
            // once.
            m_last = now;
            m_hPos = h;
            m_vPos = v;
            // At the end of a range nothing changes, and neither a repaint nor Scroll is sent.
            if (float(h) != m_rememberedHPos || float(v) != m_rememberedVPos) {
                m_image->update();
                emit Scroll();
            }
            m_rememberedHPos = float(h);
            m_rememberedVPos = float(v);
        } else if (m_workMode == kCropMode) {
            // In crop mode m_last stays where the button went down, so the frame always spans from
            // there to the pointer.
            const QPoint from = DeviceImagePoint(m_last), to = DeviceImagePoint(p);
            m_frame.SetFrameRect(from.x(), from.y(), to.x(), to.y(), false);
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            m_frame.GetFrameRect(x1, y1, x2, y2, true);
            cRect band{x1, y1, x2, y2};
            // The frame's rectangle counts from the picture's corner; the band counts from the
            // window's.
            if (!m_fitMode) band = band.Moved(-m_hPos, -m_vPos);
            SetRubberBand(band);
        }
    }
    const QPoint at = DeviceImagePoint(p);
    emit MouseMove(mInput::ButtonsCode(buttons), mInput::ShiftCode(mods), at.x(), at.y());
}

void ucCanvas::Release(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF p) {
    if (m_workMode == kScrollMode && IsScrollable() && m_dib->hDIB())
        m_image->setCursor(mResources::Cursor(mResources::kHandOver));
    SetRubberBand({});
    // m_dragging has to be read before it is cleared below, as only a drag begun with the left
    // button ends in a crop frame.
    if (m_workMode == kCropMode && m_dragging) {
        m_frame.Crop();
        m_image->update();
    }
    m_dragging = false;
    const QPoint at = DeviceImagePoint(p);
    emit MouseUp(mInput::ButtonCode(button), mInput::ShiftCode(mods), at.x(), at.y());
}

// Qt sends a double click in place of the second press, so it is passed on as one; otherwise a
// quick second click would emit no MouseDown and start no drag. m_last is already in the picture's
// device pixels and needs no ToDevice.
void ucCanvas::DoubleClick() {
    Press(Qt::LeftButton, Qt::NoModifier, QPointF(m_last));
}

void ucCanvas::Key(int key, Qt::KeyboardModifiers mods) {
    // Keys are dropped during a drag, so none can change the view under the pointer.
    if (m_dragging) return;
    emit KeyDown(key, mInput::ShiftCode(mods), mods & Qt::KeypadModifier);
}

// An empty band removes the one shown, as Release does.
void ucCanvas::SetRubberBand(const cRect& band) {
    // Only the old and new outlines need drawing again.
    auto outline = [](const cRect& b) {
        QRegion r;
        // The rectangle less itself shrunk by one pixel leaves the one-pixel ring that
        // mEdge::Border draws.
        if (!b.IsEmpty()) r = QRegion(b.Q()) - QRegion(b.Shrunk(1).Q());
        return r;
    };
    const QRegion dirty = outline(m_band) + outline(band);
    m_band = band;
    for (const QRect& r : dirty) m_image->update(LogicalCover(r));
}

void ucCanvas::ShowCropMenu(QPoint globalPos) {
    m_cropMenu->exec(globalPos);
}

// Copies the framed part into part; false for an empty frame, no picture, or when part can't be
// created. The frame's far ends are exclusive, so their differences are the size.
bool ucCanvas::CutFrame(cDIB& part) const {
    if (m_frame.IsFrameEmpty() || !m_dib->hDIB()) return false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_frame.GetFrameRect(x1, y1, x2, y2, false);
    if (!part.Create(x2 - x1, y2 - y1, 0)) return false;
    part.LoadBlt(*m_dib, x1, y1);
    return true;
}

// Changes no pixel itself: true means only that CropRequested was emitted, and the cropping is up
// to the slot connected to it.
bool ucCanvas::CropToFrame() {
    if (m_frame.IsFrameEmpty() || !m_dib->hDIB()) return false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_frame.GetFrameRect(x1, y1, x2, y2, false);
    emit CropRequested(x1, y1, x2, y2);
    return true;
}

void ucCanvas::CopyFrame() {
    cDIB part;
    // The stored values are copied, not those converted for the screen, so the picture's own
    // profile goes with them.
    if (CutFrame(part)) mDrawDIB::CopyToClipboard(part, m_icc);
}

// ToDevice expects image window coordinates and adds m_image->pos() again, so it is taken off
// first, here and in the two handlers below.
void ucCanvas::mousePressEvent(QMouseEvent* e) {
    // A press in the margin is a press on the image window, which then follows the drag.
    Press(e->button(), e->modifiers(), ToDevice(e->position() - m_image->pos()));
}

void ucCanvas::mouseMoveEvent(QMouseEvent* e) {
    Move(e->buttons(), e->modifiers(), ToDevice(e->position() - m_image->pos()));
}

void ucCanvas::mouseReleaseEvent(QMouseEvent* e) {
    Release(e->button(), e->modifiers(), ToDevice(e->position() - m_image->pos()));
}

void ucCanvas::mouseDoubleClickEvent(QMouseEvent*) {
    DoubleClick();
}
