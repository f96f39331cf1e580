// The TIFF writer (libtiff), lossless: deflate in strips of about 256 KiB, true colour as
// 8-bit RGB with the horizontal predictor, a palette document as a palette TIFF of its depth.
//
// The strips are independent, so all cores compress them together (libdeflate) and libtiff
// writes them in order as they finish, already encoded.
#include "image/mParallel.h"
#include "io/mGDIpEx_codecs.h"
#include "io/mTiffHandle.h"

#include <libdeflate.h>
#include <tiffio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// As for PNG: a quick level, most of the gain of compressing at all.
constexpr int kLevel = 2;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

struct cStrip {
    std::vector<std::uint8_t> raw, packed;
    std::size_t size = 0;
    bool ok = false;
};

// Rows of the picture as the file stores them, top first.
class cRows {
  public:
    cRows(const cDIB& dib, const cDIBDither* ids, int bpp) : m_dib(dib), m_ids(ids), m_bpp(bpp) {}
    std::size_t Bytes() const {
        return m_ids ? (std::size_t(m_dib.Width()) * m_bpp + 7) / 8
                     : std::size_t(m_dib.Width()) * 3;
    }
    // File row y into out; true colour differenced for predictor 2 (each byte less the one
    // three before it, modulo 256).
    void Row(int y, std::uint8_t* out) const {
        const int memRow = m_dib.Height() - 1 - y;
        if (m_ids) {
            const std::uint8_t* src =
                m_ids->PalIDPtr() + std::size_t(memRow) * std::size_t(m_ids->PalIDStride());
            std::copy(src, src + Bytes(), out);
            return;
        }
        mGDIpEx::RowToRGB(m_dib, memRow, out);
        for (std::size_t i = Bytes() - 1; i >= 3; --i) out[i] = std::uint8_t(out[i] - out[i - 3]);
    }

  private:
    const cDIB& m_dib;
    const cDIBDither* m_ids;
    int m_bpp;
};

void SetResolution(TIFF* tif, const mMetadata::cMetadata* meta) {
    if (!meta || !meta->HasResolution()) return;
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(meta->XResolution));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(meta->YResolution));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT,
                 meta->Unit == mMetadata::ResolutionUnit::Centimetre ? RESUNIT_CENTIMETER
                                                                     : RESUNIT_INCH);
}

void SetPalette(TIFF* tif, const cDIBPal& pal, int bpp) {
    const int n = 1 << bpp;
    std::vector<uint16_t> r(std::size_t(n), 0), g(std::size_t(n), 0), b(std::size_t(n), 0);
    for (int i = 0; i < n && i < pal.Count(); ++i) {
        r[std::size_t(i)] = uint16_t(pal.rgbR(i) * 257);
        g[std::size_t(i)] = uint16_t(pal.rgbG(i) * 257);
        b[std::size_t(i)] = uint16_t(pal.rgbB(i) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
}

// libtiff writes through the temporary file, so a failed write records the system's reason
// there. Writes go through its buffer; a seek or a read writes the buffer out first.
cAtomicFile& FileOf(thandle_t h) {
    return *static_cast<cAtomicFile*>(h);
}

tmsize_t WriteProc(thandle_t h, void* data, tmsize_t n) {
    return n >= 0 && FileOf(h).Write(data, std::size_t(n)) ? n : -1;
}

tmsize_t ReadProc(thandle_t h, void* data, tmsize_t n) {
    return FileOf(h).Flush() ? read(FileOf(h).Fd(), data, std::size_t(n)) : -1;
}

toff_t SeekProc(thandle_t h, toff_t offset, int whence) {
    if (!FileOf(h).Flush()) return toff_t(-1);
    const off_t at = lseek(FileOf(h).Fd(), off_t(offset), whence);
    if (at < 0) FileOf(h).SetFailed(std::string("seek failed: ") + std::strerror(errno));
    return toff_t(at);
}

toff_t SizeProc(thandle_t h) {
    struct stat st;
    return FileOf(h).Flush() && fstat(FileOf(h).Fd(), &st) == 0 ? toff_t(st.st_size) : 0;
}

int CloseProc(thandle_t) {
    return 0;
}
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

} // namespace

bool mGDIpEx::EncodeTIFF(const cDIB& DIB, const cDIBPal* Pal, const cDIBDither* Dither, int bpp,
                         const mMetadata::cMetadata* Meta, cAtomicFile& File, std::string& Error) {
    const bool palette = Pal && Dither;
    const int w = DIB.Width(), h = DIB.Height();
    const cRows rows(DIB, palette ? Dither : nullptr, bpp);
    const std::size_t rowBytes = rows.Bytes();
    const bool big = rowBytes * std::size_t(h) > (std::size_t{3000} << 20);
    std::string message;
    auto opts = mTiffHandle::Options(&message);
    mTiffHandle::TiffPtr tif(TIFFClientOpenExt("image", big ? "w8m" : "wm", &File, ReadProc,
                                               WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                               UnmapProc, opts.get()));
    if (!tif) {
        Error = "cannot write TIFF (" + message + ")";
        return false;
    }
    const uint32_t rps =
        static_cast<uint32_t>(std::clamp<std::size_t>((256 << 10) / rowBytes, 1, h));
    TIFF* t = tif.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, palette ? bpp : 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, palette ? 1 : 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    if (palette) SetPalette(t, *Pal, bpp);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_PREDICTOR, palette ? PREDICTOR_NONE : PREDICTOR_HORIZONTAL);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
    SetResolution(t, Meta);

    const int strips = static_cast<int>((uint32_t(h) + rps - 1) / rps);
    std::vector<cStrip> parts(static_cast<std::size_t>(strips));
    bool ok = true;
    mParallel::ForRows(
        strips,
        [&](int s0, int s1) {
            std::unique_ptr<libdeflate_compressor, CompressorFree> deflater(
                libdeflate_alloc_compressor(kLevel));
            for (int s = s0; s < s1; ++s) {
                cStrip& strip = parts[std::size_t(s)];
                const int y0 = s * int(rps), n = std::min(int(rps), h - y0);
                strip.raw.resize(rowBytes * std::size_t(n));
                for (int r = 0; r < n; ++r) rows.Row(y0 + r, strip.raw.data() + r * rowBytes);
                if (!deflater) continue;
                strip.packed.resize(
                    libdeflate_zlib_compress_bound(deflater.get(), strip.raw.size()));
                strip.size =
                    libdeflate_zlib_compress(deflater.get(), strip.raw.data(), strip.raw.size(),
                                             strip.packed.data(), strip.packed.size());
                strip.ok = strip.size > 0;
                std::vector<std::uint8_t>().swap(strip.raw);
            }
        },
        [&](int s) {
            // Written in order as the strips finish.
            cStrip& strip = parts[std::size_t(s)];
            ok = ok && strip.ok &&
                 TIFFWriteRawStrip(t, uint32_t(s), strip.packed.data(), tmsize_t(strip.size)) >= 0;
            std::vector<std::uint8_t>().swap(strip.packed);
        });
    ok = ok && TIFFFlush(t) == 1;
    tif.reset();
    if (!ok) {
        File.SetFailed("cannot write TIFF" + (message.empty() ? "" : " (" + message + ")"));
        Error = "cannot write TIFF";
    }
    return ok;
}
