// The rows a reader publishes as it decodes are, at every step, the rows of the whole decode:
// a plain file's rows from its first, a bottom-up BMP's from its last, an interlaced PNG's
// passes each replicated over its blocks (coarser, never wrong). Every step is looked at on
// the decoding thread, as it is published.
#include "image/cDIB.h"
#include "image/cDIBSave.h"
#include "io/cDecodeProgress.h"
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"
#include "mTestImages.h"
#include "tests/mThreadCount.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>
#include <thread>

namespace {

const std::string kDir = std::string(PIXMOOR_SOURCE_DIR) + "/tests/io/fixtures/";

// Adam7: after pass p, pixel (x, y) shows the pixel at (x & ~kMaskX[p], y & ~kMaskY[p]).
constexpr int kMaskX[7] = {7, 3, 3, 1, 1, 0, 0};
constexpr int kMaskY[7] = {7, 7, 3, 3, 1, 1, 0};

// The whole picture as the same reader decodes it with no viewer.
bool DecodeWhole(const std::string& path, cDIB& out) {
    cDIBPal pal;
    cDIBDither dither;
    std::string error;
    return mImageFile::LoadImageFile(path, out, pal, dither, error) == 24;
}

struct cSteps {
    int Reports = 0;    // publications seen
    int Mismatches = 0; // rows shown that differ from what the whole decode shows there
    int Passes = 0;     // as the reader began
    bool FromBottom = false;
};

// The rows shown now that differ from what whole shows there (for an interlaced file, the pass
// that shows, replicated over its blocks).
int Mismatches(const cDecodeProgress& p, const cDecodeProgress::cShown& shown, const cDIB& whole) {
    const int w = whole.Width(), h = whole.Height();
    const std::int64_t reached = p.Reached();
    const int pass = int(reached / h), rows = int(reached % h);
    const bool interlaced = shown.Passes > 1;
    int mismatches = 0;
    for (int y = shown.Top; y < shown.Bottom; ++y) {
        // Rows above `rows` of the current pass show it; the rest the pass before.
        const int q = !interlaced ? 6 : (y < rows || pass >= 7 ? std::min(pass, 6) : pass - 1);
        const std::uint32_t* got = shown.Cells->Row(h - 1 - y);
        const std::uint32_t* src = whole.Row(h - 1 - (y & ~kMaskY[q]));
        for (int x = 0; x < w; ++x)
            if ((got[x] & 0xFFFFFF) != (src[x & ~kMaskX[q]] & 0xFFFFFF)) {
                ++mismatches;
                break;
            }
    }
    return mismatches;
}

// Decodes path with a viewer following, checking every row shown at every publication against
// whole.
cSteps DecodeFollowed(const std::string& path, const cDIB& whole) {
    cSteps steps;
    cDecodeProgress progress;
    const int w = whole.Width(), h = whole.Height();
    progress.Observe([&](const cDecodeProgress& p) {
        ++steps.Reports;
        const cDecodeProgress::cShown shown = p.Shown();
        if (!shown.Cells) return;
        steps.Passes = shown.Passes;
        steps.FromBottom = steps.FromBottom || shown.Top > 0;
        steps.Mismatches += Mismatches(p, shown, whole);
    });
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    std::string error;
    EXPECT_EQ(mImageFile::LoadImageFile(path, dib, pal, dither, error, nullptr, false, &progress),
              24)
        << error;
    EXPECT_TRUE(dib.Width() == w && dib.Height() == h &&
                std::equal(dib.lpBits(), dib.lpBits() + std::size_t(w) * h * 4, whole.lpBits()))
        << "followed, the decode gives another picture";
    return steps;
}

// Random pixels (smooth enough to compress a little), w x h, into a document's image.
void RandomPicture(cDIB& dib, int w, int h, std::uint32_t seed) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = dib.Row(y);
        for (int x = 0; x < w; ++x)
            row[x] = (x % 7 == 0 ? random() : row[x > 0 ? x - 1 : 0]) & 0xFFFFFF;
    }
}

