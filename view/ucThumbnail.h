// ucThumbnail: a sunken 150 x 150 box in the workspace colour that shows a small picture at a
// place inside it, pixel for pixel (the picture is already made at its shown size).
#pragma once

#include <QFrame>

#include <cstdint>
#include <vector>

class cDIB;

class ucThumbnail : public QFrame {
    Q_OBJECT

  public:
    static constexpr int kSide = 150;

    explicit ucThumbnail(QWidget* parent = nullptr);

    // Shows Picture (borrowed, may be null or empty) with its top-left at (x, y) of the area,
    // its colours those of the ICC profile Icc (none: sRGB) on the screen.
    void SetPicture(const cDIB* Picture, int x, int y, const std::vector<std::uint8_t>& Icc = {});

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const cDIB* m_picture = nullptr;
    int m_x = 0;
    int m_y = 0;
    std::vector<std::uint8_t> m_icc;
};
