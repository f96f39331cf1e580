#include "io/mMetadata.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <functional>
#include <mutex>

namespace mMetadata {
namespace {

// The XMP toolkit under the library is not thread-safe: it takes this lock around its work,
// as batches read and write several files at once.
void LockXmp(void* data, bool lock) {
    auto* m = static_cast<std::recursive_mutex*>(data);
    if (lock)
        m->lock();
    else
        m->unlock();
}

// Tags that describe how a file stores its pixels: true of the file read, not of the one
// written, whose writer sets its own.
const char* const kStructureTags[] = {
    "Exif.Image.NewSubfileType",
    "Exif.Image.SubfileType",
    "Exif.Image.ImageWidth",
    "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample",
    "Exif.Image.Compression",
    "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder",
    "Exif.Image.StripOffsets",
    "Exif.Image.SamplesPerPixel",
    "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts",
    "Exif.Image.PlanarConfiguration",
    "Exif.Image.Predictor",
    "Exif.Image.ColorMap",
    "Exif.Image.TileWidth",
    "Exif.Image.TileLength",
    "Exif.Image.TileOffsets",
    "Exif.Image.TileByteCounts",
    "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",
    "Exif.Image.JPEGTables",
    "Exif.Image.YCbCrSubSampling",
    "Exif.Image.YCbCrPositioning",
    "Exif.Image.InterColorProfile",
    "Exif.Image.XMLPacket",
    "Exif.Image.SubIFDs",
};

void Erase(Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it != exif.end()) exif.erase(it);
}

std::uint32_t BE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The PNG pHYs chunk: pixels per metre when its unit is 1.
void ReadPngResolution(const std::uint8_t* d, std::size_t n, cMetadata& Meta) {
    for (std::size_t pos = 8; pos + 12 <= n;) {
        const std::uint32_t len = BE32(d + pos);
        if (len > n - pos - 12) return;
        const std::uint8_t* type = d + pos + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) return;
        if (std::memcmp(type, "pHYs", 4) == 0 && len == 9) {
            const std::uint8_t* b = type + 4;
            if (b[8] == 1 && BE32(b) && BE32(b + 4)) {
                Meta.XResolution = BE32(b) / 100.0;
                Meta.YResolution = BE32(b + 4) / 100.0;
                Meta.Unit = ResolutionUnit::Centimetre;
            }
            return;
        }
        pos += 12 + len;
    }
}

// The JFIF header's density, when it has a unit.
void ReadJfifResolution(const std::uint8_t* d, std::size_t n, cMetadata& Meta) {
    if (n < 20 || d[2] != 0xFF || d[3] != 0xE0 || std::memcmp(d + 6, "JFIF\0", 5) != 0) return;
    const int unit = d[13], x = d[14] << 8 | d[15], y = d[16] << 8 | d[17];
    if ((unit == 1 || unit == 2) && x > 0 && y > 0) {
        Meta.XResolution = x;
        Meta.YResolution = y;
        Meta.Unit = unit == 1 ? ResolutionUnit::Inch : ResolutionUnit::Centimetre;
    }
}

double Rational(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0) return 0;
    const Exiv2::Rational r = it->toRational(0);
    return r.second > 0 && r.first > 0 ? double(r.first) / r.second : 0;
}

Exiv2::URational ToRational(double v) {
    return {static_cast<std::uint32_t>(v * 10000 + 0.5), 10000};
}

void SetXmpIfPresent(Exiv2::XmpData& xmp, const char* key, long value) {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it != xmp.end()) it->setValue(std::to_string(value));
}

// What an EXIF block gives: the orientation, the resolution when none was found before, an
// ICC profile when none was found before, and the block itself less the tags that describe
// how the file read stored its pixels (and the thumbnail).
void TakeExif(Exiv2::ExifData& exif, cMetadata& Meta) {
    if (const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        it != exif.end() && it->count() > 0) {
        const long o = it->toLong(0);
        if (o >= 1 && o <= 8) Meta.Orientation = int(o);
    }
    // EXIF's resolution speaks for the picture when the header gave none.
    if (!Meta.HasResolution()) {
        const double x = Rational(exif, "Exif.Image.XResolution");
        const double y = Rational(exif, "Exif.Image.YResolution");
        long unit = 2; // EXIF's default: inches
        if (const auto u = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
            u != exif.end() && u->count() > 0)
            unit = u->toLong(0);
        if (x > 0 && y > 0 && (unit == 2 || unit == 3)) {
            Meta.XResolution = x;
            Meta.YResolution = y;
            Meta.Unit = unit == 2 ? ResolutionUnit::Inch : ResolutionUnit::Centimetre;
        }
    }
    if (const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.InterColorProfile"));
        Meta.Icc.empty() && it != exif.end() && it->size() > 0) {
        Meta.Icc.resize(std::size_t(it->size()));
        it->copy(Meta.Icc.data(), Exiv2::invalidByteOrder);
    }
    for (const char* key : kStructureTags) Erase(exif, key);
    Exiv2::ExifThumb(exif).erase();
    if (!exif.empty()) {
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        Meta.Exif.assign(blob.begin(), blob.end());
    }
}

