/*
 * Finds or makes a picture's thumbnail, with PNG files on disk as the only store. Get leads the
 * way: it takes the file's time, derives the URI and from that the cache name, and asks ReadFresh;
 * on a miss Make decodes, shrinks and turns the picture, and Write stores it. The URI and
 * modification time that Write puts in text chunks are what ReadFresh compares, so the two must
 * agree on keys and number format. Finished pictures are swapped into the caller's cDIB as the
 * last step, so a failure leaves it as it was.
 */
#include "io/mThumbnailCache.h"

#include "image/cAtomicFile.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/cInputFile.h"
#include "io/mFileBytes.h"
#include "io/mGDIpEx.h"
#include "io/mImageFile.h"
#include "io/mMetadata.h"
#include "io/mText.h"
#include "io/mUserFolders.h"

#include <exiv2/exiv2.hpp>
#include <nettle/md5.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace mThumbnailCache {
namespace {

const char kSignature[] = "\x89PNG\r\n\x1a\n";

std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

// A tEXt chunk: keyword, a zero, the text; its CRC over type and data.
void PutText(std::vector<std::uint8_t>& out, const std::string& Key, const std::string& Text) {
    std::vector<std::uint8_t> chunk = {'t', 'E', 'X', 't'};
    chunk.insert(chunk.end(), Key.begin(), Key.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), Text.begin(), Text.end());
    PutBig32(out, std::uint32_t(chunk.size() - 4));
    out.insert(out.end(), chunk.begin(), chunk.end());
    PutBig32(out, std::uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
}

// Every missing folder of Path made, 0700.
bool MakeFolders(const std::string& Path) {
    // Starting at 1 skips the leading slash, so "/a/b" makes "/a", then "/a/b". A folder that
    // already exists is no failure; after any other error errno is left for Write to report.
    for (std::size_t at = 1; at <= Path.size(); ++at) {
        if (at < Path.size() && Path[at] != '/') continue;
        if (mkdir(Path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The side lengths that fit W x H into Max x Max, never enlarging, never 0.
void Fit(int W, int H, int Max, int& w, int& h) {
    w = W, h = H;
    if (W <= Max && H <= Max) return;
    if (W >= H) {
        w = Max;
        h = std::max(1, int((std::int64_t(H) * Max + W / 2) / W));
    } else {
        h = Max;
        w = std::max(1, int((std::int64_t(W) * Max + H / 2) / H));
    }
}

struct cTjFree {
    void operator()(void* h) const { tjDestroy(h); }
};

// A JPEG at the smallest DCT scale whose longer side still reaches Max.
bool DecodeJpegReduced(const std::vector<std::uint8_t>& Bytes, int Max, cDIB& DIB,
                       std::string& Error) {
    std::unique_ptr<void, cTjFree> h(tjInitDecompress());
    int w = 0, ht = 0, sub = 0, space = 0;
    if (!h ||
        tjDecompressHeader3(h.get(), Bytes.data(), static_cast<unsigned long>(Bytes.size()), &w,
                            &ht, &sub, &space) != 0 ||
        w <= 0 || ht <= 0) {
        Error = h ? tjGetErrorStr2(h.get()) : "cannot start the JPEG library";
        return false;
    }
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    // Starting from 1/1 rules out the library's enlarging factors and leaves a picture smaller
    // than Max at full size. The fractions are compared by cross-multiplying. For 1000 x 800 and
    // Max 256, 3/8 gives 375 and is taken, while 1/4 gives 250 and is too small.
    tjscalingfactor best{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num * best.denom >= best.num * f.denom) continue; // not smaller
        if (std::max(TJSCALED(w, f), TJSCALED(ht, f)) >= Max) best = f;
    }
    const int sw = TJSCALED(w, best), sh = TJSCALED(ht, best);
    // Even at 1/8 a header may claim more than a thumbnail is worth making (65500 a side).
    constexpr std::int64_t kMostPixels = std::int64_t{1} << 25;
    if (std::int64_t(sw) * sh > kMostPixels) {
        Error = "too large to make a thumbnail of";
        return false;
    }
    if (!DIB.Create(sw, sh, 0)) {
        Error = "not enough memory";
        return false;
    }
    // The rows are written bottom-up, four bytes a pixel, to match the cDIB's layout. Only a fatal
    // error counts as failure: after a mere warning, such as for a file cut short, what was
    // decoded is kept.
    if (tjDecompress2(h.get(), Bytes.data(), static_cast<unsigned long>(Bytes.size()), DIB.lpBits(),
                      sw, sw * 4, sh, TJPF_BGRX,
                      TJFLAG_BOTTOMUP | TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) != 0 &&
        tjGetErrorCode(h.get()) == TJERR_FATAL) {
        Error = tjGetErrorStr2(h.get());
        DIB.Destroy();
        return false;
    }
    return true;
}

// The thumbnail a camera put in the file's EXIF, when it is a JPEG showing the whole picture
// (the same shape, within a pixel: not letterboxed) with a side of at least Max.
bool DecodeEmbedded(const std::vector<std::uint8_t>& Bytes, int Max, cDIB& DIB) {
    std::unique_ptr<void, cTjFree> h(tjInitDecompress());
    int w = 0, ht = 0, sub = 0, space = 0;
    if (!h ||
        tjDecompressHeader3(h.get(), Bytes.data(), static_cast<unsigned long>(Bytes.size()), &w,
                            &ht, &sub, &space) != 0 ||
        w <= 0 || ht <= 0)
        return false;
    mMetadata::Quieten();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(Bytes.data(), long(Bytes.size()));
        if (!image.get()) return false;
        image->readMetadata();
        Exiv2::ExifThumbC embedded(image->exifData());
        if (std::string(embedded.mimeType()) != "image/jpeg") return false;
        const Exiv2::DataBuf jpeg = embedded.copy();
        std::vector<std::uint8_t> thumb(jpeg.pData_, jpeg.pData_ + jpeg.size_);
        int tw = 0, th = 0;
        // The shape test cross-multiplies the sides and allows one pixel of rounding on the
        // thumbnail's shorter side. Against 6000 x 4000, a 160 x 107 thumbnail differs by 2,000,
        // within the 6,000 allowed; a 160 x 120 one differs by 80,000 and is refused. At Max 256
        // both are already too small.
        if (thumb.empty() ||
            tjDecompressHeader3(h.get(), thumb.data(), static_cast<unsigned long>(thumb.size()),
                                &tw, &th, &sub, &space) != 0 ||
            std::max(tw, th) < Max ||
            std::abs(std::int64_t(tw) * ht - std::int64_t(th) * w) > std::max(w, ht))
            return false;
        std::string ignored;
        return DecodeJpegReduced(thumb, Max, DIB, ignored);
    } catch (const std::exception&) {
        return false;
    }
}

bool ReadBytes(const std::string& Path, std::vector<std::uint8_t>& Bytes, std::string& Error) {
    cInputFile file;
    if (!file.Open(Path, Error)) return false;
    Bytes.resize(file.Size());
    if (!file.ReadAt(0, Bytes.data(), Bytes.size())) {
        Error = Path + ": cannot be read";
        return false;
    }
    return true;
}

} // namespace

std::string CacheFolder() {
    return mUserFolders::UserFolder("XDG_CACHE_HOME", "/.cache") + "/thumbnails";
}

// CachePath hashes this text, so a single byte escaped differently would lead to another file name
// and miss the thumbnails other programs share.
std::string FileUri(const std::string& AbsolutePath) {
    // What GLib leaves as it is in a path; everything else is %XX.
    return "file://" + mText::PercentEncoded(AbsolutePath, "!$&'()*+,-./:=@_~");
}

// The 16 digest bytes become 32 lower-case hex digits; the case matters, since it is part of the
// file name.
std::string CachePath(const std::string& Uri, Size S) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, Uri.size(), reinterpret_cast<const std::uint8_t*>(Uri.data()));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string name;
    for (const std::uint8_t b : digest) {
        name += kHex[b >> 4];
        name += kHex[b & 15];
    }
    return CacheFolder() + (S == Size::Large ? "/large/" : "/normal/") + name + ".png";
}

