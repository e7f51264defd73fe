/*
 * Checks the passage between raw bytes, UTF-8, UTF-16 and a printable form in which stray bytes
 * appear as hex escapes. Well-formed sequences pass through as their characters, and each byte
 * outside one is treated singly, escaped or handed to a caller's function. The reverse of the
 * escaping accepts only a text the escaping could have produced, letter case of the hex digits
 * aside, so the two are tested as a round trip.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrine {
namespace {

TEST(Utf8, QuotedBytesShowWellFormedUtf8AsItStandsAndEveryOtherByteEscaped) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // A broken sequence costs only its own bytes: in C3 C3 A9 the first byte is escaped and
    // reading resumes at the second, which starts a valid é. Overlong forms, surrogates and values
    // above U+10FFFF have the shape of sequences but are not well-formed, so all their bytes are
    // escaped. Control characters are escaped although they are valid UTF-8.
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

// Each well-formed sequence reads as its character, each byte outside one as what the caller makes of
// it; here the byte's value, marked, so that a byte read wrongly or read twice shows.
TEST(Utf8, DecodingGivesEachCharacterAndHandsEveryOtherByteToTheCaller) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    // Expected texts are in UTF-16, where a four-byte sequence becomes a surrogate pair and a
    // stray byte becomes the one unit the caller returns for it.
    const Case cases[] = {
        {"plain text", "keyUp", u"keyUp"},
        {"empty", "", u""},
        {"NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x94\x92",
         u"caf\u00E9 \u2014 \U0001F512"},
        {"the highest scalar value", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"bytes that start nothing", "keyU\xFF\xFE", u"keyU\xF0FF\xF0FE"},
        {"a lone continuation byte", "a\x80z", u"a\xF080z"},
        {"a sequence cut short by another character", "\xE2\x80z", u"\xF0E2\xF080z"},
        {"a sequence cut short by the end", "ok\xF0\x9F\x94", u"ok\xF0F0\xF09F\xF094"},
        {"an overlong slash", "\xC0\xAF", u"\xF0C0\xF0AF"},
        {"a surrogate", "\xED\xA0\x80", u"\xF0ED\xF0A0\xF080"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xF0F4\xF090\xF080\xF080"},
        {"a valid sequence right after a broken one", "\xC3\xC3\xA9", u"\xF0C3\u00E9"},
    };
    // Byte FF becomes F0FF, a private-use unit that no well-formed sequence in these cases decodes
    // to, so a handed-over byte cannot pass for a character.
    const auto marked = [](unsigned char byte) { return static_cast<char16_t>(0xF000 | byte); };
    for (const Case& c : cases) {
        EXPECT_EQ(utf16OfUtf8(c.bytes, marked), c.text) << c.what;
        // Text already in the target must survive, which an assignment in place of an append would
        // break.
        std::u16string appended = u"held ";
        appendUtf16OfUtf8(appended, c.bytes, marked);
        EXPECT_EQ(appended, u"held " + c.text) << c.what << ", appended";
    }
    EXPECT_EQ(utf16OfUtf8("a\xFF", replacementOfByte), u"a\uFFFD");
}

// A surrogate pair reads as the one character it stands for; every other unit, a lone surrogate too, as
// its own value, and the reading moves past exactly what it read.
TEST(Utf8, ReadingUtf16JoinsSurrogatePairsOnly) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<char32_t> characters;
    };
    // D83D and DD12 join as 0x10000 + (0x3D << 10) + 0x112, which is 0x1F512. With two high
    // surrogates in a row, only the second has a low one after it, so the first stands alone.
    const Case cases[] = {
        {"plain text", u"ab", {U'a', U'b'}},
        {"a pair", u"\U0001F512!", {0x1F512, U'!'}},
        {"a lone high surrogate before a letter", u"\xD83Dz", {0xD83D, U'z'}},
        {"a lone high surrogate at the end", u"z\xD83D", {U'z', 0xD83D}},
        {"a lone low surrogate", u"\xDC80\xD83D\xDD12", {0xDC80, 0x1F512}},
        {"two high surrogates, then a low one", u"\xD83D\xD83D\xDD12", {0xD83D, 0x1F512}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> read;
        // The loop has no step of its own: the call advances i by one unit, or by two for a pair.
        for (size_t i = 0; i < c.text.size();)
            read.push_back(takeUtf16Character(c.text, i));
        EXPECT_EQ(read, c.characters) << c.what;
    }
    // Both ends of the range D800 to DFFF count as surrogates, their outer neighbours do not.
    EXPECT_TRUE(isSurrogate(0xD800));
    EXPECT_TRUE(isSurrogate(0xDFFF));
    EXPECT_FALSE(isSurrogate(0xD7FF));
    EXPECT_FALSE(isSurrogate(0xE000));
}

// A text typed as a message showed a name comes back as the name's bytes; a text that no name is shown
// as, because its escapes stand for bytes that show as themselves, is no escaped name.
TEST(Utf8, AnEscapedTextGivesBackTheBytesItShowsAndNoOthers) {
    struct Case {
        const char* what;
        std::string shown;
        std::optional<std::string> bytes;
    };
    // The literals are split after \xFF because a hex escape takes every hex digit that follows,
    // and the d of "doc" is one. A single escape that stands for something shown as itself, such
    // as \x41 for A, refuses the whole text.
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
        // The comparison is of bytes, not of shown texts, because small hex digits would come back
        // as capitals. Refused texts have no bytes to escape again.
        if (c.bytes)
            EXPECT_EQ(unescapedUtf8(escapedUtf8(*c.bytes)), c.bytes) << c.what;
    }
}

} // namespace
} // namespace tavrine
