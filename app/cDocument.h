// cDocument: the open picture and what describes it beside its pixels.
//
// DIB is the 32-bit working image; DIBbpp the document depth (1, 4, 8 or 24, 0 without a
// picture). At palette depths DIBPal holds the colour table and DIBDither the index of every
// pixel; both describe the pixels only while nothing else has changed them, which is why
// every pixel-changing command leaves the document at 24 bits.
#pragma once

#include "app/cJpegSource.h"
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/cAnimation.h"
#include "io/mMetadata.h"

#include <memory>
#include <string>
#include <utility>

class cDocument {
  public:
    cDIB DIB;
    cDIBPal DIBPal;
    cDIBDither DIBDither;
    int DIBbpp = 0;
    std::string Filename;
    // What the opened file said beside the pixels, written again by Save; its Orientation is
    // that of the pixels held (1 once stood upright).
    mMetadata::cMetadata Metadata;
    // The JPEG file the pixels are a lossless turn of (app/mLosslessJpeg).
    cJpegSource JpegSource;
    // The file named holds later images than the picture (an animation): saving over it keeps
    // only the picture. Cleared when Filename comes to name another file.
    bool FileAnimated = false;
    // Its frames, read with the picture when the open asked for them, until a player takes them.
    std::unique_ptr<cAnimation> Animation;

    bool HasImage() const { return DIB.hDIB() != 0; }
    // Exchanges the pictures and all that describes them; the progress listeners stay.
    void Swap(cDocument& Other) {
        DIB.Swap(Other.DIB);
        std::swap(DIBPal, Other.DIBPal);
        cProgressListener* const mine = DIBDither.ProgressListener();
        cProgressListener* const theirs = Other.DIBDither.ProgressListener();
        std::swap(DIBDither, Other.DIBDither);
        DIBDither.SetProgressListener(mine);
        Other.DIBDither.SetProgressListener(theirs);
        std::swap(DIBbpp, Other.DIBbpp);
        std::swap(Filename, Other.Filename);
        std::swap(Metadata, Other.Metadata);
        std::swap(JpegSource, Other.JpegSource);
        std::swap(FileAnimated, Other.FileAnimated);
        std::swap(Animation, Other.Animation);
    }
    // "True color": the document becomes 24 bits and drops its palette; the pixels do not
    // change. (A stale grey palette would make a later "16 colors" give greys.)
    void MakeTrueColor() {
        if (!HasImage() || DIBbpp == 24) return;
        DIBbpp = 24;
        DIBPal.Clear();
    }
};