bool Make(const std::string& Path, Size S, cDIB& Thumb, std::string& Error) {
    // The values of Size are the side lengths themselves, so the cast gives the box in pixels.
    const int max = int(S);
    std::vector<std::uint8_t> bytes;
    if (!ReadBytes(Path, bytes, Error)) return false;
    mMetadata::cMetadata meta;
    cDIB dib;
    if (mFileBytes::Sniff(bytes.data(), bytes.size()) == mFileBytes::Kind::JPEG) {
        // DecodeJpegReduced runs only when the embedded thumbnail won't do, and its reason is the
        // one the caller sees. Neither applies the orientation, so the metadata is read separately
        // for the turn below.
        if (!DecodeEmbedded(bytes, max, dib) && !DecodeJpegReduced(bytes, max, dib, Error))
            return false;
        mMetadata::Read(bytes.data(), bytes.size(), meta);
    } else {
        cDIBPal pal;
        cDIBDither dither;
        mImageFile::cLoadInfo info;
        if (mImageFile::LoadImageData(bytes.data(), bytes.size(), Path, dib, pal, dither, Error,
                                      &info) == 0)
            return false;
        meta = std::move(info.Metadata);
    }
    int w = 0, h = 0;
    Fit(dib.Width(), dib.Height(), max, w, h);
    if ((w != dib.Width() || h != dib.Height()) && !mGDIpEx::ResizeDIB(dib, w, h, true)) {
        Error = "not enough memory";
        return false;
    }
    bool r90 = false, flipH = false, flipV = false;
    // Turning comes after the shrinking, so only the small picture's pixels are moved. The box is
    // square, so swapping the sides keeps the picture within it.
    if (mMetadata::UprightTurn(meta.Orientation, r90, flipH, flipV)) {
        dib.Orientation(r90, flipH, flipV);
        // A turned side can end up past the box only by rounding; fitted again, it can't.
        Fit(dib.Width(), dib.Height(), max, w, h);
        if ((w != dib.Width() || h != dib.Height()) && !mGDIpEx::ResizeDIB(dib, w, h, true)) {
            Error = "not enough memory";
            return false;
        }
    }
    Thumb.Swap(dib);
    return true;
}

