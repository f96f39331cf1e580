#include "io/mText.h"

namespace mText {

std::vector<std::string> Split(std::string_view Text, char Delimiter) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = Text.find(Delimiter, start);
        fields.emplace_back(Text.substr(start, at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return fields;
}

} // namespace mText
