// The window's first view of a picture still decoding: at 1:1 the view's rows decoded first,
// those of the whole decode; fitted, the cached thumbnail over the fitted place; nothing where
// there is nothing to win.
#include "app/mDocumentFile.h"
#include "app/mFirstView.h"
#include "io/mThumbnailCache.h"
#include "tests/app/mTestDocument.h"
#include "tests/mThreadCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::string WriteJpeg(const mTestFiles::cTempDir& dir, int w, int h) {
    cDocument doc;
    mTestDocument::MakeDocument(doc, w, h);
    const std::string path = dir / "photo.jpg";
    std::string error;
    EXPECT_TRUE(mDocumentFile::Save(doc, path, 90, error)) << error;
    return path;
}

// The window's decode of a large JPEG at 1:1: the rows the view shows (centred in a fresh view,
// or at the fraction of the range the view had) come first, the rows shown growing out from
// their middle, every row shown that row of the decode in one pass; so is the whole picture.
TEST(FirstView, TheViewsRowsComeFirstAndAreTheWholeDecodes) {
    mTestFiles::cTempDir dir;
    const int W = 1203, H = 1801;
    const std::string path = WriteJpeg(dir, W, H);
    cDocument sequential;
    std::string error;
    {
        ThreadCountScope one(1);
        ASSERT_TRUE(mDocumentFile::Open(sequential, path, error)) << error;
    }
    int top = 0, bottom = 0;
    EXPECT_FALSE(mFirstView::Rows({}, 300, std::int64_t{W} * H + 1)(W, H, top, bottom))
        << "a smaller picture decodes whole about as soon";
    ThreadCountScope threads(4);
    constexpr int kMcu = 16; // the largest MCU's height: the view's rows rounded out to MCUs
    struct cCase {
        mFirstView::cPlace Before;
        int ViewH;
    };
    for (const cCase& c :
         {cCase{{}, 300}, cCase{{0, 0, 37, 400}, 201}, cCase{{0, 0, 9, 9}, 64}, cCase{{}, 1801}}) {
        SCOPED_TRACE(std::to_string(c.Before.VPos) + " of " + std::to_string(c.Before.VMax) + ", " +
                     std::to_string(c.ViewH) + " rows");
        ASSERT_TRUE(mFirstView::Rows(c.Before, c.ViewH, 0)(W, H, top, bottom));
        cDecodeProgress progress;
        progress.ShowFirst(mFirstView::Rows(c.Before, c.ViewH, 0));
        cDecodeProgress::cShown last, covering;
        int wrong = 0, shrunk = 0;
        progress.Observe([&](const cDecodeProgress& p) {
            const cDecodeProgress::cShown shown = p.Shown();
            ASSERT_TRUE(shown.Cells);
            if (last.Cells && (shown.Top > last.Top || shown.Bottom < last.Bottom)) ++shrunk;
            if (!last.Cells) {
                EXPECT_GE(shown.Top, top - kMcu) << "the first rows shown are the view's";
                EXPECT_LE(shown.Bottom, bottom + kMcu);
            }
            if (!covering.Cells && shown.Top <= top && shown.Bottom >= bottom) covering = shown;
            for (int y = shown.Top; y < shown.Bottom; ++y)
                wrong += !std::equal(shown.Cells->Row(H - 1 - y), shown.Cells->Row(H - 1 - y) + W,
                                     sequential.DIB.Row(H - 1 - y));
            last = shown;
        });
        cDocument doc;
        ASSERT_TRUE(mDocumentFile::Open(doc, path, error, {.Shown = &progress})) << error;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(shrunk, 0);
        ASSERT_TRUE(covering.Cells);
        EXPECT_GE(covering.Top, top - kMcu) << "the view's rows shown before any others";
        EXPECT_LE(covering.Bottom, bottom + kMcu);
        EXPECT_TRUE(last.Top == 0 && last.Bottom == H);
        EXPECT_TRUE(std::equal(doc.DIB.lpBits(), doc.DIB.lpBits() + std::size_t(W) * H * 4,
                               sequential.DIB.lpBits()));
    }
}

TEST(FirstView, FittedIsTheCachedThumbnailOverTheFittedPlace) {
    mTestFiles::cTempDir dir;
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    const std::string path = WriteJpeg(dir, 1200, 600);
    mFirstView::cFirstView none;
    EXPECT_FALSE(mFirstView::Make(path, 400, 400, none)) << "no thumbnail cached yet";
    cDIB thumb;
    std::string error;
    ASSERT_TRUE(mThumbnailCache::Get(path, mThumbnailCache::Size::Large, thumb, error)) << error;
    mFirstView::cFirstView view;
    ASSERT_TRUE(mFirstView::Make(path, 400, 400, view));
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
    ASSERT_TRUE(mFirstView::Make(path, 400, 400, turned));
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
        EXPECT_FALSE(mFirstView::Make(c.Path, c.ViewW, c.ViewH, view)) << c.Why;
    }
}

} // namespace
