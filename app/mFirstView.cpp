/*
 * Works out where a picture will stand in a view before it is decoded, and finds a cached
 * thumbnail to show there meanwhile. Make reads just enough of a JPEG to know its upright size,
 * then Fitted looks up the thumbnail and has Place lay it out. Place at 1:1 and Rows both go
 * through Axis, so the rows the decode is asked for first are those the layout shows.
 */
#include "app/mFirstView.h"

#include "image/mMath.h"
#include "io/cInputFile.h"
#include "io/mDecoders.h"
#include "io/mFileBytes.h"
#include "io/mMetadata.h"
#include "io/mThumbnailCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace {

// One axis of a 1:1 view, as the canvas lays it out: the picture's extent shown and where that
// starts in the picture (the fraction of the range the view had before, or the middle when it
// had none; halves to even).
void Axis(int Size, int Client, int BeforePos, int BeforeMax, int& Shown, int& Pos) {
    if (Size > Client) {
        Shown = Client;
        const int max = Size - Client;
        // A picture 1000 long in a view of 400 has a range of 600, so a view that stood at 150 of
        // 300 now starts at 300. Testing BeforeMax for 0 also keeps the division defined.
        Pos = BeforeMax == 0
                  ? mMath::RoundHalfEven(max / 2.0)
                  : mMath::RoundHalfEven(double(float(BeforePos)) * max / double(float(BeforeMax)));
    } else {
        Shown = Size;
        Pos = 0;
    }
}

// View.Width and View.Height must be set already, because Place reads them.
bool Fitted(const std::string& Path, int ViewW, int ViewH, mFirstView::cFirstView& View) {
    // The cache is looked up by the URI of the absolute path. realpath allocates the result, which
    // is freed once the URI is made.
    char* absolute = realpath(Path.c_str(), nullptr);
    if (!absolute) return false;
    const std::string uri = mThumbnailCache::FileUri(absolute);
    std::free(absolute);
    struct stat st {};
    if (stat(Path.c_str(), &st) != 0) return false;
    bool found = false;
    // The large thumbnail is preferred, and the normal one is read only when that fails.
    for (mThumbnailCache::Size size : {mThumbnailCache::Size::Large, mThumbnailCache::Size::Normal})
        if (!found)
            found = mThumbnailCache::ReadFresh(mThumbnailCache::CachePath(uri, size), uri,
                                               st.st_mtime, View.Picture);
    if (!found) return false;
    mFirstView::Place(ViewW, ViewH, true, {}, View);
    return true;
}

} // namespace

// Reads the size from View and fills in only its placement fields.
void mFirstView::Place(int ViewWidth, int ViewHeight, bool Fit, const cPlace& Before,
                       cFirstView& View) {
    if (Fit) {
        cDIB::BestFit(View.Width, View.Height, ViewWidth, ViewHeight, View.DstX, View.DstY,
                      View.DstW, View.DstH, false);
        View.Left = View.Top = 0;
        return;
    }
    Axis(View.Width, ViewWidth, Before.HPos, Before.HMax, View.DstW, View.Left);
    Axis(View.Height, ViewHeight, Before.VPos, Before.VMax, View.DstH, View.Top);
    // Centres what is shown: 300 pixels in a view of 800 start at 250. An axis that fills the view
    // starts at 0.
    View.DstX = (ViewWidth - View.DstW) / 2;
    View.DstY = (ViewHeight - View.DstH) / 2;
}

// The returned function holds copies of its arguments, so it may outlive them.
cDecodeProgress::cFirstRows mFirstView::Rows(const cPlace& Before, int ViewHeight,
                                             std::int64_t FromPixels) {
    return [Before, ViewHeight, FromPixels](int Width, int Height, int& Top, int& Bottom) {
        // Multiplied in 64 bits, as a large picture's pixel count can exceed an int. At the
        // default limit of 33,554,432, a 6000 x 4000 picture is declined.
        if (std::int64_t{Width} * Height < FromPixels) return false;
        int shown = 0;
        Axis(Height, ViewHeight, Before.VPos, Before.VMax, shown, Top);
        // Bottom is one past the last row: 6000 rows in a view of 2160 without an earlier range
        // give 1920 to 4080.
        Bottom = Top + shown;
        return true;
    };
}

// On false, View may already hold the size, profile and colour flag, so the result must be checked
// before it is used.
bool mFirstView::Make(const std::string& Path, int ViewWidth, int ViewHeight, cFirstView& View) {
    if (ViewWidth <= 0 || ViewHeight <= 0) return false;
    cInputFile file;
    std::string error;
    if (!file.Open(Path, error)) return false;
    std::uint8_t head[16] = {};
    // A file shorter than the buffer is read only as far as it goes.
    const std::size_t got = std::min<std::size_t>(sizeof head, file.Size());
    if (!file.ReadAt(0, head, got) || mFileBytes::Sniff(head, got) != mFileBytes::Kind::JPEG)
        return false;
    const cByteSource bytes(file);
    mDecoders::cFrame frame;
    if (!mDecoders::JPEGFrame(bytes, frame, error)) return false;
    // One component is greyscale and three are colour; other counts, such as CMYK's four, get no
    // first view.
    if (frame.Components != 1 && frame.Components != 3) return false;
    bool rotate = false, flipH = false, flipV = false;
    mMetadata::UprightTurn(frame.Metadata.Orientation, rotate, flipH, flipV);
    // A quarter turn swaps the sides: a frame stored 4000 x 3000 stands 3000 x 4000.
    View.Width = rotate ? frame.Height : frame.Width;
    View.Height = rotate ? frame.Width : frame.Height;
    // A view the whole picture fits in waits for the whole decode: a part would be all of it.
    if (View.Width <= ViewWidth && View.Height <= ViewHeight) return false;
    View.Icc = frame.Metadata.Icc;
    View.Colour = frame.Components == 3;
    return Fitted(Path, ViewWidth, ViewHeight, View);
}
