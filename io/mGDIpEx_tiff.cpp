// The TIFF writer (libtiff): uncompressed RGB, 8 bits per sample, in strips of about 256 KiB.
#include "io/mGDIpEx_codecs.h"
#include "io/mTiffHandle.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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
    auto opts = mTiffHandle::Options(&message);
    mTiffHandle::TiffPtr tif(TIFFFdOpenExt(fd, "image", big ? "w8" : "w", opts.get()));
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
