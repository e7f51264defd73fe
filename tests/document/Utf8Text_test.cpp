/*
 * Checks that text taken in by the program ends up as valid UTF-8. The first test feeds byte
 * strings straight to the conversion; the second sends bad bytes through an XML archive and its
 * reader.
 */
#include <gtest/gtest.h>

#include "document/KeyedArchive.h"
#include "document/RawArchive.h"
#include "document/Utf8Text.h"

namespace tavrine {
namespace {

TEST(Utf8Text, KeepsWellFormedTextAndReplacesEverythingElse) {
    using namespace std::string_literals;
    struct Case {
        // A std::string rather than a C string, so that the case with a NUL in the middle keeps
        // its full length.
        std::string in;
        std::string out;
    };
    // U+FFFD in UTF-8. Each rejected byte gives one of its own: the three bytes of the surrogate
    // give three, not one for the sequence.
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"1M01A Opening", "1M01A Opening"},
        {"Éclair — 🔒 ♩=120", "Éclair — 🔒 ♩=120"},
        {"a\0b"s, "a" + r + "b"},                         // NUL
        {"\xFF\xFE", r + r},                              // bytes never in UTF-8
        {"\xC3", r},                                      // cut-off sequence
        {"\xC0\xAF", r + r},                              // overlong "/"
        {"\xED\xA0\x80", r + r + r},                      // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},              // above U+10FFFF
        {"ok\xE2\x82", "ok" + r + r},                     // cut off at the end
        {"\xF0\x9F\x94\x92\x80", "\xF0\x9F\x94\x92" + r}, // stray continuation
    };
    for (const Case& c : cases) {
        // Starting with text in place shows that the result replaces it and is not appended.
        std::string out = "previous";
        assignValidUtf8(out, c.in);
        EXPECT_EQ(out, c.out) << ::testing::PrintToString(c.in);
    }
}

TEST(Utf8Text, ArchivedTextsThatAreNotUtf8ReadAsReplacementCharacters) {
    testing::RawArchive a;
    // 0xE9 opens a three-byte sequence, but a "t" or the end follows, so that byte alone is
    // replaced and the "t" survives.
    a.set("texts", a.strings({"Cue \xE9t\xE9", "fine"}));
    std::string reason;
    auto reader = KeyedArchiveReader::open(a.xml(), "ArraysToSaveLoad", reason);
    ASSERT_TRUE(reader) << reason;
    auto texts = reader->decode<std::vector<std::string>>("texts", ArraysAndStrings);
    ASSERT_EQ(texts.status, DecodeStatus::Ok) << texts.problem;
    EXPECT_EQ(texts.value, (std::vector<std::string>{"Cue \xEF\xBF\xBDt\xEF\xBF\xBD", "fine"}));
}

} // namespace
} // namespace tavrine
