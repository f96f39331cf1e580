// The window's first view of a picture still decoding: at 1:1 the centred part of a large JPEG,
// pixel for pixel that part of the whole decode, where the canvas puts a fresh view; fitted,
// the cached thumbnail over the fitted place; nothing where there is nothing to win or the
// part would be wrong.
#include "app/mDocumentFile.h"
#include "app/mFirstView.h"
#include "image/mMath.h"
#include "io/mThumbnailCache.h"
#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {

std::string WriteJpeg(const mTestFiles::cTempDir& dir, int w, int h) {
    cDocument doc;
    mTestDocument::MakeDocument(doc, w, h);
    const std::string path = dir / "photo.jpg";
    std::string error;
    EXPECT_TRUE(mDocumentFile::Save(doc, path, 90, error)) << error;
    return path;
}

TEST(FirstView, OneToOneIsTheCentredPartOfTheWholeDecode) {
    mTestFiles::cTempDir dir;
    const int W = 1203, H = 801;
    const std::string path = WriteJpeg(dir, W, H);
    cDocument whole;
    std::string error;
    ASSERT_TRUE(mDocumentFile::Open(whole, path, error)) << error;
    struct cCase {
        int ViewW, ViewH;
    };
    // Both sides cut, one side whole (the part centred in the view), odd ranges (halves to
    // even, as the canvas rounds).
    for (const cCase c : {cCase{300, 200}, cCase{1500, 201}, cCase{401, 900}, cCase{1202, 800}}) {
        SCOPED_TRACE(std::to_string(c.ViewW) + " x " + std::to_string(c.ViewH));
        mFirstView::cFirstView view;
        ASSERT_TRUE(mFirstView::Make(path, c.ViewW, c.ViewH, false, view));
        EXPECT_EQ(view.Width, W);
        EXPECT_EQ(view.Height, H);
        EXPECT_TRUE(view.Colour);
        const int shownW = std::min(W, c.ViewW), shownH = std::min(H, c.ViewH);
        EXPECT_EQ(view.Left, W > c.ViewW ? mMath::RoundHalfEven((W - c.ViewW) / 2.0) : 0);
        EXPECT_EQ(view.Top, H > c.ViewH ? mMath::RoundHalfEven((H - c.ViewH) / 2.0) : 0);
        EXPECT_EQ(view.DstX, (c.ViewW - shownW) / 2);
        EXPECT_EQ(view.DstY, (c.ViewH - shownH) / 2);
        ASSERT_EQ(view.Picture.Width(), shownW);
        ASSERT_EQ(view.Picture.Height(), shownH);
        EXPECT_EQ(view.DstW, shownW);
        EXPECT_EQ(view.DstH, shownH);
        for (int y = 0; y < shownH; ++y)
            for (int x = 0; x < shownW; ++x)
                if (view.Picture.GetPixel(x, y) !=
                    whole.DIB.GetPixel(view.Left + x, view.Top + y)) {
                    ADD_FAILURE() << "differs at " << x << ", " << y;
                    return;
                }
    }
}

// Prepared on a thread beforehand (the scan indexed to below the middle), the view is the same;
// a preparation for another file, or one dropped without running, leaves Make as it was.
TEST(FirstView, APreparedViewIsTheViewMadeWithoutIt) {
    mTestFiles::cTempDir dir;
    const std::string path = WriteJpeg(dir, 1203, 801);
    mFirstView::cFirstView plain;
    ASSERT_TRUE(mFirstView::Make(path, 300, 200, false, plain));
    const auto same = [&](const mFirstView::cFirstView& view) {
        if (view.Left != plain.Left || view.Top != plain.Top ||
            view.Picture.Width() != plain.Picture.Width() ||
            view.Picture.Height() != plain.Picture.Height())
            return false;
        for (int y = 0; y < plain.Picture.Height(); ++y)
            for (int x = 0; x < plain.Picture.Width(); ++x)
                if (view.Picture.GetPixel(x, y) != plain.Picture.GetPixel(x, y)) return false;
        return true;
    };
    for (const std::string& prepared : {path, dir / "other.jpg"}) {
        SCOPED_TRACE(prepared);
        std::thread job(mFirstView::Prepare(prepared, 0));
        mFirstView::cFirstView view;
        ASSERT_TRUE(mFirstView::Make(path, 300, 200, false, view));
        job.join();
        EXPECT_TRUE(same(view));
    }
    // Made and forgotten, the next Make finds nothing waiting.
    std::thread(mFirstView::Prepare(path, 0)).join();
    mFirstView::Forget();
    { const std::function<void()> dropped = mFirstView::Prepare(path, 0); }
    mFirstView::cFirstView view;
    ASSERT_TRUE(mFirstView::Make(path, 300, 200, false, view));
    EXPECT_TRUE(same(view));
}

