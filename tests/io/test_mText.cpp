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
    for (const auto& c : cases) EXPECT_EQ(mText::Split(c.text, c.delimiter), c.fields) << c.text;
}
