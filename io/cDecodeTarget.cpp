/*
 * Checks a picture's size, hands out memory for its pixels and settles the result. A decoder asks
 * Admits first, then TrueColour or PalettePicture, and Finish comes last. Those two record the
 * depth in m_depth, by which Finish knows whether a palette picture still has to be made into the
 * image.
 */
#include "io/cDecodeTarget.h"

#include "io/mPixelLimit.h"

#include <new>

bool cDecodeTarget::Admits(std::int64_t Width, std::int64_t Height, std::uint64_t Work,
                           std::string& Error) {
    switch (mPixelLimit::Check(Width, Height, Work)) {
    case mPixelLimit::Verdict::Fits:
        return true;
    case mPixelLimit::Verdict::NoMemory:
        m_neededMemory = mPixelLimit::Needs(Width, Height, Work);
        Error = "not enough memory";
        return false;
    case mPixelLimit::Verdict::BadSize:
        break;
    }
    Error = Width > 0 && Height > 0 ? "picture too large" : "picture without pixels";
    return false;
}

std::uint8_t* cDecodeTarget::TrueColour(int Width, int Height, bool EveryCell) {
    m_depth = 24;
    if (m_dib) {
        // The viewer must let go of the cells before the image is created anew.
        EndShown();
        const bool made =
            EveryCell ? m_dib->CreateUnfilled(Width, Height) : m_dib->Create(Width, Height, 0);
        return made ? m_dib->lpBits() : nullptr;
    }
    try {
        m_picture->Bits.resize(std::size_t(Width) * 4 * std::size_t(Height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_picture->ColorTable.clear();
    m_picture->Width = Width;
    m_picture->Height = Height;
    m_picture->Bpp = 32;
    return m_picture->Bits.data();
}

cPicture* cDecodeTarget::PalettePicture(int Width, int Height, int Bpp) {
    m_depth = Bpp;
    try {
        // The table takes 4 bytes an entry: at 8 bits, 4 << 8 is 1024 bytes for 256 colours.
        m_picture->Bits.assign(static_cast<std::size_t>(cPicture::StrideFor(Width, Bpp) * Height),
                               0);
        m_picture->ColorTable.assign(std::size_t{4} << Bpp, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_picture->Width = Width;
    m_picture->Height = Height;
    m_picture->Bpp = Bpp;
    return m_picture;
}

int cDecodeTarget::Finish(bool Succeeded) {
    // Comes first because both outcomes may change or destroy the image a viewer is reading.
    EndShown();
    if (!Succeeded) {
        *m_picture = cPicture();
        if (m_dib) m_dib->Destroy();
        return 0;
    }
    if (m_dib && m_depth <= 8) {
        const int depth = m_dib->CreateFromStdPicture(m_own, *m_pal, *m_dither);
        m_own = cPicture();
        return depth;
    }
    return m_depth;
}
