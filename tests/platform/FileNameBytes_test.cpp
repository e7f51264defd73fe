#include "platform/FileNameBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrine {
namespace {

// Every name a folder can hold comes back byte for byte, and reads as the text a user would see where
// it is UTF-8.
TEST(FileNameBytes, EveryNameComesBackByteForByteAndReadsAsItsCharactersWhereItIsUtf8) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"plain", "Cues.tavrine", u"Cues.tavrine"},
        {"empty", "", u""},
        {"accents and a dash", "caf\xC3\xA9 \xE2\x80\x94 1", u"caf\u00E9 \u2014 1"},
        {"beyond the first plane", "\xF0\x9F\x8E\xB5.tavrine", u"\U0001F3B5.tavrine"},
        {"two bytes that start nothing", "U5-name-\xFF\xFE.tavrine", u"U5-name-\xDCFF\xDCFE.tavrine"},
        {"Latin-1 from an old system", "/films/Caf\xE9/1M1.tavrine", u"/films/Caf\xDCE9/1M1.tavrine"},
        {"a sequence cut short", "a\xE2\x82z", u"a\xDCE2\xDC82z"},
        {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"UTF-8 of a surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"a valid sequence right after a broken one", "\xC3\xC3\xA9", u"\xDCC3\u00E9"},
        {"a replacement character the name really holds", "\xEF\xBF\xBD", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileNameText(c.bytes), c.text) << c.what;
        EXPECT_EQ(fileNameBytes(fileNameText(c.bytes)), c.bytes) << c.what;
    }
}

// A surrogate that carries no byte can only come from a text made by hand: it is written as any
// conversion to UTF-8 writes it, never as a byte it does not stand for.
TEST(FileNameBytes, ASurrogateThatCarriesNoByteIsWrittenAsTheReplacementCharacter) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"a lone high surrogate", u"a\xD83Cz", "a\xEF\xBF\xBDz"},
        {"a low surrogate below the carried bytes", u"a\xDC41z", "a\xEF\xBF\xBDz"},
        {"a low surrogate above them", u"a\xDD00z", "a\xEF\xBF\xBDz"},
        {"a high surrogate at the end", u"a\xD83C", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileNameBytes(c.text), c.bytes) << c.what;
}

} // namespace
} // namespace tavrine
