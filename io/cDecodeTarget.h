// cDecodeTarget: where a decoder puts the picture it reads.
//
// Either a picture value (what LoadImageFile returns) or, for the Open command's fast road,
// the document's own image: a true-colour file is then decoded straight into the cDIB, with
// no picture in between, and a palette picture is read as a picture and then made into the
// image, palette and indices by cDIB::CreateFromStdPicture. True-colour memory is bottom-up
// rows of Width * 4 bytes: blue, green, red, reserved; decoders leave the reserved byte 0.
#pragma once

#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/cPicture.h"
#include "io/cDecodeProgress.h"
#include "io/mMetadata.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cDecodeTarget {
  public:
    explicit cDecodeTarget(cPicture& Picture) : m_picture(&Picture) {}
    // Into a document's image; a viewer may follow the true-colour cells as they are written
    // (Shown, not null).
    cDecodeTarget(cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither, cDecodeProgress* Shown = nullptr)
        : m_picture(&m_own), m_dib(&DIB), m_pal(&Pal), m_dither(&Dither), m_shown(Shown) {}
    ~cDecodeTarget() { EndShown(); }
    cDecodeTarget(const cDecodeTarget&) = delete;
    cDecodeTarget& operator=(const cDecodeTarget&) = delete;

    // Whether a Width x Height picture may be opened, with Work bytes of the decoder's own
    // beside its cells (mPixelLimit), before anything is allocated. False with the reason in
    // Error; when it is the memory, NeededMemory() says how much the picture would take.
    bool Admits(std::int64_t Width, std::int64_t Height, std::uint64_t Work, std::string& Error);
    std::uint64_t NeededMemory() const { return m_neededMemory; }

    // Memory for a Width x Height true-colour picture; null when it can't be had. It comes
    // cleared unless the decoder says it writes every cell (EveryCell): the contents are then
    // undefined, which spares the image a pass over its memory.
    std::uint8_t* TrueColour(int Width, int Height, bool EveryCell = false);
    // For a viewer of the true-colour cells (cDecodeProgress): a reader that publishes its rows
    // says so once it has the cells, with the order they come in (ShowsRows), then how far they
    // have come, once written (Publish); one that writes rows already published holds
    // Rewrite() meanwhile. A reader that never says so is not shown until it is done. Nothing
    // of this costs anything without a viewer (Shown() null).
    cDecodeProgress* Shown() const { return m_dib ? m_shown : nullptr; }
    void ShowsRows(bool FromBottom = false, int Passes = 1) {
        if (Shown() && m_dib->hDIB()) m_shown->Begin(*m_dib, FromBottom, Passes);
    }
    void Publish(int Rows, int Pass = 0) {
        if (Shown()) m_shown->Publish(Rows, Pass);
    }
    void PublishPart(int Top, int Bottom) {
        if (Shown()) m_shown->PublishPart(Top, Bottom);
    }
    std::unique_lock<std::mutex> Rewrite() {
        return Shown() ? m_shown->Lock() : std::unique_lock<std::mutex>();
    }
    // The rows published are to be written again from the start (a decode begun afresh after
    // one that failed): the viewer is shown no more of them.
    void HidesRows() { EndShown(); }

    // An all-zero palette picture (indices and table) to fill; null when it can't be had.
    cPicture* PalettePicture(int Width, int Height, int Bpp);

    // After a decode that succeeded: the depth (1, 4, 8 or 24); 0 if the result can't be
    // used. After a failure: empties whatever was begun, so no partly filled image remains.
    int Finish(bool Succeeded);

    // What the file held that the picture can't keep, for the caller to tell the user:
    // transparency composed onto black, images after the first.
    void NoteTransparency() { m_transparency = true; }
    void NoteLaterImages() { m_laterImages = true; }
    bool HadTransparency() const { return m_transparency; }
    bool HadLaterImages() const { return m_laterImages; }

    // Metadata a decoder read itself: for formats the metadata library doesn't read (AVIF,
    // HEIF, JPEG XL), whose orientation is the container's and already in the pixels, and for
    // readers that never hold the whole file (PNG), whose orientation is the opener's to apply.
    void SetMetadata(mMetadata::cMetadata Meta) {
        if (Shown()) Shown()->SetLooks(Meta.Icc, Meta.Orientation > 1);
        m_metadata = std::move(Meta);
        m_hasMetadata = true;
    }
    // The metadata of the file's bytes that hold it (what mMetadata::Read finds there).
    void ReadMetadata(const std::vector<std::uint8_t>& Bytes) {
        mMetadata::cMetadata meta;
        mMetadata::Read(Bytes.data(), Bytes.size(), meta);
        SetMetadata(std::move(meta));
    }
    const mMetadata::cMetadata* Metadata() const { return m_hasMetadata ? &m_metadata : nullptr; }

  private:
    void EndShown() {
        if (Shown()) m_shown->End();
    }

    cPicture* m_picture;
    cPicture m_own;
    cDIB* m_dib = nullptr;
    cDIBPal* m_pal = nullptr;
    cDIBDither* m_dither = nullptr;
    cDecodeProgress* m_shown = nullptr;
    int m_depth = 0;
    bool m_transparency = false;
    bool m_laterImages = false;
    std::uint64_t m_neededMemory = 0;
    mMetadata::cMetadata m_metadata;
    bool m_hasMetadata = false;
};
