// cFrame: the crop rectangle of a canvas, in image pixels and scaled to view pixels.
//
// The frame is kept in image pixels (rows from the top, right and bottom exclusive) and, beside
// it, scaled by the canvas's scale factor (view pixels per image pixel), each corner rounded
// to the nearest integer with halves to even. The canvas holds its scale factor here.
//
// It is drawn as a one-pixel border inside the scaled rectangle in an 8 x 8 pattern of
// diagonal stripes two pixels wide (white where the pattern has a 1 bit, black elsewhere),
// aligned to the origin of the painter's coordinates:
//
//     row 0  11001100        brush k starts at row k of this pattern,
//     row 1  01100110        so brushes k and k + 4 are alike
//     row 2  00110011
//     row 3  10011001   (rows 4..7 repeat 0..3)
#pragma once

#include "view/cRect.h"

#include <QBrush>

#include <array>

class QPainter;

class cFrame {
  public:
    static constexpr float kMinScaleFactor = 0.001f;
    static constexpr std::array<unsigned char, 8> kPattern{0xCC, 0x66, 0x33, 0x99,
                                                           0xCC, 0x66, 0x33, 0x99};

    cFrame();

    // Sets the bounds the frame is later clipped to and empties the frame.
    void Init(int x1, int y1, int x2, int y2);
    // Stores the rectangle with its corners put in order; CropMain clips it to the bounds.
    void SetFrameRect(int x1, int y1, int x2, int y2, bool CropMain);
    // Clips the frame to the bounds (empty when they do not meet).
    void Crop();
    void Offset(int dx, int dy);
    // The frame (Scaled false) or its view-pixel copy; the outputs stay as they were when
    // the frame is empty.
    void GetFrameRect(int& x1, int& y1, int& x2, int& y2, bool Scaled) const;
    bool IsFrameEmpty() const { return m_frame.IsEmpty(); }
    bool IsPointInFrame(int x, int y) const { return m_frame.Contains(x, y); }
    float ScaleFactor() const { return m_scale; }
    // Stores Factor, but never less than kMinScaleFactor, and rescales the frame.
    void SetScaleFactor(float Factor);
    // Draws the scaled frame moved by (xOffset, yOffset); nothing when the frame is empty.
    void PaintToDC(QPainter& painter, int xOffset, int yOffset) const;
    void RotateBrush() { m_phase = (m_phase + 1) % 8; }
    // Empties the frame; the bounds stay.
    void Clear();

    const cRect& Bounds() const { return m_bounds; }
    const cRect& Frame() const { return m_frame; }
    const cRect& ScaledFrame() const { return m_scaled; }
    // Whether the pattern of brush Phase is white at (x, y) of the painter's coordinates.
    static bool PatternWhite(int Phase, int x, int y);

  private:
    void Rescale();

    cRect m_bounds, m_frame, m_scaled;
    float m_scale = 1.0f;
    int m_phase = 0;
    std::array<QBrush, 8> m_brushes;
};