// A PNG through libpng: RGB or RGBA, 8 or 16 bits, interlaced or not.
void WritePng(const std::string& path, const cDIB& dib, bool alpha, int bits, bool interlaced) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    const int w = dib.Width(), h = dib.Height(), channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, w, h, bits, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int bytes = bits / 8;
    std::vector<std::uint8_t> image(std::size_t(w) * h * channels * bytes);
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = dib.Row(h - 1 - y);
        std::uint8_t* d = image.data() + std::size_t(y) * w * channels * bytes;
        rows[std::size_t(y)] = d;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // Red, green, blue, and an alpha that sweeps across the row.
                const int v =
                    c == 3 ? (x * 255) / std::max(w - 1, 1) : (s[x] >> (16 - 8 * c)) & 0xFF;
                for (int b = 0; b < bytes; ++b)
                    d[(x * channels + c) * bytes + b] = std::uint8_t(v ^ (b * 0x5A));
            }
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// A TIFF through libtiff, a few rows a strip: 8-bit RGB (the reader's own road) or RGBA with
// unassociated alpha (libtiff's RGBA reader).
void WriteTiff(const std::string& path, const cDIB& dib, bool alpha) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tif);
    const int w = dib.Width(), h = dib.Height(), channels = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (alpha) {
        const uint16_t kinds[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    std::vector<std::uint8_t> row(std::size_t(w) * channels);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = dib.Row(h - 1 - y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                row[std::size_t(x) * channels + c] = std::uint8_t(
                    c == 3 ? (x * 255) / std::max(w - 1, 1) : (s[x] >> (16 - 8 * c)) & 0xFF);
        ASSERT_EQ(TIFFWriteScanline(tif, row.data(), uint32_t(y), 0), 1);
    }
    TIFFClose(tif);
}

void WriteJpeg(const std::string& path, const cDIB& dib) {
    std::string error;
    ASSERT_TRUE(
        mGDIpEx::SaveDIBGDIp(dib, path, mGDIpEx::kJPEG, 90, 24, 6, nullptr, nullptr, 24, error))
        << error;
}

// WebP at a quality (100: lossless).
template <int Quality> void WriteWebp(const std::string& path, const cDIB& dib) {
    std::string error;
    ASSERT_TRUE(mGDIpEx::SaveDIBGDIp(dib, path, mGDIpEx::kWEBP, Quality, 24, 6, nullptr, nullptr,
                                     24, error))
        << error;
}

struct cCase {
    const char* Name;
    int W, H;
    void (*Write)(const std::string& path, const cDIB& dib);
    int Passes; // 7 for Adam7
    bool FromBottom;
    // Published a batch of rows at a time (the PNG reader's own road, not libpng's rows).
    bool Batched = false;
};

} // namespace

