/*
 * Builds the dialogs' filter texts from the format table and answers questions about them by
 * splitting the text at '|' again. Type numbers come in two bases: FilterIndexFromFileName gives a
 * 1-based type, while PatternOf and NameToSave take a 0-based one, so a result of the first is
 * lowered by one before it goes to the others. A save pattern holds a single extension, which lets
 * PatternOf return it where it would give "" for a list.
 */
#include "io/mFileFilter.h"

#include "io/mFormats.h"
#include "io/mNameTail.h"
#include "io/mText.h"

namespace mFileFilter {
namespace {

// "*.jpg;*.jpeg;*.jpe;*.jfif": every extension of the format (First: the first only).
std::string Patterns(const mFormats::cFormat& f, bool First) {
    std::string patterns;
    for (std::string_view e : f.Extensions) {
        // The extension array is padded with empty entries, so the first one ends the list.
        if (e.empty()) break;
        patterns.append(patterns.empty() ? "*." : ";*.").append(e);
        if (First) break;
    }
    return patterns;
}

} // namespace

std::string OpenFilter() {
    std::string all, each;
    for (const mFormats::cFormat& f : mFormats::All()) {
        if (!mFormats::Readable(f)) continue;
        all.append(all.empty() ? "" : ";").append(Patterns(f, false));
        each.append("|").append(f.OpenCaption).append("|").append(Patterns(f, false));
    }
    // No '|' is needed between the two parts, as each entry in the second begins with its own.
    return "Supported files|" + all + each;
}

std::string SaveFilter() {
    std::string filter;
    for (const mFormats::cFormat& f : mFormats::All())
        if (mFormats::Writable(f))
            filter.append(filter.empty() ? "" : "|")
                .append(f.SaveCaption)
                .append("|")
                .append(Patterns(f, true));
    return filter;
}

int FilterIndexFromFileName(const std::string& sFilter, const std::string& sFilename) {
    std::string ext = mNameTail::Last(sFilename, 4);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    const std::string wanted = "*." + ext;
    const std::vector<std::string> fields = mText::Split(sFilter, '|');
    // The walk starts at the first pattern; every field before the match counts.
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (mNameTail::EqualNoCase(fields[i], wanted)) return int(i - 1) / 2 + 1;
    // One past the last type: six fields, three types, give 4, for which PatternOf(filter, 3)
    // finds no field and returns "".
    return int(fields.size() / 2) + 1;
}

std::string PatternOf(const std::string& sFilter, int Index) {
    if (Index < 0) return {};
    const std::vector<std::string> fields = mText::Split(sFilter, '|');
    const std::size_t at = std::size_t(Index) * 2 + 1;
    if (at >= fields.size()) return {};
    const std::string& pattern = fields[at];
    return pattern.find(';') == std::string::npos ? pattern : std::string();
}

std::string CutTypedExtension(const std::string& sTyped) {
    if (mNameTail::Length(sTyped) <= 4) return sTyped;
    const std::string tail = mNameTail::Last(sTyped, 5);
    const std::size_t dot = tail.rfind('.');
    if (dot == std::string::npos) return sTyped;
    // The dot's place in the tail becomes one in the whole name: "photo.jpeg" has 10 bytes and a
    // 5-byte tail with its dot at 0, so 10 - 5 + 0 keeps "photo".
    return sTyped.substr(0, sTyped.size() - tail.size() + dot);
}

std::string NameToSave(const std::string& sFilter, const std::string& sTyped, int& Index) {
    if (const mFormats::cFormat* f = mFormats::FromName(sTyped); f && mFormats::Writable(*f)) {
        // Looked up by the format's first extension, since the save filter lists no other:
        // "x.JPEG" is sought as ".jpg". A format the filter lacks yields an empty pattern, and the
        // name then gets the chosen type's extension added.
        const int type =
            FilterIndexFromFileName(sFilter, std::string(".").append(f->Extensions[0]));
        if (!PatternOf(sFilter, type - 1).empty()) {
            Index = type - 1;
            return sTyped;
        }
    }
    return sTyped + ExtensionOf(PatternOf(sFilter, Index));
}

std::string ExtensionOf(const std::string& sPattern) {
    if (mNameTail::Length(sPattern) <= 2) return {};
    return sPattern.substr(1);
}

bool HasShortExtension(const std::string& sName) {
    return mNameTail::Last(sName, 5).find('.') != std::string::npos;
}

bool TakesQuality(const std::string& sPattern) {
    if (sPattern.rfind("*.", 0) != 0) return false;
    // A list such as "*.jpg;*.jpeg" is looked up as "jpg;*.jpeg", which no format has, so it gives
    // false.
    const mFormats::cFormat* f = mFormats::FromExtension(std::string_view(sPattern).substr(2));
    return f && mFormats::Writable(*f) && f->TakesQuality;
}

} // namespace mFileFilter
