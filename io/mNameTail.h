// mNameTail: the ends of UTF-8 file names counted in characters, as the dialogs' and the
// Save command's rules count them ("the last three characters"), never cutting a character.
#pragma once

#include <string>

namespace mNameTail {

// Characters (code points) in a UTF-8 text.
std::size_t Length(const std::string& s);
// The last n characters (all of s when it is shorter).
std::string Last(const std::string& s, std::size_t n);
// s without its last n characters.
std::string DropLast(const std::string& s, std::size_t n);
// Equal ignoring the case of ASCII letters (extensions and the "[Untitled]" name).
bool EqualNoCase(const std::string& a, const std::string& b);

} // namespace mNameTail
