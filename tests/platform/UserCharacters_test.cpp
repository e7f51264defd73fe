/*
 * Checks cutting a UTF-8 text by characters as a reader sees them, not by bytes or code points.
 * One function takes a count of such characters, the other a limit in bytes; both return a prefix
 * that ends at a character boundary. Accents, jamo, joined emoji and flags supply characters made
 * of several code points.
 */
#include "platform/UserCharacters.h"

#include <gtest/gtest.h>

using namespace tavrine;

namespace {

// Decomposed Hangul: each syllable written as its leading consonant, vowel and trailing consonant jamo.
const char* const kHangulJamo = "\u1112\u1161\u11AB\u1100\u116E\u11A8\u110B\u1165"; // 한국어
// Five code points of three bytes each, but three characters, as each vowel sign belongs to the
// consonant before it.
const char* const kKitab = "\u0915\u093F\u0924\u093E\u092C"; // किताब: कि ता ब
const char* const kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // man, woman, girl
const char* const kCoder = "\U0001F469\U0001F3FD\u200D\U0001F4BB";        // toned woman, laptop

} // namespace

TEST(UserCharacters, CutsWhereAReaderSeesACharacterEnd) {
    struct Case {
        const char* what;
        // A std::string, since a char pointer would end the text at the NUL that one case holds.
        std::string text;
        size_t count;
        std::string prefix;
    };
    // Regional indicators pair from the left, so three of them make one flag and one single
    // character, and a count of 2 takes all three.
    const Case cases[] = {
        {"ASCII", "Hero enters the burning house", 14, "Hero enters th"},
        {"shorter than the count", "short", 14, "short"},
        {"empty", "", 3, ""},
        {"a count of none", "abc", 0, ""},
        {"a combining accent", "Cafe\u0301s", 4, "Cafe\u0301"},
        {"two combining marks", "a\u0308\u0301bc", 1, "a\u0308\u0301"},
        {"decomposed Hangul, two syllables", kHangulJamo, 2, "\u1112\u1161\u11AB\u1100\u116E\u11A8"},
        {"decomposed Hangul, one syllable", kHangulJamo, 1, "\u1112\u1161\u11AB"},
        {"Devanagari vowel signs", kKitab, 2, "\u0915\u093F\u0924\u093E"},
        {"Devanagari, the whole word", kKitab, 3, kKitab},
        {"emoji joined with ZWJ", std::string(kFamily) + "x", 1, kFamily},
        {"a skin tone", "\U0001F44D\U0001F3FDok", 1, "\U0001F44D\U0001F3FD"},
        {"a skin tone inside a ZWJ sequence", std::string(kCoder) + "!", 1, kCoder},
        {"flags pair their regional indicators", "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 1,
         "\U0001F1EB\U0001F1F7"},
        {"an odd regional indicator stands alone", "\U0001F1EB\U0001F1F7\U0001F1E9", 2,
         "\U0001F1EB\U0001F1F7\U0001F1E9"},
        {"a keycap", "1\uFE0F\u20E32", 1, "1\uFE0F\u20E3"},
        {"CR LF", "a\r\nb", 2, "a\r\n"},
        {"malformed bytes count one each", "\xFF\xFEz", 2, "\xFF\xFE"},
        {"a text with a NUL inside", std::string("a\0b", 3), 2, std::string("a\0", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstCharacters(c.text, c.count), c.prefix) << c.what;
}

TEST(UserCharacters, ABytesLimitKeepsOnlyWholeCharacters) {
    struct Case {
        const char* what;
        std::string text;
        size_t maxBytes;
        std::string prefix;
    };
    // The accent takes two bytes, so "Cafe" with it needs 6; at 5 the e goes as well. Each jamo
    // takes three, so a limit of 10 holds the first syllable's 9 bytes and no part of the next.
    const Case cases[] = {
        {"ASCII", "abcdef", 3, "abc"},
        {"fits whole", "abc", 10, "abc"},
        {"an accent is not left behind", "Cafe\u0301", 5, "Caf"},
        {"the accent fits", "Cafe\u0301", 6, "Cafe\u0301"},
        {"a flag is eight bytes", "\U0001F1EB\U0001F1F7", 7, ""},
        {"a syllable of jamo", kHangulJamo, 10, "\u1112\u1161\u11AB"},
        {"no room", "abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstCharactersWithinBytes(c.text, c.maxBytes), c.prefix) << c.what;
}
