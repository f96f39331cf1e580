/*
 * Splits the dialogs' filter text and derives types, patterns and extensions from it. Fields does
 * the splitting for both FilterIndexFromFileName, which counts types from 1, and PatternOf, which
 * counts from 0; callers must convert between the two. A pattern from PatternOf can go on to
 * ExtensionOf and TakesQuality, which accept the "" it returns for a list.
 */
#include "io/mFileFilter.h"

#include "io/mNameTail.h"

namespace mFileFilter {

std::vector<std::string> Fields(const std::string& sFilter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = sFilter.find('|', start);
        // At the last field bar is npos, and substr cuts the oversized count to the end of the
        // text. An empty text therefore still gives one empty field.
        fields.push_back(sFilter.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

int FilterIndexFromFileName(const std::string& sFilter, const std::string& sFilename) {
    std::string ext = mNameTail::Last(sFilename, 4);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    const std::string wanted = "*." + ext;
    const std::vector<std::string> fields = Fields(sFilter);
    // The walk starts at the first pattern; every field before the match counts.
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (mNameTail::EqualNoCase(fields[i], wanted)) return int(i - 1) / 2 + 1;
    // With three types there are six fields, so no match gives 4, which the dialog code resets to
    // 1.
    return int(fields.size() / 2) + 1;
}

std::string PatternOf(const std::string& sFilter, int Index) {
    if (Index < 0) return {};
    const std::vector<std::string> fields = Fields(sFilter);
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
    // Both sizes are in bytes: "photo.jpeg" has tail ".jpeg" with its dot at 0, so 10 - 5 + 0
    // keeps "photo".
    return sTyped.substr(0, sTyped.size() - tail.size() + dot);
}

std::string ExtensionOf(const std::string& sPattern) {
    if (mNameTail::Length(sPattern) <= 2) return {};
    return sPattern.substr(1);
}

bool HasShortExtension(const std::string& sName) {
    return mNameTail::Last(sName, 5).find('.') != std::string::npos;
}

bool TakesQuality(const std::string& sPattern) {
    for (const char* lossy : {"*.jpg", "*.webp", "*.avif"})
        if (mNameTail::EqualNoCase(sPattern, lossy)) return true;
    return false;
}

} // namespace mFileFilter
