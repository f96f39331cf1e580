// mText: the one way a text is cut into fields at a delimiter (filter texts at '|', step
// arguments at ',', lists at ';'), and the one percent-encoding (a trash entry's path, a
// thumbnail's file URI).
//
//   Split("a|b||c", '|') == {"a", "b", "", "c"};  Split("", ',') == {""};  Split("a;", ';') ==
//   {"a", ""}: n delimiters always give n + 1 fields.
//   PercentEncoded("/a b/é", "/") == "/a%20b/%C3%A9": ASCII letters, digits and the bytes of
//   Kept stay, every other byte becomes %XX (upper-case hex).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mText {

std::vector<std::string> Split(std::string_view Text, char Delimiter);
std::string PercentEncoded(std::string_view Text, const char* Kept);

} // namespace mText