// Meta's EXIF merged over `exif` (what a writer put there, which describes the new file's
// pixels), with Meta's orientation (1 once the pixels were stood upright), the pixel sizes
// true and the resolution Meta's.
void MakeExifUpright(Exiv2::ExifData& exif, const cMetadata& Meta, int Width, int Height) {
    if (!Meta.Exif.empty()) {
        Exiv2::ExifData opened;
        Exiv2::ExifParser::decode(opened, Meta.Exif.data(), std::uint32_t(Meta.Exif.size()));
        for (const Exiv2::Exifdatum& d : opened) exif[d.key()].setValue(&d.value());
    }
    // The pixels written are upright unless they were kept as stored.
    const int orientation = Meta.Orientation >= 1 && Meta.Orientation <= 8 ? Meta.Orientation : 1;
    if (!exif.empty() || orientation > 1) {
        exif["Exif.Image.Orientation"] = std::uint16_t(orientation);
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end() ||
            exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end()) {
            exif["Exif.Photo.PixelXDimension"] = std::uint32_t(Width);
            exif["Exif.Photo.PixelYDimension"] = std::uint32_t(Height);
        }
    }
    if (Meta.HasResolution()) {
        exif["Exif.Image.XResolution"] = ToRational(Meta.XResolution);
        exif["Exif.Image.YResolution"] = ToRational(Meta.YResolution);
        exif["Exif.Image.ResolutionUnit"] =
            std::uint16_t(Meta.Unit == ResolutionUnit::Centimetre ? 3 : 2);
    }
}

// Meta's XMP with the orientation and sizes made true; false when there is none to write.
bool MakeXmpUpright(Exiv2::XmpData& xmp, const cMetadata& Meta, int Width, int Height) {
    if (Meta.Xmp.empty() || Exiv2::XmpParser::decode(xmp, Meta.Xmp) != 0) return false;
    SetXmpIfPresent(xmp, "Xmp.tiff.Orientation",
                    Meta.Orientation >= 1 && Meta.Orientation <= 8 ? Meta.Orientation : 1);
    SetXmpIfPresent(xmp, "Xmp.exif.PixelXDimension", Width);
    SetXmpIfPresent(xmp, "Xmp.exif.PixelYDimension", Height);
    SetXmpIfPresent(xmp, "Xmp.tiff.ImageWidth", Width);
    SetXmpIfPresent(xmp, "Xmp.tiff.ImageLength", Height);
    return true;
}

// What the library finds in the opened image; whatever was read before it gave up is kept.
void ReadImage(const std::function<Exiv2::Image::AutoPtr()>& open, cMetadata& Meta) {
    try {
        Exiv2::Image::AutoPtr image = open();
        if (!image.get()) return;
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf* icc = image->iccProfile();
            Meta.Icc.assign(icc->pData_, icc->pData_ + icc->size_);
        }
        TakeExif(exif, Meta);
        Meta.Xmp = image->xmpPacket();
        if (Meta.Xmp.empty() && !image->xmpData().empty())
            Exiv2::XmpParser::encode(Meta.Xmp, image->xmpData());
    } catch (const std::exception&) {
        // Whatever was read before the library gave up is kept.
    }
}

} // namespace

// Once per process. The library reports through a global handler; a picture's odd metadata
// is not ours to shout about, so it stays quiet.
void Quieten() {
    static std::once_flag once;
    static std::recursive_mutex xmpLock;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(LockXmp, &xmpLock);
    });
}

void Read(const std::uint8_t* Data, std::size_t Size, cMetadata& Meta) {
    Meta = cMetadata();
    if (!Data || Size < 8) return;
    Quieten();
    if (Data[0] == 0x89 && Data[1] == 'P') ReadPngResolution(Data, Size, Meta);
    if (Data[0] == 0xFF && Data[1] == 0xD8) ReadJfifResolution(Data, Size, Meta);
    ReadImage([&] { return Exiv2::ImageFactory::open(Data, long(Size)); }, Meta);
}

