/*
 * Runs mText's splitting and percent-encoding over tables of inputs and expected results, naming
 * the input when a row fails.
 */
#include "io/mText.h"

#include <gtest/gtest.h>

TEST(Text, SplitGivesOneFieldMoreThanDelimiters) {
    using V = std::vector<std::string>;
    const struct {
        const char* text;
        char delimiter;
        V fields;
    } cases[] = {
        {"a|b||c", '|', {"a", "b", "", "c"}},
        {"", ',', {""}},
        {",", ',', {"", ""}},
        {"image/png;", ';', {"image/png", ""}},
        {"100,2", ',', {"100", "2"}},
        {"no delimiter", '|', {"no delimiter"}},
        {"ζ|ω", '|', {"ζ", "ω"}},
    };
    // Empty text still gives one empty field, and a closing delimiter adds an empty one after it.
    for (const auto& c : cases) EXPECT_EQ(mText::Split(c.text, c.delimiter), c.fields) << c.text;
}

TEST(Text, PercentEncodingKeepsLettersDigitsAndTheKeptBytes) {
    const struct {
        const char* text;
        const char* kept;
        const char* encoded;
    } cases[] = {
        {"", "/", ""},
        {"/home/a b/Photo_1.JPG", "/_.", "/home/a%20b/Photo_1.JPG"},
        {"/a/é", "/", "/a/%C3%A9"},
        {"100%", "", "100%25"},
        {"a\x7f\x01\xff", "", "a%7F%01%FF"},
        {"(x)+[y]", "()+", "(x)+%5By%5D"},
    };
    // Encoding goes byte by byte, so the two UTF-8 bytes of é become %C3%A9.
    for (const auto& c : cases)
        EXPECT_EQ(mText::PercentEncoded(c.text, c.kept), c.encoded) << c.text;
    // The length is given because a plain C string would end at the zero byte.
    EXPECT_EQ(mText::PercentEncoded(std::string_view("a\0b", 3), "/"), "a%00b");
}
