/*
 * Tests the document codec on archives held in memory. roundTrip() sends contents through
 * encodeArchive() and decodeArchive(), while requiredPlus() builds an archive by hand, so that
 * keys can be missing or misshapen. Together the cases draw the line between failure and
 * tolerance: a missing or misshapen required key fails the read with a reason, an optional one
 * falls back to its default, and unfit pickup or triplet rows are dropped singly. A broken object
 * reference fails the read even inside an optional key.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "document/ArchiveCodec.h"
#include "document/ArchiveSamples.h"
#include "document/RawArchive.h"

namespace tavrine {
namespace {

using testing::RawArchive;
using testing::sampleContents;

// On failure it records the reason and returns empty contents, so the caller's own checks still
// run. EXPECT is needed here because ASSERT works only in functions that return void.
ArchiveContents readBack(const std::string& bytes) {
    ArchiveReadResult r = decodeArchive(bytes);
    EXPECT_TRUE(r.contents) << r.reason;
    return r.contents.value_or(ArchiveContents{});
}

// If encoding fails, an empty string goes to the decoder, which adds a second failure to the first
// instead of stopping the test.
ArchiveContents roundTrip(const ArchiveContents& c) {
    const std::optional<std::string> bytes = encodeArchive(sourceOf(c));
    EXPECT_TRUE(bytes);
    return readBack(bytes.value_or(""));
}

// An archive with the eight required keys as empty lists; `extra` adds or replaces keys.
template <class F> std::string requiredPlus(F extra) {
    RawArchive a;
    a.requiredKeysEmpty();
    // Runs after the required keys are in place, so that a test can replace or remove one of them
    // as well as add others.
    extra(a);
    return a.binary();
}

TEST(ArchiveCodec, RoundTripsAllTwentyKeys) {
    const ArchiveContents sample = sampleContents();
    const ArchiveContents back = roundTrip(sample);
    EXPECT_EQ(back.fileArray, sample.fileArray);
    EXPECT_EQ(back.allQsTsksArray, sample.allQsTsksArray);
    EXPECT_EQ(back.mainArraysArr, sample.mainArraysArr);
    EXPECT_EQ(back.qsEvntsArraysArray, sample.qsEvntsArraysArray);
    EXPECT_EQ(back.pickupEvents, sample.pickupEvents);
    EXPECT_EQ(back.tnVersionNames, sample.tnVersionNames);
    EXPECT_TRUE(back == sample) << "every key, not only those compared one by one above";
}

TEST(ArchiveCodec, AFileWithOnlyTheRequiredKeysOpensWithTheDefaults) {
    // The empty edit leaves the eight required keys and nothing else.
    const ArchiveContents c = readBack(requiredPlus([](RawArchive&) {}));
    EXPECT_FALSE(c.hasCstmOrderArr) << "no custom-order flags";
    EXPECT_EQ(c.flatCstmHdrArrays, (TextRows{{""}, {""}, {""}, {""}}));
    // The lists kept per session are filled up to four entries, so code that indexes them by
    // session finds a value.
    EXPECT_EQ(c.ssnNmeArray, (Texts{"", "", "", ""}));
    EXPECT_EQ(c.whichOrderArr, (std::vector<int64_t>{0, 0, 0, 0}));
    EXPECT_EQ(c.ovrDbSsns, 0);
    // Left unset instead of empty, so that a caller can tell "not in the file" from "in the file,
    // with no events".
    EXPECT_FALSE(c.qsEvntsArraysArray) << "the store keeps what it holds";
    EXPECT_TRUE(c.pickupEvents.empty());
    EXPECT_TRUE(c.isTripletMeterCues.empty());
    EXPECT_FALSE(c.tnVersionEvents);
    EXPECT_FALSE(c.tnVersionInfo);
    EXPECT_FALSE(c.activeTnVersion);
    EXPECT_FALSE(c.tnVersionNames);
}

TEST(ArchiveCodec, AbsentOptionalFieldsAreWrittenAsNoObject) {
    ArchiveContents c = sampleContents();
    c.flatCstmHdrArrays.reset();
    c.hasCstmOrderArr.reset();
    // The first two fields are reset and the next two only emptied, and the archive keeps that
    // difference: reset fields read as Missing, emptied ones as empty lists.
    c.pickupEvents.clear();
    c.isTripletMeterCues.clear();
    const std::optional<std::string> bytes = encodeArchive(sourceOf(c));
    ASSERT_TRUE(bytes);
    std::string reason;
    // Reads the stored keys directly, because decodeArchive() fills in defaults and would hide
    // whether a key was written.
    const std::unique_ptr<KeyedArchiveReader> stored =
        KeyedArchiveReader::open(*bytes, ArchiveRootClass, reason);
    ASSERT_TRUE(stored) << reason;
    for (const char* key : {"pickupEvents", "isTripletMeterCues"}) {
        const Decoded<TextRows> list = stored->decode<TextRows>(key, ArraysAndStrings);
        EXPECT_EQ(list.status, DecodeStatus::Ok) << key << ": written as an empty list, not as no object";
        EXPECT_TRUE(list.value.empty()) << key;
    }
    EXPECT_EQ(stored->decode<TextRows>("flatCstmHdrArrays", ArraysAndStrings).status, DecodeStatus::Missing);
    EXPECT_EQ(stored->decode<std::vector<bool>>("hasCstmOrderArr", ArraysAndNumbers).status,
              DecodeStatus::Missing);

    const ArchiveContents back = roundTrip(c);
    // An unset header list therefore does not survive the trip as unset, whereas the unset order
    // flags on the next line do.
    EXPECT_EQ(back.flatCstmHdrArrays, (TextRows{{""}, {""}, {""}, {""}})) << "not an absent value";
    EXPECT_FALSE(back.hasCstmOrderArr);
    EXPECT_TRUE(back.pickupEvents.empty());
    EXPECT_TRUE(back.isTripletMeterCues.empty());
}

TEST(ArchiveCodec, PickupAndTripletRowsThatAreNotWellFormedAreSkippedOneByOne) {
    const Texts event{"0001000", "00:00:41:16", "-0:02.00", "0", "Pickup Bar",
                      "0.0",     "4/4",         "120.0",    "0", "M"};
    // Builds a row from a cue number and the ten event cells, then cuts or pads it to `cells`.
    // Eleven is the right length, so 10 and 12 give rows that are one cell short and one too long.
    auto pickup = [&](const std::string& cue, size_t cells) {
        Texts row{cue};
        row.insert(row.end(), event.begin(), event.end());
        row.resize(cells);
        return row;
    };
    const std::string bytes = requiredPlus([&](RawArchive& a) {
        // Only "3", "+8" and "-1" come through. Cues 4 and 5 have the wrong length, the empty
        // text, "x6" and "7 " are not whole numbers, and 99999999999 does not fit an int.
        a.set("pickupEvents",
              a.rows({pickup("3", 11), pickup("4", 10), pickup("5", 12), pickup("", 11), pickup("x6", 11),
                      pickup("7 ", 11), pickup("+8", 11), pickup("-1", 11), pickup("99999999999", 11)}));
        // Only the exact text "true" counts as true; "TRUE" and "yes" keep their row but read as
        // false. Rows of one or three cells, and the cue "z", are skipped.
        a.set("isTripletMeterCues", a.rows({{"0", "true"},
                                            {"1", "TRUE"},
                                            {"2", "yes"},
                                            {"3", "false"},
                                            {"4", "true", "x"},
                                            {"z", "true"},
                                            {"5"}}));
    });
    const ArchiveContents c = readBack(bytes);
    std::vector<int> pickupCues;
    for (const auto& [cue, row] : c.pickupEvents) {
        pickupCues.push_back(cue);
        EXPECT_EQ(row, event) << cue;
    }
    // The cues come out in ascending order and not in stored order, so -1 stands first.
    EXPECT_EQ(pickupCues, (std::vector<int>{-1, 3, 8}));
    EXPECT_EQ(c.isTripletMeterCues, (std::map<int, bool>{{0, true}, {1, false}, {2, false}, {3, false}}));
}

TEST(ArchiveCodec, StoredEventRowsAreRepairedOnReading) {
    // Two repairs are tested. A row whose tenth cell is "T" loses the meter in its seventh, and a
    // cue's first row with an empty eighth cell gets the tempo 120. Each needs its cells to exist:
    // eight are enough for the tempo, but a row of nine has no type to go by.
    struct Case {
        const char* what;
        TextRows stored;
        TextRows read;
    };
    // The same event as stored and as read: only the meter is cleared, and the empty tempo stays
    // empty unless the row comes first in its cue.
    const Texts t10{"0001000", "", "", "0", "hit", "3", "4/4", "", "1", "T"};
    const Texts t10Read{"0001000", "", "", "0", "hit", "3", "", "", "1", "T"};
    const Texts m10{"0001000", "", "", "0", "bar", "3", "4/4", "", "0", "M"};
    const Texts t9{"0001000", "", "", "0", "short", "3", "4/4", "", "1"};
    const Case cases[] = {
        {"a T row loses its meter, later rows keep an empty tempo",
         {{"0000900", "", "", "0", "in", "1", "4/4", "96", "0", "M"}, t10, m10},
         {{"0000900", "", "", "0", "in", "1", "4/4", "96", "0", "M"}, t10Read, m10}},
        {"a row of 9 cells is left alone whatever its type",
         {{"1", "2", "3", "4", "5", "6", "7", "88"}, t9},
         {{"1", "2", "3", "4", "5", "6", "7", "88"}, t9}},
        {"a first row without tempo gets 120",
         {{"0000900", "", "", "0", "in", "1", "4/4", "", "0", "M"}},
         {{"0000900", "", "", "0", "in", "1", "4/4", "120", "0", "M"}}},
        {"a first row of 8 cells gets 120 too",
         {{"1", "2", "3", "4", "5", "6", "7", ""}},
         {{"1", "2", "3", "4", "5", "6", "7", "120"}}},
        {"a first row of 7 cells is left alone",
         {{"1", "2", "3", "4", "5", "6", ""}},
         {{"1", "2", "3", "4", "5", "6", ""}}},
        {"a first T row is cleared, then given a tempo",
         {t10},
         {{"0001000", "", "", "0", "hit", "3", "", "120", "1", "T"}}},
        {"a cue without events stays empty", {}, {}},
    };
    for (const Case& c : cases) {
        ArchiveContents contents = sampleContents();
        // One cue holding the rows of the case, so the first row given is also the cue's first
        // event.
        contents.qsEvntsArraysArray = TextRowLists{c.stored};
        const ArchiveContents back = roundTrip(contents);
        ASSERT_TRUE(back.qsEvntsArraysArray) << c.what;
        EXPECT_EQ(*back.qsEvntsArraysArray, TextRowLists{c.read}) << c.what;
    }
}

TEST(ArchiveCodec, StoredVersionRowsArePassedOnUnrepaired) {
    ArchiveContents c = sampleContents();
    // The same T row with a meter that is repaired in qsEvntsArraysArray; here it has to come back
    // with its "4/4".
    c.tnVersionEvents = TextRowListLists{{{{"0001000", "", "", "0", "hit", "3", "4/4", "", "1", "T"}}}};
    EXPECT_EQ(roundTrip(c).tnVersionEvents, c.tnVersionEvents) << "the version loader does its own repairs";
}

TEST(ArchiveCodec, MissingOrMisshapenRequiredKeysFailWithWhatIsDamagedInTheUsersWords) {
    const std::pair<const char*, const char*> keys[] = {
        {"fileArray", "The document lacks the cue list."},
        {"teamArray", "The document lacks the team list."},
        {"allQsTsksArray", "The document lacks the task list."},
        {"mstrGlblTaskArray", "The document lacks the global task list."},
        {"justTsksArray", "The document lacks the task names."},
        {"mvInstArray", "The document lacks the instrument list."},
        {"mainArraysArr", "The document lacks the recording sessions."},
        {"cstmArraysArr", "The document lacks the sessions\u2019 custom cue orders."},
    };
    for (const auto& [key, reason] : keys) {
        // Removes one key at a time, so the reason can only come from that key.
        const ArchiveReadResult r = decodeArchive(requiredPlus([&](RawArchive& a) { a.remove(key); }));
        EXPECT_FALSE(r.contents) << key;
        EXPECT_EQ(r.reason, reason);
    }
    const ArchiveReadResult shape = decodeArchive(requiredPlus([](RawArchive& a) {
        // Positions count from zero, row first: the number 3 is the second item of the second row,
        // hence "item [1][1]" in the message.
        a.set("teamArray", a.array({a.strings({"Ann", "Editor"}), a.array({a.str("Bo"), a.num(3)})}));
    }));
    EXPECT_FALSE(shape.contents);
    EXPECT_EQ(shape.reason, "The team list does not hold what a document stores there: item [1][1] is a "
                            "number where a text belongs.");
    // The opposite mistake, one level too deep: a flat list of texts is expected and its first
    // item is itself a list.
    const ArchiveReadResult flat = decodeArchive(
        requiredPlus([](RawArchive& a) { a.set("justTsksArray", a.array({a.strings({"nested"})})); }));
    EXPECT_NE(flat.reason.find("item [0] is a list where a text belongs"), std::string::npos) << flat.reason;
}

// Every required key that holds a number instead of its list names the part in words, with the verb
// agreeing with them.
TEST(ArchiveCodec, ARequiredKeyOfTheWrongShapeIsNamedInGrammaticalWords) {
    // Parts with a plural name, such as the task names, take "do not hold"; the others take "does
    // not hold".
    const std::pair<const char*, const char*> keys[] = {
        {"fileArray", "The cue list does not hold"},
        {"teamArray", "The team list does not hold"},
        {"allQsTsksArray", "The task list does not hold"},
        {"mstrGlblTaskArray", "The global task list does not hold"},
        {"justTsksArray", "The task names do not hold"},
        {"mvInstArray", "The instrument list does not hold"},
        {"mainArraysArr", "The recording sessions do not hold"},
        {"cstmArraysArr", "The sessions\u2019 custom cue orders do not hold"},
    };
    for (const auto& [key, start] : keys) {
        // The value itself is wrong and not something inside it, so the message says "the value"
        // and gives no item position.
        const ArchiveReadResult r = decodeArchive(requiredPlus([&](RawArchive& a) { a.set(key, a.num(7)); }));
        EXPECT_EQ(r.reason, std::string(start) +
                                " what a document stores there: the value is a number where a "
                                "list belongs.")
            << key;
    }
}

TEST(ArchiveCodec, DamageInAnOptionalKeyFailsTheRead) {
    const ArchiveReadResult r = decodeArchive(requiredPlus([](RawArchive& a) {
        // 9999 is put in as a bare object reference that leads to no object in the archive. That
        // is damage to the file itself, unlike a readable value of the wrong type, which only
        // costs an optional key its content.
        a.set("qsEvntsArraysArray", a.array({a.array({a.array({a.str("0001000"), 9999})})}));
    }));
    EXPECT_FALSE(r.contents);
    EXPECT_NE(r.reason.find("The document is damaged in the timing notes: object reference 9999 points past"),
              std::string::npos)
        << r.reason;
}

TEST(ArchiveCodec, OptionalKeysOfTheWrongShapeTakeTheirDefaults) {
    // Each value here can be read but has the wrong type or depth, so the read succeeds and only
    // these keys fall back.
    const ArchiveContents c = readBack(requiredPlus([](RawArchive& a) {
        a.set("hasCstmOrderArr", a.strings({"true"}));
        a.set("flatCstmHdrArrays", a.strings({"flat"}));
        a.set("ssnNmeArray", a.array({a.num(1)}));
        a.set("whichOrderArr", a.strings({"2"}));
        a.setRaw("ovrDbSsns", plist_new_string("2"));
        // One level short: the events are a list of cues, each a list of rows, each a list of
        // texts.
        a.set("qsEvntsArraysArray", a.rows({{"not", "deep", "enough"}}));
        a.set("pickupEvents", a.array({a.num(1)}));
        a.set("tnVersionInfo", a.strings({"1"}));
    }));
    EXPECT_FALSE(c.hasCstmOrderArr);
    EXPECT_EQ(c.flatCstmHdrArrays, (TextRows{{""}, {""}, {""}, {""}}));
    EXPECT_EQ(c.ssnNmeArray, (Texts{"", "", "", ""}));
    EXPECT_EQ(c.whichOrderArr, (std::vector<int64_t>{0, 0, 0, 0}));
    EXPECT_EQ(c.ovrDbSsns, 0);
    EXPECT_FALSE(c.qsEvntsArraysArray);
    EXPECT_TRUE(c.pickupEvents.empty());
    EXPECT_FALSE(c.tnVersionInfo);
}

// One custom-order flag that is no yes/no value counts as false; the flags beside it keep theirs.
TEST(ArchiveCodec, AnUnreadableCustomOrderFlagIsFalseAndTheOthersKeepTheirValues) {
    // Converting a NaN, an infinity or 1e300 to an integer is undefined in C++, so such a number
    // has to be recognised before any conversion; 0.5 would silently become 0.
    const double unreadable[] = {std::nan(""), INFINITY, -INFINITY, 1e300, 0.5};
    for (double x : unreadable) {
        const ArchiveContents c = readBack(requiredPlus([x](RawArchive& a) {
            a.set("hasCstmOrderArr", a.array({a.flag(true), a.real(x), a.flag(true), a.flag(false)}));
        }));
        EXPECT_EQ(c.hasCstmOrderArr, (std::vector<bool>{true, false, true, false})) << x;
    }
    // Only 0 and 1 are flags, whether stored as integer or real: 2 reads as false, 1 and 1.0 as
    // true. The fourth false is filled in because the list has three entries.
    const ArchiveContents two = readBack(requiredPlus([](RawArchive& a) {
        a.set("hasCstmOrderArr", a.array({a.num(2), a.num(1), a.real(1.0)}));
    }));
    EXPECT_EQ(two.hasCstmOrderArr, (std::vector<bool>{false, true, true, false}));
}

// An optional part that cannot be read is left out, and the read says so in the user's words; a part
// that is only missing (an older file) is no news.
TEST(ArchiveCodec, AnUnreadableOptionalPartIsLeftOutWithANotice) {
    // The expected notice is compared in full, because its grammar depends on the parts: one
    // singular part takes "was" and "it", a plural one "were" and "them", and several are joined
    // by commas and a final "and".
    struct Case {
        const char* name;
        std::function<void(RawArchive&)> edit;
        const char* notice;
    };
    const Case cases[] = {
        {"version names of numbers", [](RawArchive& a) { a.set("tnVersionNames", a.array({a.num(3)})); },
         "The names of the timing-notes versions could not be read and were left out; saving the document "
         "will not keep them."},
        {"overdub count as a text", [](RawArchive& a) { a.setRaw("ovrDbSsns", plist_new_string("2")); },
         "The number of overdub sessions could not be read and was left out; saving the document will not "
         "keep it."},
        {"three parts",
         [](RawArchive& a) {
             a.set("ssnNmeArray", a.array({a.num(1)}));
             a.set("pickupEvents", a.array({a.num(1)}));
             a.set("tnVersionNames", a.strings({"flat"}));
         },
         "The session names, the pickup bars and the names of the timing-notes versions could not be read "
         "and were left out; saving the document will not keep them."},
        {"nothing optional at all", [](RawArchive&) {}, ""},
    };
    for (const Case& c : cases) {
        const ArchiveReadResult r = decodeArchive(requiredPlus(c.edit));
        // A notice is no failure: the contents must be there even when parts were left out.
        EXPECT_TRUE(r.contents) << c.name;
        EXPECT_EQ(r.notice, c.notice) << c.name;
    }
    const std::optional<std::string> whole = encodeArchive(sourceOf(sampleContents()));
    ASSERT_TRUE(whole);
    // Guards against a notice that would appear on opening a document with nothing wrong in it.
    EXPECT_EQ(decodeArchive(*whole).notice, "") << "a whole document";
}

TEST(ArchiveCodec, SessionListsAreCompletedToFourAndCodesKeptInRange) {
    const ArchiveContents c = readBack(requiredPlus([](RawArchive& a) {
        a.set("hasCstmOrderArr", a.array({a.flag(true)}));
        a.set("flatCstmHdrArrays", a.rows({{"1M1 (01)"}}));
        // Four is a minimum and not a limit: shorter lists are filled up, but a fifth name is
        // kept.
        a.set("ssnNmeArray", a.strings({"Strings", "Brass", "Winds", "Perc", "Choir"}));
        // An order code out of range becomes 0 and is not moved to the nearest valid one, so both
        // 7 and -1 read as 0; the fourth 0 is filled in.
        a.set("whichOrderArr", a.array({a.num(2), a.num(7), a.num(-1)}));
        // The count is limited instead: 9 becomes 3.
        a.setRaw("ovrDbSsns", plist_new_uint(9));
    }));
    EXPECT_EQ(c.hasCstmOrderArr, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(c.flatCstmHdrArrays, (TextRows{{"1M1 (01)"}, {""}, {""}, {""}}));
    EXPECT_EQ(c.ssnNmeArray, (Texts{"Strings", "Brass", "Winds", "Perc", "Choir"})) << "nothing is cut off";
    EXPECT_EQ(c.whichOrderArr, (std::vector<int64_t>{2, 0, 0, 0}));
    EXPECT_EQ(c.ovrDbSsns, 3);
}

TEST(ArchiveCodec, OversizedFilesAreRefusedWithTheirSizeInMegabytesOfAMillionBytes) {
    // The limit itself is still allowed; refusal begins one byte above it.
    EXPECT_FALSE(documentSizeRefusal(MaxDocumentBytes));
    // 200 << 20 is 209,715,200 bytes, so 209.7 MB when a megabyte is a million bytes. The limit of
    // 67,108,864 bytes gives 67.1 in the same way.
    EXPECT_EQ(documentSizeRefusal(200ull << 20), "The file is 209.7 MB; a document can be at most 67.1 MB.");
    // Zero bytes are no archive at all, so getting the size message shows that the size is checked
    // before anything is parsed.
    const std::string huge(200ull << 20, '\0');
    const ArchiveReadResult r = decodeArchive(huge);
    EXPECT_FALSE(r.contents);
    EXPECT_EQ(r.reason, "The file is 209.7 MB; a document can be at most 67.1 MB.");
    // Sizes that would read the same are given in bytes, so that the refusal never contradicts itself.
    EXPECT_EQ(documentSizeRefusal(MaxDocumentBytes + 1),
              "The file is 67,108,865 bytes; a document can be at most 67,108,864 bytes.");
    // Both sizes would round to 64.0 MB, so the exact bytes are shown; in the next case 65.0 and
    // 64.0 differ and megabytes are enough.
    EXPECT_EQ(documentSizeRefusal(64'000'001, 64'000'000),
              "The file is 64,000,001 bytes; a document can be at most 64,000,000 bytes.");
    EXPECT_EQ(documentSizeRefusal(65'000'000, 64'000'000),
              "The file is 65.0 MB; a document can be at most 64.0 MB.");
    // Small sizes fall under the same rule: both would read as 0.0 MB.
    EXPECT_EQ(documentSizeRefusal(2'000, 1'000),
              "The file is 2,000 bytes; a document can be at most 1,000 bytes.");
}

} // namespace
} // namespace tavrine
