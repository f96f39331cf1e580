// cDIB: the 32-bit working image on which the whole program works.
//
// Cells are 4 bytes, blue, green, red, reserved; rows are Width * 4 bytes, never padded; rows
// are bottom-up: memory row 0 is the bottom row of the picture and pixel (x, y) of memory row
// y lies at byte (y * Width + x) * 4 from lpBits(). The buffer is 64-byte aligned.
//
// "Device coordinates" (LoadBlt, Stretch) count rows from the top of the picture:
//
//      device row 0   -> memory row Height-1     (top of the picture)
//      device row H-1 -> memory row 0            (bottom)
//
// Without an image (hDIB() == 0) every operation does nothing and raises no event.
#pragma once

#include "image/cPicture.h"
#include "image/cProgressListener.h"

#include <cstdint>
#include <utility>

class cDIBPal;
class cDIBDither;

class cDIB : public cProgressSource {
  public:
    // Images beyond this many pixels are refused by Create (16 GiB of pixel memory).
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 32;

    cDIB() = default;
    ~cDIB() { Destroy(); }
    cDIB(const cDIB&) = delete;
    cDIB& operator=(const cDIB&) = delete;

    // Replaces the image by a new one filled with BackColor (0x00BBGGRR). False, and no image,
    // when a side is not positive or the memory can't be had; Width/Height/Size then hold the
    // requested values.
    bool Create(int NewWidth, int NewHeight, std::uint32_t BackColor = 0);
    // Create without the fill, for a caller that writes every pixel itself: the contents are
    // undefined (the pages only faulted in, on every core).
    bool CreateUnfilled(int NewWidth, int NewHeight);
    // Create for a caller that writes parts of it as they are needed: the contents are
    // undefined and no page is touched, so memory is taken only where it is written.
    bool CreateUntouched(int NewWidth, int NewHeight) { return Allocate(NewWidth, NewHeight); }
    void Destroy();
    // Becomes a copy of src's picture (pixels and sizes; listeners stay where they are),
    // keeping its own memory when the sizes match. False, and no image, when src has none or
    // the memory can't be had.
    bool CopyFrom(const cDIB& src);
    // Exchanges the pictures (pixels and sizes) of two images; listeners stay where they are.
    void Swap(cDIB& other) noexcept {
        std::swap(m_bits, other.m_bits);
        std::swap(m_width, other.m_width);
        std::swap(m_height, other.m_height);
    }

    // Builds the image from a picture value; fills Pal and Dither only for palette pictures.
    // Result: 0 on failure, 1/4/8 for palette pictures, else 24.
    int CreateFromStdPicture(const cPicture& Picture, cDIBPal& Pal, cDIBDither& Dither);

    // Copies the Width x Height rectangle whose top-left is (x, y) in src (device
    // coordinates) onto the whole image; what lies outside src is black.
    void LoadBlt(const cDIB& src, int x, int y);
    // Draws the whole of src scaled onto the whole image (nearest pixel, centre sampling).
    void LoadDIBBlt(const cDIB& src);
    // Nearest-pixel stretch of the source rectangle (device coordinates) of this image onto
    // the destination rectangle of dst: destination index i of a span of dw pixels showing a
    // source span of sw pixels from sx takes source pixel sx + (2i + 1) * sw / (2 * dw).
    // The destination is clipped to dst; source pixels outside this image are black.
    void Stretch(cDIB& dst, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc,
                 int nSrcWidth, int nSrcHeight) const;

    // Rotates 90 degrees counter-clockwise (if asked), then mirrors the result left-right
    // (FlipH) and top-bottom (FlipV). Progress(c) per old memory row when rotating; one
    // ProgressEnd in every case.
    //
    //    A B C   Rotate90     C F
    //    D E F   ------->     B E
    //                         A D
    void Orientation(bool Rotate90, bool FlipH, bool FlipV);

    // Centred placement in a DstW x DstH area, keeping the aspect ratio; small images are
    // not enlarged unless StretchFit. A side of an image with pixels never fits to 0.
    void GetBestFitInfo(int DstW, int DstH, int& bfx, int& bfy, int& bfW, int& bfH,
                        bool StretchFit) const {
        BestFit(m_width, m_height, DstW, DstH, bfx, bfy, bfW, bfH, StretchFit);
    }
    // The same for a picture of Width x Height not yet made (a view drawn before its decode).
    static void BestFit(int Width, int Height, int DstW, int DstH, int& bfx, int& bfy, int& bfW,
                        int& bfH, bool StretchFit);

    // The pixel at (x, y), rows from the top, as 0x00BBGGRR; black outside the image.
    std::uint32_t GetPixel(int x, int y) const;

    std::uintptr_t hDIB() const { return reinterpret_cast<std::uintptr_t>(m_bits); }
    std::uint8_t* lpBits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::int64_t Size() const { return std::int64_t{m_width} * 4 * m_height; }
    std::int64_t BytesPerScanLine() const { return std::int64_t{m_width} * 4; }

    // Memory row y (0 = bottom) as 32-bit cells.
    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(m_bits) + std::int64_t{y} * m_width;
    }

  private:
    // The new image's memory, its contents undefined and its pages not yet touched.
    bool Allocate(int NewWidth, int NewHeight);
    void MirrorLeftRight();
    void MirrorTopBottom();
    void Rotate90CounterClockwise();

    std::uint8_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
