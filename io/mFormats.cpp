/*
 * Holds the format table as constant data and answers lookups in it by kind, extension or file
 * name. The lookups scan the rows in order and hand back references or pointers into static
 * storage, which stay valid for the whole run and must not be freed. List joins chosen rows into a
 * phrase, with a filter and a text function supplied by the caller; the small functions at the end
 * are such text functions.
 */
#include "io/mFormats.h"

#include "io/mGDIpEx.h"

#include <cctype>

namespace mFormats {
namespace {

using K = Kind;

// The Open dialog lists the types in this order (the first five in their old places); Save as
// lists the written ones in the same order.
// clang-format off
constexpr cFormat kFormats[] = {
//   kind     name    label        extensions                      read  save type      quality
//   Open caption              Save as caption    MIME types
    {K::BMP,  "bmp",  "BMP",       {"bmp", "dib"},                 true, kBMPWriter,    false,
     "Bitmap files (*.bmp)",   "Bitmap (*.bmp)",  "image/bmp;image/x-bmp;image/x-ms-bmp"},
    {K::GIF,  "gif",  "GIF",       {"gif"},                        true, mGDIpEx::kGIF, false,
     "GIF files (*.gif)",      "GIF (*.gif)",     "image/gif"},
    {K::JPEG, "jpeg", "JPEG",      {"jpg", "jpeg", "jpe", "jfif"}, true, mGDIpEx::kJPEG, true,
     "JPEG files (*.jpg)",     "JPEG (*.jpg)",    "image/jpeg"},
    {K::PNG,  "png",  "PNG",       {"png"},                        true, mGDIpEx::kPNG, false,
     "PNG files (*.png)",      "PNG (*.png)",     "image/png"},
    {K::TIFF, "tiff", "TIFF",      {"tif", "tiff"},                true, mGDIpEx::kTIFF, false,
     "TIFF files (*.tif)",     "TIFF (*.tif)",    "image/tiff"},
    {K::WEBP, "webp", "WebP",      {"webp"},                       true, mGDIpEx::kWEBP, true,
     "WebP files (*.webp)",    "WebP (*.webp)",   "image/webp"},
    {K::AVIF, "avif", "AVIF",      {"avif"},                       true, mGDIpEx::kAVIF, true,
     "AVIF files (*.avif)",    "AVIF (*.avif)",   "image/avif"},
    {K::HEIF, "heif", "HEIF/HEIC", {"heic", "heif", "hif"},        true, kNotWritten,   false,
     "HEIC files (*.heic)",    "",                "image/heic;image/heif"},
    {K::JXL,  "jxl",  "JPEG XL",   {"jxl"},                        true, kNotWritten,   false,
     "JPEG XL files (*.jxl)",  "",                "image/jxl"},
};
// clang-format on

// What Of gives for a kind without a row: read and written by nothing.
constexpr cFormat kUnknown = {K::Unknown,  "unknown", "unknown", {}, false,
                              kNotWritten, false,     "",        "", ""};

// Folds the case of a alone, so b must already be lower case: "JPG" equals "jpg" in this order,
// but not with the arguments swapped. The cast keeps bytes above 127 from reaching tolower as
// negative values, for which its behaviour is undefined.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

} // namespace

std::span<const cFormat> All() {
    return kFormats;
}

const cFormat& Of(Kind Type) {
    for (const cFormat& f : kFormats)
        if (f.Type == Type) return f;
    // A kind without a row gets a real object too, so callers can read its fields without a null
    // check.
    return kUnknown;
}

bool Writable(Kind Type) {
    return Writable(Of(Type));
}

// Empty table entries are skipped because they are padding; otherwise the empty extension of a
// name like "photo." would match the first row with a spare slot. The result is null when nothing
// matches.
const cFormat* FromExtension(std::string_view Extension) {
    // Compared with the lower-case table, so only the extension's case is folded.
    for (const cFormat& f : kFormats)
        for (std::string_view e : f.Extensions)
            if (!e.empty() && EqualNoCase(Extension, e)) return &f;
    return nullptr;
}

const cFormat* FromName(std::string_view sFilename) {
    const std::size_t dot = sFilename.rfind('.');
    // The last dot counts only if no '/' follows it: "pics.png/photo" has its dot in the folder
    // and gives nullptr, while "a.b/photo.png" gives PNG.
    if (dot == std::string_view::npos || sFilename.find('/', dot) != std::string_view::npos)
        return nullptr;
    return FromExtension(sFilename.substr(dot + 1));
}

std::string_view SaveExtension(Kind Type) {
    // Writability is tested first because a format that is only read has extensions as well:
    // HEIF's row starts with "heic", yet the result is "".
    return Writable(Type) ? Of(Type).Extensions[0] : std::string_view();
}

std::string List(bool (*Which)(const cFormat&), std::string (*Text)(const cFormat&),
                 std::string_view Last, std::string_view Prefix) {
    std::size_t total = 0;
    // Counted ahead of the joining pass, which has to know when it reaches the final entry.
    for (const cFormat& f : kFormats) total += Which(f) ? 1 : 0;
    std::string text;
    std::size_t count = 0;
    for (const cFormat& f : kFormats) {
        if (!Which(f)) continue;
        // With three matches the separators are ", " and then Last, as in "a, b or c"; two give "a
        // or b", and a single one gets no separator.
        if (count > 0 && count + 1 == total)
            text.append(" ").append(Last).append(" ");
        else if (count > 0)
            text.append(", ");
        text.append(Prefix).append(Text(f));
        ++count;
    }
    return text;
}

std::string LabelOf(const cFormat& f) {
    return std::string(f.Label);
}

// Doesn't ask whether the format is written, so HEIF gives "heic" here; pass Writable as List's
// filter to leave such rows out.
std::string SaveExtensionOf(const cFormat& f) {
    return std::string(f.Extensions[0]);
}

std::string ExtensionsOf(const cFormat& f) {
    std::string all;
    for (std::string_view e : f.Extensions)
        if (!e.empty()) all += (all.empty() ? "." : "/.") + std::string(e);
    return all;
}

} // namespace mFormats
