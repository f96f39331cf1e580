/*
 * Counts and cuts UTF-8 text by code point: a byte of the form 10xxxxxx belongs to the character
 * before it. Last and DropLast cut at the same offset, so for the same n DropLast + Last gives s
 * again.
 */
#include "io/mNameTail.h"

#include <cctype>

namespace mNameTail {

namespace {
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset where the last n characters begin.
std::size_t TailStart(const std::string& s, std::size_t n) {
    std::size_t at = s.size();
    while (n > 0 && at > 0) {
        // One whole character back: with a two-byte last character in 3 bytes, at goes 3, 2, 1.
        --at;
        while (at > 0 && IsContinuation(s[at])) --at;
        --n;
    }
    return at;
}
} // namespace

std::size_t Length(const std::string& s) {
    std::size_t n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

std::string Last(const std::string& s, std::size_t n) {
    return s.substr(TailStart(s, n));
}

std::string DropLast(const std::string& s, std::size_t n) {
    return s.substr(0, TailStart(s, n));
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace mNameTail