void ReadFile(const std::string& Path, cMetadata& Meta) {
    Meta = cMetadata();
    Quieten();
    ReadImage([&] { return Exiv2::ImageFactory::open(Path); }, Meta);
}

void FromBlocks(const std::uint8_t* Exif, std::size_t ExifSize, const std::string& Xmp,
                const std::vector<std::uint8_t>& Icc, cMetadata& Meta) {
    Meta = cMetadata();
    Quieten();
    Meta.Icc = Icc;
    Meta.Xmp = Xmp;
    // The block may come with what stands before its TIFF header in the file ("Exif\0\0",
    // or HEIF's offset): it starts at the byte order mark.
    for (std::size_t at = 0; Exif && at + 4 <= ExifSize && at < 16; ++at) {
        const bool ii = std::memcmp(Exif + at, "II*\0", 4) == 0;
        if (!ii && std::memcmp(Exif + at, "MM\0*", 4) != 0) continue;
        try {
            Exiv2::ExifData exif;
            Exiv2::ExifParser::decode(exif, Exif + at, std::uint32_t(ExifSize - at));
            TakeExif(exif, Meta);
        } catch (const std::exception&) {
        }
        break;
    }
}

bool Write(std::vector<std::uint8_t>& File, const cMetadata& Meta, int Width, int Height,
           std::string& Error) {
    if (Meta.Exif.empty() && Meta.Xmp.empty() && Meta.Icc.empty() && !Meta.HasResolution())
        return true;
    Quieten();
    try {
        // In memory: the library's own writing to a path drops its write errors, and a full
        // disk would then leave a cut file that looks saved.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(File.data(), long(File.size()));
        if (!image.get()) {
            Error = "cannot add the metadata";
            return false;
        }
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        MakeExifUpright(exif, Meta, Width, Height);
        image->setExifData(exif);
        Exiv2::XmpData xmp;
        if (MakeXmpUpright(xmp, Meta, Width, Height)) image->setXmpData(xmp);
        if (!Meta.Icc.empty()) {
            Exiv2::DataBuf icc(Meta.Icc.data(), long(Meta.Icc.size()));
            image->setIccProfile(icc, false);
        }
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0 || io.seek(0, Exiv2::BasicIo::beg) != 0) {
            Error = "cannot add the metadata";
            return false;
        }
        std::vector<std::uint8_t> written(io.size());
        const long got = io.read(written.data(), long(written.size()));
        io.close();
        if (got != long(written.size())) {
            Error = "cannot add the metadata";
            return false;
        }
        File.swap(written);
    } catch (const std::bad_alloc&) {
        Error = "not enough memory to add the metadata";
        return false;
    } catch (const std::exception& e) {
        Error = std::string("cannot add the metadata (") + e.what() + ")";
        return false;
    }
    return true;
}

void UprightBlocks(const cMetadata& Meta, int Width, int Height, std::vector<std::uint8_t>& Exif,
                   std::string& Xmp) {
    Exif.clear();
    Xmp.clear();
    Quieten();
    try {
        Exiv2::ExifData exif;
        MakeExifUpright(exif, Meta, Width, Height);
        if (!exif.empty()) {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
            Exif.assign(blob.begin(), blob.end());
        }
        Exiv2::XmpData xmp;
        if (MakeXmpUpright(xmp, Meta, Width, Height)) Exiv2::XmpParser::encode(Xmp, xmp);
    } catch (const std::exception&) {
        // Metadata that can't be made is left out, never the picture.
    }
}

bool UprightTurn(int Orientation, bool& Rotate90, bool& FlipH, bool& FlipV) {
    // cDIB::Orientation turns a quarter counter-clockwise first, then flips.
    static const bool kTurns[9][3] = {
        {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1},
        {1, 0, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0},
    };
    if (Orientation < 2 || Orientation > 8) return false;
    Rotate90 = kTurns[Orientation][0];
    FlipH = kTurns[Orientation][1];
    FlipV = kTurns[Orientation][2];
    return true;
}

double DotsPerInch(double Resolution, ResolutionUnit Unit) {
    if (Resolution <= 0) return 0;
    if (Unit == ResolutionUnit::Inch) return Resolution;
    if (Unit == ResolutionUnit::Centimetre) return Resolution * 2.54;
    return 0;
}

} // namespace mMetadata
