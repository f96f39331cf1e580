// TIFF through libtiff: the first page in any layout libtiff reads; written uncompressed RGB.
#include "image/mParallel.h"
#include "io/mGDIpEx_codecs.h"
#include "io/mPixelLimit.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct TiffSource {
    const std::uint8_t* data;
    std::size_t size;
    toff_t pos;
    std::string message;
};

tmsize_t ReadSource(thandle_t h, void* buf, tmsize_t n) {
    auto* src = static_cast<TiffSource*>(h);
    if (n < 0 || src->pos >= src->size) return 0;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), src->size - src->pos);
    std::memcpy(buf, src->data + src->pos, k);
    src->pos += k;
    return static_cast<tmsize_t>(k);
}
tmsize_t WriteNothing(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t SeekSource(thandle_t h, toff_t off, int whence) {
    auto* src = static_cast<TiffSource*>(h);
    const toff_t base = whence == SEEK_CUR ? src->pos : (whence == SEEK_END ? src->size : 0);
    if (off > static_cast<toff_t>(-1) - base) return static_cast<toff_t>(-1);
    src->pos = base + off;
    return src->pos;
}
int CloseSource(thandle_t) {
    return 0;
}
toff_t SizeOfSource(thandle_t h) {
    return static_cast<TiffSource*>(h)->size;
}
int MapSource(thandle_t h, void** base, toff_t* size) {
    auto* src = static_cast<TiffSource*>(h);
    *base = const_cast<std::uint8_t*>(src->data);
    *size = src->size;
    return 1;
}
void UnmapSource(thandle_t, void*, toff_t) {}

// libtiff's messages go to the handle's own record, never to stderr.
int OnTiffError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    if (auto* message = static_cast<std::string*>(user); message && message->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        *message = text;
    }
    return 1;
}
int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

std::unique_ptr<TIFFOpenOptions, OptionsFree> Options(std::string* message) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnTiffError, message);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnTiffWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), mPixelLimit::MaxPixels() * 8);
    return opts;
}

// Plain 8-bit RGB in strips, read strip by strip without libtiff's RGBA conversion.
bool IsPlainRGB(TIFF* tif) {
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

bool ReadPlainRGB(TIFF* tif, cPicture& pic) {
    const int w = pic.Width, h = pic.Height;
    uint32_t rps = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
    rps = std::clamp<uint32_t>(rps, 1, static_cast<uint32_t>(h));
    const std::size_t rowBytes = std::size_t(w) * 3;
    std::vector<std::uint8_t> strip(rowBytes * rps);
    for (uint32_t y0 = 0; y0 < static_cast<uint32_t>(h); y0 += rps) {
        const uint32_t rows = std::min<uint32_t>(rps, static_cast<uint32_t>(h) - y0);
        const tmsize_t want = static_cast<tmsize_t>(rowBytes * rows);
        if (TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, 0), strip.data(), want) < want)
            return false;
        for (uint32_t r = 0; r < rows; ++r) {
            const std::uint8_t* s = strip.data() + r * rowBytes;
            std::uint8_t* d = pic.Bits.data() + std::size_t(h - 1 - (y0 + r)) * w * 4;
            for (int x = 0; x < w; ++x) {
                d[4 * x] = s[3 * x + 2];
                d[4 * x + 1] = s[3 * x + 1];
                d[4 * x + 2] = s[3 * x];
                d[4 * x + 3] = 0;
            }
        }
    }
    return true;
}

// libtiff's RGBA reader (alpha already composed onto black), bottom row first, then
// R, G, B, A bytes turned into B, G, R, 0.
bool ReadViaRGBA(TIFF* tif, cPicture& pic) {
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif, message)) return false;
    auto* raster = reinterpret_cast<uint32_t*>(pic.Bits.data());
    if (!TIFFReadRGBAImageOriented(tif, static_cast<uint32_t>(pic.Width),
                                   static_cast<uint32_t>(pic.Height), raster, ORIENTATION_BOTLEFT,
                                   1))
        return false;
    const std::size_t n = std::size_t(pic.Width) * pic.Height;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t v = raster[i];
        raster[i] = TIFFGetB(v) | (TIFFGetG(v) << 8) | (TIFFGetR(v) << 16);
    }
    return true;
}

} // namespace

bool mGDIpEx::DecodeTIFF(const std::uint8_t* data, std::size_t size, cPicture& Picture,
                         std::string& Error) {
    Picture = cPicture();
    TiffSource src{data, size, 0, {}};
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
    if (!mPixelLimit::Allows(w, h)) {
        Error = w && h ? "picture too large" : "damaged TIFF file";
        return false;
    }
    cPicture pic;
    try {
        pic.Bits.resize(std::size_t(w) * 4 * h);
        pic.Width = static_cast<int>(w);
        pic.Height = static_cast<int>(h);
        pic.Bpp = 32;
        const bool ok =
            IsPlainRGB(tif.get()) ? ReadPlainRGB(tif.get(), pic) : ReadViaRGBA(tif.get(), pic);
        if (!ok) {
            Error = "damaged or unsupported TIFF file" +
                    (src.message.empty() ? "" : " (" + src.message + ")");
            return false;
        }
    } catch (const std::bad_alloc&) {
        Error = "out of memory";
        return false;
    }
    Picture = std::move(pic);
    return true;
}

bool mGDIpEx::EncodeTIFF(const cDIB& DIB, cAtomicFile& File, std::string& Error) {
    const int w = DIB.Width(), h = DIB.Height();
    const std::size_t rowBytes = std::size_t(w) * 3;
    const bool big = rowBytes * std::size_t(h) > (std::size_t{4000} << 20);
    if (!File.Flush()) {
        Error = "write failed";
        return false;
    }
    const int fd = dup(File.Fd());
    if (fd < 0) {
        Error = "cannot write TIFF";
        return false;
    }
    std::string message;
    auto opts = Options(&message);
    TiffPtr tif(TIFFFdOpenExt(fd, "image", big ? "w8" : "w", opts.get()));
    if (!tif) {
        close(fd);
        Error = "cannot write TIFF (" + message + ")";
        return false;
    }
    const uint32_t rps =
        static_cast<uint32_t>(std::clamp<std::size_t>((256 << 10) / rowBytes, 1, h));
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, rps);
    std::vector<std::uint8_t> strip(rowBytes * rps);
    bool ok = true;
    for (uint32_t y0 = 0; ok && y0 < static_cast<uint32_t>(h); y0 += rps) {
        const uint32_t rows = std::min<uint32_t>(rps, static_cast<uint32_t>(h) - y0);
        for (uint32_t r = 0; r < rows; ++r)
            RowToRGB(DIB, h - 1 - static_cast<int>(y0 + r), strip.data() + r * rowBytes);
        ok = TIFFWriteEncodedStrip(tif.get(), TIFFComputeStrip(tif.get(), y0, 0), strip.data(),
                                   static_cast<tmsize_t>(rows * rowBytes)) >= 0;
    }
    ok = ok && TIFFFlush(tif.get()) == 1;
    tif.reset();
    if (!ok) {
        File.SetFailed("cannot write TIFF" + (message.empty() ? "" : " (" + message + ")"));
        Error = "cannot write TIFF";
    }
    return ok;
}