bool ReadFresh(const std::string& CacheFile, const std::string& Uri, std::int64_t MTime,
               cDIB& Thumb) {
    std::vector<std::uint8_t> png;
    std::string error;
    if (!ReadBytes(CacheFile, png, error) || png.size() < 8 ||
        std::memcmp(png.data(), kSignature, 8) != 0)
        return false;
    // The text chunks first: a stale thumbnail is not decoded at all.
    std::string uri, mtime;
    // Each chunk takes 12 bytes beside its data: length, type and CRC. The loop condition ensures
    // these are there, so the subtraction in the next test can't wrap, and that test keeps the
    // data inside the buffer.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = Big32(png.data() + at);
        if (n > png.size() - at - 12) return false;
        const char* type = reinterpret_cast<const char*>(png.data() + at + 4);
        if (std::memcmp(type, "tEXt", 4) == 0) {
            const char* data = type + 4;
            // A key as long as the whole chunk means there is no zero separator, so there is no
            // text to take.
            const std::string key(data, strnlen(data, n));
            if (key.size() < n) {
                const std::string text(data + key.size() + 1, n - key.size() - 1);
                if (key == "Thumb::URI") uri = text;
                if (key == "Thumb::MTime") mtime = text;
            }
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + std::size_t(n);
    }
    // The time is compared as decimal text and must be equal, so a file replaced by an older one
    // is stale too. A PNG without these chunks leaves the strings empty and fails here.
    if (uri != Uri || mtime != std::to_string(MTime)) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_BGRA;
    cDIB dib;
    // The sides are checked before the cells are allocated. An early return must free the libpng
    // image itself; png_image_finish_read does so on its own.
    if (image.width > 4096 || image.height > 4096 ||
        !dib.Create(int(image.width), int(image.height), 0)) {
        png_image_free(&image);
        return false;
    }
    // Bottom-up, as the image holds its rows.
    if (!png_image_finish_read(&image, nullptr, dib.lpBits(), -png_int_32(image.width * 4),
                               nullptr))
        return false;
    Thumb.Swap(dib);
    return true;
}

