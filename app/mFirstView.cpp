#include "app/mFirstView.h"

#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/mMath.h"
#include "io/cInputFile.h"
#include "io/cJpegScan.h"
#include "io/mDecoders.h"
#include "io/mFileBytes.h"
#include "io/mMetadata.h"
#include "io/mThumbnailCache.h"

#include <sys/stat.h>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Prepare's work: the rows a fresh view kTallestView pixels tall can reach (device pixels: a 4K
// screen's height).
constexpr int kTallestView = 2160;

std::unique_ptr<cJpegScan> PreparedScan(const std::string& Path, std::int64_t FromPixels) {
    cInputFile file;
    std::string error;
    if (!file.Open(Path, error)) return nullptr;
    const cByteSource bytes(file);
    auto scan = std::make_unique<cJpegScan>();
    if (!scan->ReadHeaders(bytes, error) ||
        std::int64_t{scan->Width()} * scan->Height() < FromPixels)
        return nullptr;
    const int bottom = (scan->Height() + kTallestView) / 2 + scan->McuHeight();
    if (!scan->ReadData(bytes, bottom, error) ||
        !scan->Index((bottom + scan->McuHeight() - 1) / scan->McuHeight() + 1))
        return nullptr;
    return scan;
}

// Prepare's job and its result; Busy while the job runs.
struct cPrepared {
    std::mutex Mutex;
    std::condition_variable Done;
    std::string Path;
    bool Busy = false;
    std::unique_ptr<cJpegScan> Scan;
};

cPrepared& Prepared() {
    static cPrepared prepared;
    return prepared;
}

// The end of Prepare's job for Path.
void Finish(const std::string& Path, std::unique_ptr<cJpegScan> Scan) {
    cPrepared& p = Prepared();
    {
        std::lock_guard lock(p.Mutex);
        if (p.Path == Path) p.Scan = std::move(Scan);
        p.Busy = false;
    }
    p.Done.notify_all();
}

// The scan Prepare made for Path, once its job is done; none for another file (what was made
// for that is dropped).
std::unique_ptr<cJpegScan> TakePrepared(const std::string& Path) {
    cPrepared& p = Prepared();
    std::unique_lock lock(p.Mutex);
    p.Done.wait(lock, [&] { return !p.Busy; });
    std::unique_ptr<cJpegScan> scan = std::move(p.Scan);
    const bool same = p.Path == Path;
    p.Path.clear();
    return same ? std::move(scan) : nullptr;
}

// One axis of a 1:1 view, as the canvas lays it out: the picture's extent shown and where that
// starts in the picture (the fraction of the range the view had before, or the middle when it
// had none; halves to even).
void Axis(int Size, int Client, int BeforePos, int BeforeMax, int& Shown, int& Pos) {
    if (Size > Client) {
        Shown = Client;
        const int max = Size - Client;
        Pos = BeforeMax == 0
                  ? mMath::RoundHalfEven(max / 2.0)
                  : mMath::RoundHalfEven(double(float(BeforePos)) * max / double(float(BeforeMax)));
    } else {
        Shown = Size;
        Pos = 0;
    }
}

bool OneToOne(const cByteSource& Bytes, cJpegScan* Scan, const mDecoders::cFrame& Frame, int ViewW,
              int ViewH, const mFirstView::cPlace& Before, mFirstView::cFirstView& View) {
    // A stored turn puts the view elsewhere in the stored rows.
    if (Frame.Metadata.Orientation > 1) return false;
    mFirstView::Place(ViewW, ViewH, false, Before, View);
    const mDecoders::cPart part{
        .Left = View.Left, .Top = View.Top, .Width = View.DstW, .Height = View.DstH};
    cPicture picture;
    std::string error;
    if (!mDecoders::JPEGPart(Bytes, part, picture, error, Scan)) return false;
    cDIBPal pal;
    cDIBDither dither;
    return View.Picture.CreateFromStdPicture(picture, pal, dither) != 0;
}

bool Fitted(const std::string& Path, int ViewW, int ViewH, mFirstView::cFirstView& View) {
    char* absolute = realpath(Path.c_str(), nullptr);
    if (!absolute) return false;
    const std::string uri = mThumbnailCache::FileUri(absolute);
    std::free(absolute);
    struct stat st {};
    if (stat(Path.c_str(), &st) != 0) return false;
    bool found = false;
    for (mThumbnailCache::Size size : {mThumbnailCache::Size::Large, mThumbnailCache::Size::Normal})
        if (!found)
            found = mThumbnailCache::ReadFresh(mThumbnailCache::CachePath(uri, size), uri,
                                               st.st_mtime, View.Picture);
    if (!found) return false;
    mFirstView::Place(ViewW, ViewH, true, {}, View);
    return true;
}

} // namespace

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
    View.DstX = (ViewWidth - View.DstW) / 2;
    View.DstY = (ViewHeight - View.DstH) / 2;
}

std::function<void()> mFirstView::Prepare(const std::string& Path, std::int64_t FromPixels) {
    cPrepared& p = Prepared();
    {
        std::unique_lock lock(p.Mutex);
        p.Done.wait(lock, [&] { return !p.Busy; }); // an earlier job's end
        p.Path = Path;
        p.Busy = true;
        p.Scan.reset();
    }
    // The job ends the wait even when it is dropped without running.
    struct cJob {
        std::string Path;
        bool Ran = false;
        ~cJob() {
            if (!Ran) Finish(Path, nullptr);
        }
    };
    auto job = std::make_shared<cJob>();
    job->Path = Path;
    return [job, FromPixels] {
        job->Ran = true;
        std::unique_ptr<cJpegScan> scan;
        try {
            scan = PreparedScan(job->Path, FromPixels);
        } catch (const std::bad_alloc&) {
        }
        Finish(job->Path, std::move(scan));
    };
}

void mFirstView::Forget() {
    TakePrepared(std::string());
}

bool mFirstView::Make(const std::string& Path, int ViewWidth, int ViewHeight, bool Fit,
                      cFirstView& View, const cPlace& Before) {
    const std::unique_ptr<cJpegScan> prepared = TakePrepared(Path);
    if (ViewWidth <= 0 || ViewHeight <= 0) return false;
    cInputFile file;
    std::string error;
    if (!file.Open(Path, error)) return false;
    std::uint8_t head[16] = {};
    const std::size_t got = std::min<std::size_t>(sizeof head, file.Size());
    if (!file.ReadAt(0, head, got) || mFileBytes::Sniff(head, got) != mFileBytes::Kind::JPEG)
        return false;
    const cByteSource bytes(file);
    mDecoders::cFrame frame;
    if (!mDecoders::JPEGFrame(bytes, frame, error)) return false;
    if (frame.Components != 1 && frame.Components != 3) return false;
    bool rotate = false, flipH = false, flipV = false;
    mMetadata::UprightTurn(frame.Metadata.Orientation, rotate, flipH, flipV);
    View.Width = rotate ? frame.Height : frame.Width;
    View.Height = rotate ? frame.Width : frame.Height;
    // A view the whole picture fits in waits for the whole decode: a part would be all of it.
    if (View.Width <= ViewWidth && View.Height <= ViewHeight) return false;
    View.Icc = frame.Metadata.Icc;
    View.Colour = frame.Components == 3;
    return Fit ? Fitted(Path, ViewWidth, ViewHeight, View)
               : OneToOne(bytes, prepared.get(), frame, ViewWidth, ViewHeight, Before, View);
}
