// fPanView: the panoramic view. A small tool window that shows the whole picture of a canvas
// as a thumbnail, with a red marker over the part the canvas shows; dragging the marker
// scrolls the canvas, and the window's menu bar zooms it (through ZoomClicked, which the main
// window connects to its Zoom menu).
//
// The thumbnail is made when the picture changed (PictureChanged) or the thumbnail's size did,
// on the next paint; a scroll, zoom or layout of the canvas only moves the marker (Repaint).
// While hidden nothing is made.
#pragma once

#include "image/cDIB.h"
#include "view/mPanView.h"

#include <QMainWindow>
#include <QPoint>

class ucCanvas;

class fPanView : public QMainWindow {
    Q_OBJECT

  public:
    explicit fPanView(ucCanvas& Canvas, QWidget* parent = nullptr);
    ~fPanView() override;

    // The thumbnail's place again, and a repaint: after a scroll, zoom or layout of the canvas.
    void Repaint();
    // The canvas's picture has new pixels: the thumbnail is made again, then Repaint.
    void PictureChanged();

    // Where the thumbnail and the marker are in the client area (the view below the menu), in
    // its device pixels: at a device pixel ratio above 1 the thumbnail has a pixel for each.
    cRect Thumbnail() const { return m_thumb; }
    cRect Marker() const;
    QWidget* Client() const;

  signals:
    // 0 zoom in, 1 zoom out, 2 one to one: the items of the main window's Zoom menu.
    void ZoomClicked(int Index);
    // The close box hid the window.
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    class cClient;
    friend class cClient;

    void Layout();
    // A point of the client area in its device pixels, and the area's device size.
    QPoint ToDevice(QPointF p) const;
    QSize DeviceSize() const;
    void Paint(QPainter& Painter);
    void Press(QPoint p);
    void Move(QPoint p, bool LeftDown);
    void Release();
    QPoint Confined(QPoint p) const;
    void LoadSettings();
    void SaveSettings() const;

    ucCanvas& m_canvas;
    cClient* m_client;
    cDIB m_thumbnail;
    bool m_stale = true;
    cRect m_thumb;
    QPoint m_last;
    bool m_dragging = false;
};
