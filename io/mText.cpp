/*
 * Cuts texts into fields and escapes bytes, both in one pass from left to right.
 */
#include "io/mText.h"

#include <cstring>

namespace mText {

std::vector<std::string> Split(std::string_view Text, char Delimiter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = Text.find(Delimiter, start);
        // After the last delimiter, at is npos; substr clamps the huge count to the end.
        fields.emplace_back(Text.substr(start, at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return fields;
}

std::string PercentEncoded(std::string_view Text, const char* Kept) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(Text.size());
    for (const unsigned char c : Text) {
        // A zero byte is kept from strchr, which would match the terminator of Kept.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            (c && std::strchr(Kept, c))) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace mText
