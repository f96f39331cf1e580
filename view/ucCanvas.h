// ucCanvas: the image view. Shows a cDIB at a whole zoom factor or at 1/n, scrolled, or fitted
// into the control, with an optional crop frame over it; no scroll bars: the user drags the
// picture. Shown smaller than 1:1 it is smoothed (each screen pixel the area average of the
// picture pixels it covers, cSmoothView) unless SetSmooth(false), which samples the nearest
// pixel; larger, every picture pixel is a whole block.
//
// The picture is drawn in a child widget, the image window (ImageWindow()), which the layout
// moves and sizes to cover exactly the shown image pixels; the rest of the control is the
// workspace-coloured margin. Presses in the margin are handled as presses on the image window
// (at negative or out-of-range image coordinates), so a drag can start there.
//
// Coordinates: image pixels (columns from the left, rows from the top as shown) for mouse
// events and the frame; view pixels (image pixel x Zoom) for scroll positions. View pixels are
// the screen's device pixels, so at a device pixel ratio above 1 zoom 1:1 still shows one
// picture pixel per screen pixel; the image window covers the shown picture's device pixels
// (at fractional ratios a little more, drawn in the workspace colour). A point p of the image
// window, d in device pixels from the picture's top-left corner, is image point
// floor((round(d) + scroll position) / ScaleFactor), the scroll position being 0 in fit mode;
// the factor is single precision.
//
// Without an image the image window is 0 x 0, painting does nothing and presses only raise
// MouseDown. Whoever replaces or changes the picture calls RemoveCropRectangle, then Resize
// (new size) or Repaint (same size): the canvas does not notice a new picture by itself.
//
// What is drawn goes through the screen's colour transform (mScreenColour) for the picture's
// profile (SetPictureProfile), converted once as it is first seen and kept (cDisplayCopy)
// until Repaint or Resize says the picture may be new; scrolling converts only what comes
// into view.
#pragma once

#include "color/cDisplayCopy.h"
#include "image/cDIB.h"
#include "image/cProgressListener.h"
#include "view/cFrame.h"
#include "view/cSmoothView.h"
#include "view/mDrawDIB.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <vector>

class QMenu;

class ucCanvas : public QWidget {
    Q_OBJECT

  public:
    enum { kScrollMode = 0, kCropMode = 1, kPickColorMode = 2 };

    explicit ucCanvas(QWidget* parent = nullptr);
    ~ucCanvas() override;

    // The shown image: the canvas's own until SetDIB points it, for good, at another one. The
    // image's progress events are relayed from then on. The canvas's destructor leaves that
    // image alone, so an image that outlives the canvas must drop the relay
    // (SetProgressListener(nullptr)) before it runs another operation.
    cDIB& DIB() { return *m_dib; }
    const cDIB& DIB() const { return *m_dib; }
    void SetDIB(cDIB& dib);
    // The ICC profile of the picture's colours (empty: sRGB), from when it is next drawn.
    void SetPictureProfile(const std::vector<std::uint8_t>& Icc);
    const std::vector<std::uint8_t>& PictureProfile() const { return m_icc; }

