// mFormats: the one table of the picture formats Pixmoor reads and writes. Everything that
// names formats reads it: the Open and Save as filters (mFileFilter), the folder walk, the
// writer Save picks by extension, pixmoor-cli's batch, --type and --help; tests hold the
// manual's lists and the desktop entry's MimeType to it. A new format starts with a row here.
//
//   FromName("IMG_1.JFIF")->Type == Kind::JPEG     any of a format's extensions, any case
//   Of(Kind::JPEG).Extensions[0] == "jpg"           the one a save names
//   Writable(Kind::HEIF) == false;  Of(Kind::BMP).SaveType == kBMPWriter
//   List(Readable, LabelOf, "or") == "BMP, GIF, ..., HEIF/HEIC or JPEG XL"
#pragma once

#include "io/mFileBytes.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace mFormats {

using Kind = mFileBytes::Kind;

// SaveType of a format written by cDIBSave (at the document's depth), and of one not written.
// Any other SaveType is the codec bridge's format code (mGDIpEx::Format).
constexpr int kBMPWriter = -1, kNotWritten = -2;

struct cFormat {
    Kind Type;
    std::string_view Name;  // short, lower case: --info --json's "format"
    std::string_view Label; // how texts name it: "JPEG", "HEIF/HEIC"
    // Lower case, without the dot; the first is the one a save names, "" after the last.
    std::array<std::string_view, 4> Extensions;
    bool Readable;
    int SaveType;
    bool TakesQuality;            // written at the JPEG quality (-q, the quality box)
    std::string_view OpenCaption; // its type in the Open dialog
    std::string_view SaveCaption; // its type in the Save as dialog ("" when not written)
    std::string_view MimeTypes;   // ";" between them, as a desktop entry lists them
};

// Every format, in the order the dialogs and texts list them.
std::span<const cFormat> All();

// The row of a format; for Kind::Unknown one named "unknown" that is neither read nor written.
const cFormat& Of(Kind Type);

inline bool Readable(const cFormat& f) {
    return f.Readable;
}
inline bool Writable(const cFormat& f) {
    return f.SaveType != kNotWritten;
}
inline bool TakesQuality(const cFormat& f) {
    return f.TakesQuality;
}
bool Writable(Kind Type);

// The format an extension names (without the dot, any case), or nullptr.
const cFormat* FromExtension(std::string_view Extension);
// The format a file name's extension names, or nullptr (no extension, or a dot in a folder).
const cFormat* FromName(std::string_view sFilename);

// The extension a save of this kind names ("jpg"); "" for a kind not written.
std::string_view SaveExtension(Kind Type);

// The formats that pass Which, each as Text gives it after Prefix, as a text lists them:
// "a, b, c or d" (Last is the word before the final one).
std::string List(bool (*Which)(const cFormat&), std::string (*Text)(const cFormat&),
                 std::string_view Last, std::string_view Prefix = {});
// Texts for List: the label ("JPEG"), the extension a save names ("jpg"), and every
// extension (".jpg/.jpeg/.jpe/.jfif").
std::string LabelOf(const cFormat& f);
std::string SaveExtensionOf(const cFormat& f);
std::string ExtensionsOf(const cFormat& f);

} // namespace mFormats
