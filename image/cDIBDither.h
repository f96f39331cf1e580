// cDIBDither: the palette index of every pixel of a palette document, and (in color/) the
// colour reductions that make them and the colour count.
//
// Each reduction rewrites the pixels with the reduced colours and fills PalID at the depth
// of its palette (2 entries 1 bit, 16 entries 4 bits, 256 entries 8 bits). Pixels are taken
// memory row by memory row from row 0 upward, left to right; Progress(y) follows each row and
// ProgressEnd the whole. Without an image, or with a palette or weight they do not take, a
// reduction returns false at once: nothing changed, no event.
//
// The index buffer PalID is exactly the pixel area of a bottom-up BMP at 1, 4 or 8 bits:
// rows of ((Width * bpp + 31) / 32) * 4 bytes, row 0 the bottom row; 8 bits one index per
// byte, 4 bits the even x in the high nibble, 1 bit pixel x in bit 7 - (x % 8). Padding is 0.
#pragma once

#include "image/cProgressListener.h"

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class cDIB;
class cDIBPal;

class cDIBDither : public cProgressSource {
  public:
    // A new zero-filled buffer for nWidth x nHeight at nbpp bits; returns its first byte.
    std::uint8_t* InitializePalID(int nWidth, int nHeight, int nbpp);
    std::vector<std::uint8_t> PalID() const { return {m_ids.begin(), m_ids.end()}; }
    std::uint8_t* PalIDPtr() { return m_ids.data(); }
    const std::uint8_t* PalIDPtr() const { return m_ids.data(); }

    int PalIDWidth() const { return m_width; }
    int PalIDHeight() const { return m_height; }
    int PalIDBpp() const { return m_bpp; }
    std::int64_t PalIDStride() const { return Stride(m_width, m_bpp); }
    static std::int64_t Stride(int nWidth, int nbpp) {
        return ((std::int64_t{nWidth} * nbpp + 31) / 32) * 4;
    }

    // Two levels by Stucki diffusion (divisor 42) around the mean brightness; 1-bit indices.
    // The error carried into a pixel counts error * 10 / PalWeight (PalWeight > 0). Progress
    // climbs by halves over the two passes: rounded(0.5), rounded(1.0), ... up to Height.
    bool DitherToBlackAndWhite(cDIB& DIB, int PalWeight);
    // To a grey palette of 2, 16 or 256 entries as the grey builders make them (their colours
    // are not read); grey = 0.114 B + 0.587 G + 0.299 R, rounded halves to even.
    // Floyd-Steinberg when Diffuse, passing the error on only when |error| >= 2.
    bool DitherToGreyPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse);
    // To any palette of 2, 16 or 256 entries through a 16 x 16 x 16 nearest-colour table;
    // Floyd-Steinberg when Diffuse, passing the error on only when |eR| + |eG| + |eB| > 3.
    bool DitherToColorPalette(cDIB& DIB, const cDIBPal& Pal, bool Diffuse);
    // Pixels unchanged: Progress(0) .. Progress(Height), then ProgressEnd.
    void DitherToTrueColor(const cDIB& DIB);
    // Distinct colours of DIB; 0 without an image. Counting stops at the pixel that brings
    // the 32768th distinct (red, blue) pair, so beyond that it is a lower bound. No events.
    static std::int32_t CountColors(const cDIB& DIB);

    // Index of pixel x in memory row y, and storing one, by the packing above.
    int IndexAt(int x, int y) const;
    void SetIndex(int x, int y, int index);

  private:
    // Elements a resize leaves as they are: InitializePalID clears them itself, on every core.
    template <class T> struct cUncleared : std::allocator<T> {
        template <class U> struct rebind { using other = cUncleared<U>; };
        cUncleared() = default;
        template <class U> cUncleared(const cUncleared<U>&) noexcept {}
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... A> void construct(U* p, A&&... a) {
            ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
        }
    };
    std::vector<std::uint8_t, cUncleared<std::uint8_t>> m_ids;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
};
