/*
 * Hands a decoder memory to fill and then settles the result. TrueColour or PalettePicture comes
 * first and records the depth; Finish comes last and uses it to decide whether a palette picture
 * must still be made into the cDIB.
 */
#include "io/cDecodeTarget.h"

#include <new>

std::uint8_t* cDecodeTarget::TrueColour(int Width, int Height, bool EveryCell) {
    // Finish reports this depth, 24, although each cell takes 32 bits.
    m_depth = 24;
    if (m_dib) {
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
        m_picture->Bits.assign(static_cast<std::size_t>(cPicture::StrideFor(Width, Bpp) * Height),
                               0);
        // Four bytes an entry: 8 bits a pixel give 4 << 8 = 1024 bytes, 256 entries.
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
