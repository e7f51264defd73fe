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

} // namespace
} // namespace tavrine