bool Write(const std::string& CacheFile, const cDIB& Thumb, const std::string& Uri,
           std::int64_t MTime, std::uint64_t FileSize, std::string& Error) {
    const int w = Thumb.Width(), h = Thumb.Height();
    std::vector<std::uint8_t> rgb(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y) { // top-down, three bytes a pixel
        // Row 0 is the bottom row, so the PNG's top row comes from h - 1. The fourth byte of each
        // cell is dropped.
        const std::uint8_t* cell = reinterpret_cast<const std::uint8_t*>(Thumb.Row(h - 1 - y));
        std::uint8_t* out = rgb.data() + std::size_t(y) * std::size_t(w) * 3;
        for (int x = 0; x < w; ++x, cell += 4, out += 3) {
            out[0] = cell[0];
            out[1] = cell[1];
            out[2] = cell[2];
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size; the second one writes and sets size to the
    // bytes used, which is why the copy below ends there.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        Error = image.message;
        return false;
    }
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        Error = image.message;
        return false;
    }
    // The text chunks right after the header chunk (8 + 25 bytes).
    std::vector<std::uint8_t> out(encoded.begin(), encoded.begin() + 33);
    PutText(out, "Thumb::URI", Uri);
    PutText(out, "Thumb::MTime", std::to_string(MTime));
    PutText(out, "Thumb::Size", std::to_string(FileSize));
    PutText(out, "Software", "Pixmoor");
    out.insert(out.end(), encoded.begin() + 33, encoded.begin() + std::ptrdiff_t(size));

    const std::size_t slash = CacheFile.find_last_of('/');
    if (slash == std::string::npos || !MakeFolders(CacheFile.substr(0, slash))) {
        Error = CacheFile + ": " + std::strerror(errno);
        return false;
    }
    cAtomicFile file;
    if (!file.Open(CacheFile, Error)) return false;
    // The mode is set before Commit, so the thumbnail doesn't first appear under its final name
    // with wider rights.
    file.SetMode(0600);
    return file.Write(out.data(), out.size()) && file.Commit(Error);
}

bool Get(const std::string& Path, Size S, cDIB& Thumb, std::string& Error, bool* FromCache) {
    if (FromCache) *FromCache = false;
    struct stat st {};
    if (stat(Path.c_str(), &st) != 0) {
        Error = Path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Error = Path + " is not a file";
        return false;
    }
    // The time was taken before the picture is read. If the file's time moves on while Make runs,
    // the thumbnail is stored under the old one and the next call makes it again.
    const std::string uri = FileUri(Path), cached = CachePath(uri, S);
    if (ReadFresh(cached, uri, st.st_mtime, Thumb)) {
        if (FromCache) *FromCache = true;
        return true;
    }
    if (!Make(Path, S, Thumb, Error)) return false;
    std::string ignored; // a cache that can't be written leaves the thumbnail as good
    Write(cached, Thumb, uri, st.st_mtime, std::uint64_t(st.st_size), ignored);
    return true;
}

} // namespace mThumbnailCache
