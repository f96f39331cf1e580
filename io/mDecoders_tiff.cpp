// The TIFF reader (libtiff): the first page, in any layout libtiff reads.
#include "io/mDecoders.h"
#include "io/mPixelLimit.h"
#include "io/mTiffHandle.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using mTiffHandle::Options;
using mTiffHandle::TiffPtr;

// The handle libtiff passes back to each callback below. It lives on the stack of TIFFFrom for one
// decode, and pos is the read position the callbacks have to keep themselves.
struct TiffSource {
    const cByteSource* bytes;
    toff_t pos;
    std::string message;
};

// Gives fewer bytes than asked near the end and 0 from the end on: with 100 bytes and pos 90, a
// request for 32 copies 10 and the next one gets 0. A failed read gives -1 and leaves pos where it
// was.
tmsize_t ReadSource(thandle_t h, void* buf, tmsize_t n) {
    auto* src = static_cast<TiffSource*>(h);
    const std::size_t size = src->bytes->Size();
    // Tested before the subtraction below, which is unsigned and would wrap for a position beyond
    // the end.
    if (n < 0 || src->pos >= size) return 0;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), size - src->pos);
    if (!src->bytes->ReadAt(src->pos, static_cast<std::uint8_t*>(buf), k)) return -1;
    src->pos += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t SeekSource(thandle_t h, toff_t off, int whence) {
    auto* src = static_cast<TiffSource*>(h);
    const toff_t base =
        whence == SEEK_CUR ? src->pos : (whence == SEEK_END ? src->bytes->Size() : 0);
    // A sum that would wrap is refused with pos unchanged. A position past the end is accepted,
    // and ReadSource then reports no bytes there.
    if (off > static_cast<toff_t>(-1) - base) return static_cast<toff_t>(-1);
    src->pos = base + off;
    return src->pos;
}
int CloseSource(thandle_t) {
    return 0;
}
toff_t SizeOfSource(thandle_t h) {
    return static_cast<TiffSource*>(h)->bytes->Size();
}
// Bytes in memory are libtiff's to read in place; a file is read in pieces.
int MapSource(thandle_t h, void** base, toff_t* size) {
    auto* src = static_cast<TiffSource*>(h);
    // With 0 libtiff does without a mapping and goes through ReadSource and SeekSource.
    if (!src->bytes->Data()) return 0;
    *base = const_cast<std::uint8_t*>(src->bytes->Data());
    *size = src->bytes->Size();
    return 1;
}
// Nothing to release: MapSource only lent the bytes, which the source still holds.
void UnmapSource(thandle_t, void*, toff_t) {}

// Plain 8-bit RGB in strips, read strip by strip without libtiff's RGBA conversion.
bool IsPlainRGB(TIFF* tif) {
    // A tag that is missing and has no default leaves its 0 here, so a file without a photometric
    // tag fails the test below and goes to ReadViaRGBA.
    uint16_t photometric = 0, bps = 0, spp = 0, planar = 0, orientation = 0, format = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    return photometric == PHOTOMETRIC_RGB && bps == 8 && spp == 3 &&
           planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT &&
           format == SAMPLEFORMAT_UINT && !TIFFIsTiled(tif);
}

bool ReadPlainRGB(TIFF* tif, std::uint8_t* cells, int w, int h, cDecodeTarget& Target) {
    uint32_t rps = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
    // A missing tag defaults to the largest 32-bit value, meaning one strip for the whole picture,
    // so it is cut to h; a stored 0 becomes 1, without which the loop would never advance.
    rps = std::clamp<uint32_t>(rps, 1, static_cast<uint32_t>(h));
    const std::size_t rowBytes = std::size_t(w) * 3;
    std::vector<std::uint8_t> strip(rowBytes * rps);
    for (uint32_t y0 = 0; y0 < static_cast<uint32_t>(h); y0 += rps) {
        // The last strip may be shorter: 100 rows at 32 a strip give 32, 32, 32 and 4.
        const uint32_t rows = std::min<uint32_t>(rps, static_cast<uint32_t>(h) - y0);
        const tmsize_t want = static_cast<tmsize_t>(rowBytes * rows);
        // An error (-1) and a strip with too few bytes both end the read; rows published before
        // that stay in the cells.
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(), want) < want)
            return false;
        for (uint32_t r = 0; r < rows; ++r) {
            const std::uint8_t* s = strip.data() + r * rowBytes;
            // The cells hold the bottom row first: with h 100, picture row 32 goes to cell row 67.
            std::uint8_t* d = cells + std::size_t(h - 1 - (y0 + r)) * w * 4;
            for (int x = 0; x < w; ++x) {
                d[4 * x] = s[3 * x + 2];
                d[4 * x + 1] = s[3 * x + 1];
                d[4 * x + 2] = s[3 * x];
                d[4 * x + 3] = 0;
            }
        }
        Target.Publish(int(y0 + rows));
    }
    return true;
}