TEST(FirstView, FittedIsTheCachedThumbnailOverTheFittedPlace) {
    mTestFiles::cTempDir dir;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    const std::string path = WriteJpeg(dir, 1200, 600);
    mFirstView::cFirstView none;
    EXPECT_FALSE(mFirstView::Make(path, 400, 400, true, none)) << "no thumbnail cached yet";
    cDIB thumb;
    std::string error;
    ASSERT_TRUE(mThumbnailCache::Get(path, mThumbnailCache::Size::Large, thumb, error)) << error;
    mFirstView::cFirstView view;
    ASSERT_TRUE(mFirstView::Make(path, 400, 400, true, view));
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(view.Picture.Width(), thumb.Width());
    EXPECT_EQ(view.Picture.Height(), thumb.Height());
    EXPECT_EQ(view.Picture.GetPixel(7, 5), thumb.GetPixel(7, 5));
    EXPECT_EQ((std::array{view.DstX, view.DstY, view.DstW, view.DstH}),
              (std::array{0, 100, 400, 200}));

    // Stored turned: the thumbnail stands upright, and so do the sizes it is fitted by.
    mTestFiles::Shell("exiftool -q -overwrite_original -Orientation#=6 '" + path + "'");
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    ASSERT_TRUE(mThumbnailCache::Get(path, mThumbnailCache::Size::Large, thumb, error)) << error;
    mFirstView::cFirstView turned;
    ASSERT_TRUE(mFirstView::Make(path, 400, 400, true, turned));
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ((std::array{turned.Width, turned.Height}), (std::array{600, 1200}));
    EXPECT_EQ((std::array{turned.DstX, turned.DstY, turned.DstW, turned.DstH}),
              (std::array{100, 0, 200, 400}));
}

TEST(FirstView, NoneWhereNothingIsWonOrItCouldBeWrong) {
    mTestFiles::cTempDir dir;
    const std::string jpeg = WriteJpeg(dir, 640, 480);
    cDocument doc;
    mTestDocument::MakeDocument(doc, 640, 480);
    std::string error;
    const std::string bmp = dir / "photo.bmp";
    ASSERT_TRUE(mDocumentFile::Save(doc, bmp, 90, error)) << error;
    mTestFiles::WriteText(dir / "garbage.jpg", "\xFF\xD8\xFF not really");
    // Stored turned: the view's rows are other rows of the file.
    const std::string turned = dir / "turned.jpg";
    ASSERT_TRUE(mDocumentFile::Save(doc, turned, 90, error)) << error;
    mTestFiles::Shell("exiftool -q -overwrite_original -Orientation#=6 '" + turned + "'");
    struct cCase {
        const char* Why;
        std::string Path;
        int ViewW, ViewH;
    };
    for (const cCase& c :
         {cCase{"the view holds it whole", jpeg, 640, 480}, cCase{"not a JPEG", bmp, 100, 100},
          cCase{"a damaged JPEG", dir / "garbage.jpg", 100, 100},
          cCase{"no such file", dir / "missing.jpg", 100, 100}, cCase{"no view", jpeg, 0, 0}}) {
        mFirstView::cFirstView view;
        EXPECT_FALSE(mFirstView::Make(c.Path, c.ViewW, c.ViewH, false, view)) << c.Why;
    }
}

} // namespace
