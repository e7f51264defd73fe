#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrine {
namespace {

TEST(Utf8, QuotedBytesShowWellFormedUtf8AsItStandsAndEveryOtherByteEscaped) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text", "keyUp", "keyUp"},
        {"empty", "", ""},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x92",
         "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x92"},
        {"the highest scalar value", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"bytes that start nothing", "keyU\xFF\xFE", "keyU\\xFF\\xFE"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a sequence cut short by another character", "\xE2\x80z", "\\xE2\\x80z"},
        {"a sequence cut short by the end", "ok\xF0\x9F\x94", "ok\\xF0\\x9F\\x94"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a lead byte no scalar value has", "\xF5\x80", "\\xF5\\x80"},
        {"a valid sequence right after a broken one", "\xC3\xC3\xA9", "\\xC3\xC3\xA9"},
        {"NUL and other control characters", std::string("a\0b\x1F\x7F\t", 6), "a\\x00b\\x1F\\x7F\\x09"},
        {"a replacement character the file really holds", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapedUtf8(c.bytes), c.shown) << c.what;
}

// A text typed as a message showed a name comes back as the name's bytes; a text that no name is shown
// as, because its escapes stand for bytes that show as themselves, is no escaped name.
TEST(Utf8, AnEscapedTextGivesBackTheBytesItShowsAndNoOthers) {
    struct Case {
        const char* what;
        std::string shown;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"a byte that starts nothing", "\\xFFdoc.tavrine",
         "\xFF"
         "doc.tavrine"},
        {"written in small letters", "\\xffdoc.tavrine",
         "\xFF"
         "doc.tavrine"},
        {"a path with Latin-1 in a folder", "/films/Caf\\xE9/1M1.tavrine", "/films/Caf\xE9/1M1.tavrine"},
        {"beside characters of its own", "caf\xC3\xA9-\\xFE", "caf\xC3\xA9-\xFE"},
        {"a control character", "a\\x09b", "a\tb"},
        {"no escape", "doc.tavrine", std::nullopt},
        {"an escape of a letter", "\\x41.tavrine", std::nullopt},
        {"an escape of well-formed UTF-8", "caf\\xC3\\xA9", std::nullopt},
        {"a letter escaped beside a byte", "\\x41\\xFF", std::nullopt},
        {"a backslash without hex digits", "a\\xZZ", std::nullopt},
        {"an escape cut short", "a\\xF", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unescapedUtf8(c.shown), c.bytes) << c.what;
        if (c.bytes)
            EXPECT_EQ(unescapedUtf8(escapedUtf8(*c.bytes)), c.bytes) << c.what;
    }
}

} // namespace
} // namespace tavrine