// libtiff's RGBA reader (alpha already composed onto black), R, G, B, A bytes turned into B, G,
// R, 0: in bands of whole strips or tiles from the top, each written bottom row first where its
// rows lie in the cells, and published.
bool ReadViaRGBA(TIFF* tif, std::uint8_t* cells, int w, int h, cDecodeTarget& Target) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message)) return false;
    TIFFRGBAImage image;
    // The 1 makes libtiff stop at the first read error instead of carrying on with gaps.
    if (!TIFFRGBAImageBegin(&image, tif, 1, message)) return false;
    image.req_orientation = ORIENTATION_BOTLEFT;
    uint32_t piece = 0;
    if (!TIFFGetFieldDefaulted(tif, TIFFIsTiled(tif) ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP,
                               &piece))
        piece = 0;
    // About a megapixel a band, in whole pieces.
    piece = std::clamp<uint32_t>(piece, 1, uint32_t(h));
    // For w 1000 a band may have 1048 rows; strips of 16 then give 65 pieces, a band of 1040.
    // Whole pieces keep a strip from being decoded for two bands. A width above 1 << 20 divides to
    // 0, hence the minimum of one piece.
    const uint32_t pieces = std::max<uint32_t>(1, uint32_t((1 << 20) / w) / piece);
    const int band = int(std::min<std::uint64_t>(std::uint64_t(piece) * pieces, uint32_t(h)));
    bool ok = true;
    for (int y0 = 0; y0 < h && ok; y0 += band) {
        const int rows = std::min(band, h - y0);
        // With h 2500 and bands of 1040, the first band starts at cell row 1460 and the last, of
        // 420 rows, at row 0.
        auto* raster = reinterpret_cast<uint32_t*>(cells + std::size_t(h - y0 - rows) * w * 4);
        image.row_offset = y0;
        image.col_offset = 0;
        ok = TIFFRGBAImageGet(&image, raster, uint32_t(w), uint32_t(rows)) != 0;
        const std::size_t n = std::size_t(w) * rows;
        for (std::size_t i = 0; i < n && ok; ++i) {
            const uint32_t v = raster[i];
            // Converted in place, red coming in the low byte: 0xFF112233 becomes 0x00332211.
            raster[i] = TIFFGetB(v) | (TIFFGetG(v) << 8) | (TIFFGetR(v) << 16);
        }
        if (ok) Target.Publish(y0 + rows);
    }
    TIFFRGBAImageEnd(&image);
    return ok;
}

} // namespace

bool mDecoders::TIFF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    return TIFFFrom(cByteSource(data, size), Target, Error);
}

bool mDecoders::TIFFFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    // Declared before tif so that it is destroyed after it: closing the handle still calls back
    // with this address.
    TiffSource src{&Bytes, 0, {}};
    auto opts = Options(&src.message);
    TiffPtr tif(TIFFClientOpenExt("memory", "r", &src, ReadSource, WriteNothing, SeekSource,
                                  CloseSource, SizeOfSource, MapSource, UnmapSource, opts.get()));
    if (!tif) {
        Error = "damaged TIFF file (" + src.message + ")";
        return false;
    }
    uint32_t w = 0, h = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    if (!w || !h) {
        Error = "damaged TIFF file";
        return false;
    }
    // A strip (or tile) at a time beside the cells.
    const tmsize_t piece =
        TIFFIsTiled(tif.get()) ? TIFFTileSize(tif.get()) : TIFFStripSize(tif.get());
    // Asked before the cells are allocated. A negative piece size counts as 0, as the cast would
    // otherwise make it enormous.
    if (!Target.Admits(w, h, std::uint64_t(std::max<tmsize_t>(piece, 0)), Error)) return false;
    // The picture as stored: its orientation is the opener's to apply, as for every format.
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    // One extra sample of whatever kind is enough; the kinds are fetched only because the tag
    // returns them with the count.
    if (TIFFGetField(tif.get(), TIFFTAG_EXTRASAMPLES, &extra, &kinds) && extra > 0)
        Target.NoteTransparency();
    std::uint8_t* cells = Target.TrueColour(static_cast<int>(w), static_cast<int>(h));
    if (!cells) {
        Error = "out of memory";
        return false;
    }
    Target.ShowsRows();
    try {
        const int W = static_cast<int>(w), H = static_cast<int>(h);
        if (IsPlainRGB(tif.get()) ? ReadPlainRGB(tif.get(), cells, W, H, Target)
                                  : ReadViaRGBA(tif.get(), cells, W, H, Target))
            return true;
    } catch (const std::bad_alloc&) {
        // Reached when the strip buffer of ReadPlainRGB can't be allocated; it replaces whatever
        // libtiff had reported.
        src.message = "out of memory";
    }
    Error =
        "damaged or unsupported TIFF file" + (src.message.empty() ? "" : " (" + src.message + ")");
    return false;
}