TEST(DecodeProgress, TheRowsShownAreTheRowsOfTheWholeDecode) {
    // Several threads, so the PNG's plain road converts batches side by side and a large JPEG
    // decodes in bands.
    ThreadCountScope threads(4);
    const cCase cases[] = {
        {"plain.png", 333, 801,
         [](const std::string& p, const cDIB& d) { WritePng(p, d, false, 8, false); }, 1, false,
         true},
        {"sixteen-alpha.png", 61, 47,
         [](const std::string& p, const cDIB& d) { WritePng(p, d, true, 16, false); }, 1, false},
        {"interlaced.png", 61, 37,
         [](const std::string& p, const cDIB& d) { WritePng(p, d, false, 8, true); }, 7, false},
        {"interlaced-alpha.png", 29, 45,
         [](const std::string& p, const cDIB& d) { WritePng(p, d, true, 8, true); }, 7, false},
        {"narrow-interlaced.png", 3, 19,
         [](const std::string& p, const cDIB& d) { WritePng(p, d, false, 16, true); }, 7, false},
        {"strips.tif", 71, 53, [](const std::string& p, const cDIB& d) { WriteTiff(p, d, false); },
         1, false},
        {"alpha.tif", 4099, 301, [](const std::string& p, const cDIB& d) { WriteTiff(p, d, true); },
         1, false},
        {"bottom-up.bmp", 67, 45,
         [](const std::string& p, const cDIB& d) {
             std::string error;
             ASSERT_TRUE(cDIBSave().Save_BMP(p, d, cDIBPal(), cDIBDither(), 24, error)) << error;
         },
         1, true},
        {"banded.jpg", 1503, 997, WriteJpeg, 1, false},
        {"one-pass.jpg", 203, 151, WriteJpeg, 1, false},
        {"lossy.webp", 1201, 803, WriteWebp<90>, 1, false},
        {"lossless.webp", 701, 403, WriteWebp<100>, 1, false},
    };
    mTestImages::cTempDir dir;
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        cDIB picture;
        RandomPicture(picture, c.W, c.H, 7);
        const std::string path = dir / c.Name;
        c.Write(path, picture);
        cDIB whole;
        ASSERT_TRUE(DecodeWhole(path, whole));
        const cSteps steps = DecodeFollowed(path, whole);
        EXPECT_EQ(steps.Mismatches, 0);
        EXPECT_GT(steps.Reports, 1);
        EXPECT_EQ(steps.Passes, c.Passes);
        EXPECT_EQ(steps.FromBottom, c.FromBottom);
        if (c.Batched) {
            EXPECT_LT(steps.Reports, c.H / 10);
        }
    }
}

TEST(DecodeProgress, AViewerOnAnotherThreadSeesOnlyRowsOfTheWholeDecode) {
    // As the window looks: from its own thread, whenever the count has grown, under the lock.
    mTestImages::cTempDir dir;
    struct cFile {
        const char* Name;
        bool Interlaced;
    };
    for (const cFile f : {cFile{"plain.png", false}, cFile{"interlaced.png", true}}) {
        SCOPED_TRACE(f.Name);
        cDIB picture;
        RandomPicture(picture, 517, 611, 3);
        const std::string path = dir / f.Name;
        WritePng(path, picture, false, 8, f.Interlaced);
        cDIB whole;
        ASSERT_TRUE(DecodeWhole(path, whole));
        cDecodeProgress progress;
        std::atomic<bool> done{false};
        int mismatches = 0;
        std::thread viewer([&] {
            for (std::int64_t seen = -1; !done;) {
                if (progress.Reached() == seen) {
                    std::this_thread::yield();
                    continue;
                }
                const std::unique_lock<std::mutex> lock = progress.Lock();
                seen = progress.Reached();
                const cDecodeProgress::cShown shown = progress.Shown();
                if (shown.Cells) mismatches += Mismatches(progress, shown, whole);
            }
        });
        cDIB dib;
        cDIBPal pal;
        cDIBDither dither;
        std::string error;
        EXPECT_EQ(
            mImageFile::LoadImageFile(path, dib, pal, dither, error, nullptr, false, &progress),
            24);
        done = true;
        viewer.join();
        EXPECT_EQ(mismatches, 0);
    }
}

