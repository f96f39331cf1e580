// mText: the one way a text is cut into fields at a delimiter (filter texts at '|', step
// arguments at ',', lists at ';').
//
//   Split("a|b||c", '|') == {"a", "b", "", "c"};  Split("", ',') == {""};  Split("a;", ';') ==
//   {"a", ""}: n delimiters always give n + 1 fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mText {

std::vector<std::string> Split(std::string_view Text, char Delimiter);

} // namespace mText