    // Beyond this a view-pixel position no longer fits 32 bits.
    static constexpr int kMaxZoom = 65536;
    int Zoom() const { return m_zoom; }
    // Values <= 0 store 1, values above kMaxZoom store kMaxZoom. No layout: call Resize
    // afterwards.
    void SetZoom(int Factor) {
        m_zoom = Factor <= 0 ? 1 : Factor > kMaxZoom ? kMaxZoom : Factor;
        m_shrink = 1;
    }
    // Shown at 1/Shrink (1 when not shrunk; Zoom is then 1). Values are kept to 1 .. kMaxShrink.
    // No layout: call Resize afterwards.
    static constexpr int kMaxShrink = 25;
    int Shrink() const { return m_shrink; }
    void SetShrink(int n) {
        m_shrink = n <= 1 ? 1 : n > kMaxShrink ? kMaxShrink : n;
        m_zoom = 1;
    }
    // The colour around the picture: the desktop's workspace colour, or Margin (full screen
    // shows the picture on black); an invalid colour goes back to the workspace's.
    QColor MarginColor() const {
        return m_margin.isValid() ? m_margin : mDrawDIB::WorkspaceColor();
    }
    void SetMarginColor(const QColor& Margin) {
        m_margin = Margin;
        update();
    }
    // Hides the mouse pointer over the canvas (full screen, the pointer still), or shows the
    // work mode's again.
    void SetCursorHidden(bool Hidden);
    // Smoothing when shown smaller than 1:1 (on by default). Repaints.
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool Enable);
    bool FitMode() const { return m_fitMode; }
    // No layout: call Resize afterwards.
    void SetFitMode(bool Enable) { m_fitMode = Enable; }
    int WorkMode() const { return m_workMode; }
    // Scroll mode clears the crop frame; the cursor follows the mode. No repaint.
    void SetWorkMode(int Mode);

    // The picture's pyramid of halvings, which the zoom steps 1/n with n even are drawn from
    // (cSmoothView), built off the interface thread after the first such paint of each new or
    // changed picture: off by default. Its owner then holds the canvas whenever it changes the
    // picture, for as long as it may: a hold stops a running build and waits for it, and the
    // levels are of the picture as it was (the next build starts at the first paint after the
    // hold). Holds nest; a cHold holds for its lifetime. The levels arrive on the interface
    // thread, and the image window is painted again then. Turned off, a build running is
    // waited for.
    void SetBackgroundLevels(bool On);
    void HoldPicture(bool On);
    class cHold {
      public:
        explicit cHold(ucCanvas& Canvas) : m_canvas(Canvas) { m_canvas.HoldPicture(true); }
        ~cHold() { m_canvas.HoldPicture(false); }
        cHold(const cHold&) = delete;
        cHold& operator=(const cHold&) = delete;

      private:
        ucCanvas& m_canvas;
    };

    // Paints the image window again (no layout) when the event loop next runs, the picture
    // taken as changed; repeated calls before then paint once.
    void Repaint();
    // Lays the control out again and repaints: after a new picture size, zoom or fit mode.
    void Resize();
    // Scroll range and position in view pixels; in fit mode those of the last layout
    // outside it.
    void GetScrollInfo(int& lHMax, int& lVMax, int& lHPos, int& lVPos) const;
    // Clamps to the range, stores, repaints; raises nothing.
    void SetScrollInfo(int lHPos, int lVPos);
    // The image pixels visible in the image window, meaningful outside fit mode.
    void GetVisibleRect(int& x1, int& y1, int& x2, int& y2) const;
    void RemoveCropRectangle() { m_frame.Clear(); }

    cFrame& Frame() { return m_frame; }
    const cFrame& Frame() const { return m_frame; }
    // View pixels per image pixel: Zoom, 1 / Shrink, or the fit ratio in fit mode.
    float ScaleFactor() const { return m_frame.ScaleFactor(); }
    QWidget* ImageWindow() const { return m_image; }
    // The image point under point p of the image window.
    QPoint ImagePoint(QPointF p) const;
    // Where the picture is shown, in device pixels of the canvas.
    QRect ShownRect() const { return m_shownRect; }
    // Whether the hand cursor applies: not in fit mode, and a scroll range.
    bool IsScrollable() const;
    // The rubber band drawn while a crop rectangle is dragged (image-window pixels); empty
    // when none is drawn.
    cRect RubberBand() const { return m_band; }

    // The crop menu's commands. CropToFrame asks for the picture to become the framed part
    // (CropRequested: the canvas's owner runs the crop command and replaces the picture);
    // CopyFrame puts the framed part on the clipboard. Both do nothing without a frame.
    bool CropToFrame();
    void CopyFrame();

  signals:
    void DIBProgress(int p);
    void DIBProgressEnd();
    // Button: 1 left, 2 right, 4 middle (for moves: the buttons held); Shift: 1 Shift,
    // 2 Ctrl, 4 Alt; x, y in image pixels.
    void MouseDown(int Button, int Shift, int x, int y);
    void MouseMove(int Button, int Shift, int x, int y);
    void MouseUp(int Button, int Shift, int x, int y);
    // KeyCode is the Qt key; Keypad tells the numeric keypad's keys apart.
    void KeyDown(int KeyCode, int Shift, bool Keypad);
    // A drag in scroll mode moved the view.
    void Scroll();
    // End of a layout while there is an image.
    void LayoutChange();
    // The crop menu's "Crop" for the framed part of the picture, in image pixels, rows from
    // the top, right and bottom exclusive.
    void CropRequested(int x1, int y1, int x2, int y2);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    class cRelay : public cProgressListener {
      public:
        explicit cRelay(ucCanvas& canvas) : m_canvas(canvas) {}
        void Progress(int p) override { emit m_canvas.DIBProgress(p); }
        void ProgressEnd() override { emit m_canvas.DIBProgressEnd(); }

      private:
        ucCanvas& m_canvas;
    };
    class cImageWindow;
    friend class cImageWindow;

    void Layout();
    // After a paint of the image window: the levels' build, when one is wanted.
    void Painted();
    void LevelsArrived(unsigned Generation);
    void UpdateCursor();
    void PaintImage(QPainter& painter, const QRect& area) const;
    // Source as the screen shows it, converted at least in Src (device coordinates).
    const cDIB& Shown(const cDIB& Source, const QRect& Src) const;
    // The picture drawn smaller than 1:1 as the area average; false when it is not shown
    // smaller (or smoothing is off), and nothing was drawn.
    bool PaintSmooth(QPainter& painter, const QRect& area) const;
    // A point of the image window in device pixels from the shown picture's corner.
    QPointF ToDevice(QPointF p) const;
    // The image window's rectangle that covers r (device pixels from that corner).
    QRect LogicalCover(const QRect& r) const;
    QPoint DeviceImagePoint(QPointF p) const;
    // Input of the image window, p in device pixels from the shown picture's corner.
    void Press(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF p);
    void Move(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPointF p);
    void Release(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPointF p);
    void DoubleClick();
    void Key(int key, Qt::KeyboardModifiers mods);
    void ShowCropMenu(QPoint globalPos);
    void SetRubberBand(const cRect& band);
    bool CutFrame(cDIB& part) const;

    cDIB m_ownDIB;
    cDIB* m_dib = &m_ownDIB;
    cRelay m_relay{*this};
    QWidget* m_image = nullptr; // the cImageWindow
    QMenu* m_cropMenu = nullptr;
    cFrame m_frame;
    QRect m_shownRect; // the shown picture in device pixels of the canvas
    std::vector<std::uint8_t> m_icc;
    mutable cDisplayCopy m_shown;
    mutable cDisplayCopy m_shownSmooth; // the smooth view's colours for the screen

    int m_zoom = 1;
    int m_shrink = 1;
    bool m_smooth = true;
    QColor m_margin;
    bool m_cursorHidden = false;
    mutable cSmoothView m_smoothView;
    bool m_backgroundLevels = false;
    int m_holds = 0;
    int m_workMode = kScrollMode;
    bool m_fitMode = false;
    int m_hPos = 0, m_vPos = 0, m_hMax = 0, m_vMax = 0;
    float m_rememberedHPos = 0, m_rememberedVPos = 0, m_rememberedHMax = 0, m_rememberedVMax = 0;
    bool m_dragging = false;
    QPoint m_last;
    cRect m_band;
};