// A banded JPEG whose data fails near its end: the first band's rows are shown before a later
// band fails, and the decode that then says why writes them again; rows the viewer was shown
// are never written again while it may read them.
TEST(DecodeProgress, RowsShownAreNotWrittenAgainAfterALaterBandFails) {
    ThreadCountScope threads(4);
    mTestImages::cTempDir dir;
    cDIB picture;
    RandomPicture(picture, 1503, 997, 5);
    const std::string path = dir / "damaged.jpg";
    WriteJpeg(path, picture);
    std::vector<char> file;
    {
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string_view bytes(file.data(), file.size());
    const std::size_t sos = bytes.find("\xFF\xDA");
    ASSERT_NE(sos, std::string_view::npos);
    const std::size_t at = sos + (file.size() - sos) * 9 / 10; // an end marker there
    file[at] = char(0xFF), file[at + 1] = char(0xD9);
    std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));

    cDecodeProgress progress;
    std::vector<std::uint32_t> seen; // the rows shown, as they were shown
    int seenRows = 0, shownReports = 0, rewritten = 0;
    progress.Observe([&](const cDecodeProgress& p) {
        const cDecodeProgress::cShown shown = p.Shown();
        if (!shown.Cells) return;
        ++shownReports;
        const int w = shown.Cells->Width(), h = shown.Cells->Height();
        seen.resize(std::size_t(w) * h);
        for (int y = shown.Top; y < shown.Bottom; ++y) {
            const std::uint32_t* row = shown.Cells->Row(h - 1 - y);
            std::uint32_t* kept = seen.data() + std::size_t(y) * w;
            if (y < seenRows && !std::equal(row, row + w, kept)) ++rewritten;
            std::copy(row, row + w, kept);
        }
        seenRows = std::max(seenRows, shown.Bottom);
    });
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    std::string error;
    EXPECT_EQ(mImageFile::LoadImageFile(path, dib, pal, dither, error, nullptr, false, &progress),
              0);
    EXPECT_GT(shownReports, 0);
    EXPECT_EQ(rewritten, 0);
}

TEST(DecodeProgress, EveryFixtureShowsOnlyRowsOfItsWholeDecode) {
    int followed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".png" && ext != ".tif" && ext != ".bmp" && ext != ".jpg" && ext != ".webp")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        cDIB whole;
        if (!DecodeWhole(entry.path().string(), whole)) continue; // a palette picture
        EXPECT_EQ(DecodeFollowed(entry.path().string(), whole).Mismatches, 0);
        ++followed;
    }
    EXPECT_GE(followed, 20);
}

TEST(DecodeProgress, OnlyReadersThatGiveRowsOfferTheirCells) {
    // Whether a viewer was offered the cells of the file's decode.
    const auto offered = [](const std::string& path) {
        cDecodeProgress progress;
        cDIB dib;
        cDIBPal pal;
        cDIBDither dither;
        std::string error;
        mImageFile::LoadImageFile(path, dib, pal, dither, error, nullptr, false, &progress);
        progress.Close();
        return progress.WaitForCells();
    };
    // libheif, libjxl and libavif give the picture whole: a viewer waits for the end rather
    // than show an empty view.
    for (const char* name : {"heic-8bit.heic", "jxl-lossy.jxl", "avif-8bit-420.avif"})
        EXPECT_FALSE(offered(kDir + name)) << name;
    for (const char* name : {"png-rgb-8bit.png", "png-rgb-interlaced.png", "tiff-rgb-lzw.tif",
                             "webp-lossy.webp", "jpeg-baseline-420.jpg", "bmp-24bit.bmp"})
        EXPECT_TRUE(offered(kDir + name)) << name;
}

TEST(DecodeProgress, TheShareDoneWeighsEachPassByItsPixels) {
    cDIB cells;
    ASSERT_TRUE(cells.Create(10, 100, 0));
    cDecodeProgress p;
    p.Begin(cells, false, 1);
    p.Publish(25);
    EXPECT_EQ(p.Permille(), 250);
    p.Publish(100);
    EXPECT_EQ(p.Permille(), 1000);
    p.Begin(cells, false, 7);
    p.Publish(100, 0); // the first pass, 1/64 of the pixels
    EXPECT_EQ(p.Permille(), 15);
    p.Publish(50, 6); // half the last, which holds half the pixels
    EXPECT_EQ(p.Permille(), 750);
    p.Publish(100, 6);
    EXPECT_EQ(p.Permille(), 1000);
    // Once the first pass is through, every row shows.
    p.Publish(1, 1);
    EXPECT_EQ(p.Shown().Bottom, 100);
    p.End();
    EXPECT_EQ(p.Shown().Cells, nullptr);
}
