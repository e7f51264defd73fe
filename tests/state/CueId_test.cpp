/*
 * Checks the rules for cue IDs, which consist of a reel, the separator M or m, a number and an
 * optional suffix. An ID is split first, and the number, the suffix, the form checks, the
 * comparison with neighbouring cues and the proposal of a new ID build on those parts. The rules
 * share program-wide state: sNA holds the cue list, while tcFrmt keeps the last separator, the
 * leading-zero setting and the form of the first cue's ID. Some of the reading functions write to
 * tcFrmt, so the order of calls matters.
 */
#include "state/CueId.h"

#include "CueListTestRows.h"
#include "platform/AlertPresenter.h"
#include "platform/ProgramWide.h"
#include "state/CueIdChars.h"
#include "state/StateOfTheOnion.h"
#include "state/TcFormatting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavrine;
using namespace tavrine::cueid;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class CueIdRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so a test starts with an empty list and its own alert presenter.
        // TearDown takes the presenter out again before the member it points to is destroyed.
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
    }
    void TearDown() override { AlertPresenter::setCurrent(nullptr); }

    ScriptedAlertPresenter alerts;
};

TEST_F(CueIdRules, SplitRecordsTheSeparator) {
    EXPECT_THAT(splitQId("1M05"), ElementsAre("1", "05"));
    EXPECT_EQ(tcFrmt.idSeperater, "M");
    EXPECT_THAT(splitQId("1m05"), ElementsAre("1", "05"));
    EXPECT_EQ(tcFrmt.idSeperater, "m");
    // The first separator splits, and a later one stays in the number part. Without a separator
    // the result is empty and the recorded one is kept, while "M" alone gives two empty parts.
    EXPECT_THAT(splitQId("1M5m"), ElementsAre("1", "5m"));
    EXPECT_EQ(tcFrmt.idSeperater, "M");
    EXPECT_THAT(splitQId("105"), IsEmpty());
    EXPECT_EQ(tcFrmt.idSeperater, "M");
    EXPECT_THAT(splitQId("M"), ElementsAre("", ""));
}

TEST_F(CueIdRules, NumbersAndLetters) {
    struct Case {
        std::string id;
        std::optional<int> number;
        std::string letter;
    };
    // At most two digits make the number and the rest is the suffix, so 1M123 is number 12 with
    // "3" behind it. A sign, a second separator or full-width digits give no number at all.
    const Case cases[] = {
        {"1M05", 5, ""},   {"1M05A", 5, "A"}, {"1M123", 12, "3"},   {"M7", 7, ""},      {"1M5B", 5, "B"},
        {"1M5", 5, ""},    {"12AB", {}, ""},  {"1M12AB", 12, "AB"}, {"1M1AB", 1, "AB"}, {"1M", {}, ""},
        {"1MA", {}, ""},   {"1M-5", {}, ""},  {"1M+5", {}, ""},     {"1MM5", {}, ""},   {"１M０５", {}, ""},
        {"1M05é", 5, "é"}, {"1M5é", 5, "é"},
    };
    tcFrmt.leadingZeros = true;
    sNA.spNtArray = {testrows::row(0, "1M01")}; // not empty: the number form stays as it is
    for (const auto& c : cases) {
        EXPECT_EQ(giveMeQNum(c.id), c.number) << c.id;
        EXPECT_EQ(giveMeQLetter(c.id), c.letter) << c.id;
    }
    EXPECT_TRUE(tcFrmt.leadingZeros);
}

TEST_F(CueIdRules, FirstNumberOfAnEmptyListOrAnOpeningDocumentDecidesLeadingZeros) {
    struct Case {
        std::string id;
        bool leadingZeros;
    };
    for (const auto& c : {Case{"1M05", true}, Case{"1M5", false}, Case{"1M15", false}, Case{"1M05A", true},
                          Case{"1M5A", false}}) {
        // Starts from the opposite value, so the check passes only if giveMeQNum() wrote the
        // setting. It does so while the list is empty or a document is opening: 1M05 turns the
        // zeros on, 1M5 and 1M15 turn them off.
        tcFrmt.leadingZeros = !c.leadingZeros;
        giveMeQNum(c.id);
        EXPECT_EQ(tcFrmt.leadingZeros, c.leadingZeros) << c.id;
    }
    sNA.spNtArray = {testrows::row(0, "1M01")};
    tcFrmt.leadingZeros = true;
    giveMeQNum("1M5");
    EXPECT_TRUE(tcFrmt.leadingZeros);
    sOTO.fileOpening = true;
    giveMeQNum("1M5");
    EXPECT_FALSE(tcFrmt.leadingZeros);
    // An unreadable first ID leaves the form alone.
    giveMeQNum("1MA");
    EXPECT_FALSE(tcFrmt.leadingZeros);
}

TEST_F(CueIdRules, NumberPartForm) {
    struct Case {
        std::string id;
        bool ok;
    };
    // The part after the separator must start with a digit, may have a second one and then
    // letters, and has at most seven characters: 05ABCDE passes, 05ABCDEF does not. The full-width
    // digit passes here, although giveMeQNum() reads no number from １M０５.
    const Case cases[] = {
        {"1M5", true},   {"1M05", true},        {"1M5A", true},
        {"1M05A", true}, {"1M05AB", true},      {"1M5AB", true},
        {"1M5é", true},  {"1M05ABCDE", true}, // seven characters
        {"1M", false},   {"1MA", false},        {"1M123", false},
        {"1M-5", false}, {"1M05ABCDEF", false}, {"1M05ABCDEFG", false},
        {"1M5-", false}, {"105", false},        {"", false},
        {"1M５", true}, // full-width digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(qNumFrmtOk(c.id), c.ok) << c.id;
}

TEST_F(CueIdRules, ReelMustFollowTheFirstCuesForm) {
    struct Case {
        std::string first, id;
        bool ok;
    };
    // An ID has to agree with the first cue in the case of its separator and in whether it has a
    // reel. The reel's value may differ, but it has to be numeric and 123 is too long.
    const Case cases[] = {
        {"1M01", "2M05", true},  {"1M01", "M05", false},  {"1M01", "1m05", false}, {"1M01", "123M05", false},
        {"1M01", "12M05", true}, {"1M01", "AM05", false}, {"1M01", "105", false},  {"M01", "M07", true},
        {"M01", "1M07", false},  {"M01", "m07", false},   {"1m01", "2m05", true},  {"1M01", "１M05", true},
    };
    for (const auto& c : cases) {
        setFirstIdForm(c.first);
        EXPECT_EQ(reelMatchesFirstQ(c.id), c.ok) << c.first << " " << c.id;
    }
}

TEST_F(CueIdRules, FirstCueOfAnEmptyList) {
    struct Case {
        std::string id;
        bool fits;
    };
    // With no other cue to compare with, the ID needs a reel, and that reel may not be 0.
    for (const auto& c : {Case{"1M01", true}, Case{"M01", false}, Case{"0M01", false}, Case{"99M01", true}})
        EXPECT_EQ(qIdFitsNeighbours(c.id, 500, true), c.fits) << c.id;
}

TEST_F(CueIdRules, NewCueBetweenTwoOthers) {
    testrows::setIds({"1M02", "1M04", "1M06"}); // Mx In 1000, 2000, 3000
    struct Case {
        std::string id;
        bool fits;
    };
    // The following cue may carry the same ID: the duplicate step offers to push it up.
    const Case cases[] = {{"1M06", true},  {"1M05", true},  {"1M03", false},
                          {"1M07", false}, {"1M02", false}, {"2M01", true}};
    for (const auto& c : cases)
        EXPECT_EQ(qIdFitsNeighbours(c.id, 2500, true), c.fits) << c.id;
}

TEST_F(CueIdRules, EveryPositionScansForDuplicatesAndComparesEveryNeighbour) {
    testrows::setIds({"1M02", "1M04", "1M06", "1M08"});
    struct Case {
        std::string id;
        int64_t atf;
        bool isNew;
        size_t editedRow;
        bool fits;
    };
    // The four cues lie at 1000 to 4000, so 500 comes before the first and 5000 after the last.
    // The row number matters for an edited cue, whose own ID must not count as a duplicate; for a
    // new cue it is left at 0.
    const Case cases[] = {
        {"1M04", 5000, true, 0, false}, // new last cue duplicating an earlier one
        {"1M09", 5000, true, 0, true},
        {"1M07", 5000, true, 0, false},  // new last cue below the previous number
        {"1M06", 500, true, 0, false},   // new first cue duplicating a cue after the following one
        {"1M01", 500, true, 0, true},    // new first cue before 1M02
        {"1M03", 500, true, 0, false},   // above the following cue's number
        {"1M03", 1000, false, 0, true},  // edited first cue still below the next
        {"1M05", 1000, false, 0, false}, // edited first cue above the next
        {"1M06", 4000, false, 3, false}, // edited last cue duplicating an earlier one
        {"1M08", 4000, false, 3, true},  // its own ID is no duplicate
        {"1M05", 4000, false, 3, false}, // below the previous number
        {"99M01", 500, true, 0, true},   // another reel
        {"99M04", 500, true, 0, true},   // the same text in another reel is another ID
        {"1M08", 1000, true, 0, false},  // new first cue duplicating the last
        {"1M05", 2000, false, 9, false}, // an edited row outside the list is refused
    };
    for (const auto& c : cases)
        EXPECT_EQ(qIdFitsNeighbours(c.id, c.atf, c.isNew, c.editedRow), c.fits)
            << c.id << " at " << c.atf << (c.isNew ? " new" : " edited");
}

TEST_F(CueIdRules, FirstCueWithoutReelIsRefusedOnlyWhileNothingFollows) {
    testrows::setIds({"M05"});
    EXPECT_TRUE(qIdFitsNeighbours("M01", 500, true));       // a following cue is read
    EXPECT_FALSE(qIdFitsNeighbours("M06", 500, true));      // above it
    EXPECT_FALSE(qIdFitsNeighbours("M01", 1000, false, 0)); // the only cue, edited: nothing follows
    EXPECT_TRUE(qIdFitsNeighbours("1M01", 1000, false, 0));
}

TEST_F(CueIdRules, ProposesTheNextNumber) {
    tcFrmt.leadingZeros = true;
    testrows::setIds({"1M02", "1M03", "1M05A"});
    EXPECT_EQ(giveMeNewQId(5000, true), "1M06"); // after the last
    // The proposal may equal the ID of the cue that follows. Making room for it is left to the
    // renumbering.
    EXPECT_EQ(giveMeNewQId(1500, true), "1M03"); // between 1M02 and 1M03
    EXPECT_EQ(giveMeNewQId(3000, true), "1M04"); // at the same Mx In as 1M05A: numbers on from 1M03
    testrows::setIds({"2M03", "2M04"});
    // Before the first cue the proposal takes that cue's reel and starts at 1, even though 2M01
    // lies two below 2M03.
    EXPECT_EQ(giveMeNewQId(500, true), "2M01");  // before the first
    EXPECT_EQ(giveMeNewQId(1000, true), "2M01"); // at the first cue's Mx In: nothing comes before it
    tcFrmt.leadingZeros = false;
    testrows::setIds({"3m7", "3m9"});
    // Separator case and number form come from the list and the setting, hence a small m and no
    // zero.
    EXPECT_EQ(giveMeNewQId(1500, true), "3m8");
    EXPECT_EQ(tcFrmt.idSeperater, "m");
}

TEST_F(CueIdRules, ProposalStepsOverUnreadableIds) {
    testrows::setIds({"1M04", "", "junk"});
    // The last two IDs give no number, so the search goes back to 1M04. In the next list "M" has
    // no number either, but its separator is enough for M01.
    EXPECT_EQ(giveMeNewQId(5000, true), "1M05");
    testrows::setIds({"", "M"});
    EXPECT_EQ(giveMeNewQId(5000, true), "M01");
    sNA.spNtArray.clear();
    EXPECT_EQ(giveMeNewQId(5000, true), "");
}

TEST_F(CueIdRules, FieldCheck) {
    // Empty list: the first ID sets the form.
    EXPECT_TRUE(checkQIdField("1M01", QIdField::CueInfo));
    EXPECT_EQ(tcFrmt.firstReel, "1");
    EXPECT_EQ(tcFrmt.firstIdSeperater, "M");
    EXPECT_TRUE(alerts.shown().empty());
    // On an empty list an ID is required, as there is nothing to number from. With cues present,
    // the cases below accept an empty field.
    EXPECT_FALSE(checkQIdField("", QIdField::CueInfo));
    EXPECT_FALSE(checkQIdField("105", QIdField::CueInfo));
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].messageText,
              "Either there's no CueID for the first cue, or the Cue ID format is wrong.");
    EXPECT_EQ(alerts.shown()[0].informativeText, "Check out the documentation regarding cue ID formatting.");

    testrows::setIds({"1M01"});
    setFirstIdForm("1M01");
    struct Case {
        std::string id;
        QIdField field;
        bool ok;
    };
    // The last three fail for different reasons: a missing reel, a third digit, and a separator in
    // the other case than the first cue's.
    const Case cases[] = {
        {"", QIdField::CueInfo, true},        {"2M05", QIdField::CueInfo, true},
        {"M05", QIdField::CueInfo, false},    {"2M123", QIdField::CueInfo, false},
        {"", QIdField::CueEditor, true},      {"2M05", QIdField::CueEditor, true},
        {"2m05", QIdField::CueEditor, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkQIdField(c.id, c.field), c.ok) << c.id;
}

TEST_F(CueIdRules, AlertsAndTheirAnswers) {
    alerts.answer(0);
    alerts.answer(1);
    // Answers are used in the order they were queued. Button 0, "Enter Anyway", gives false and
    // button 1 gives true, so true means that the entry is to be given up.
    EXPECT_FALSE(oddQIdAlert());
    EXPECT_TRUE(oddQIdAlert());
    const Alert& shown = alerts.shown()[0];
    EXPECT_EQ(shown.messageText,
              "The Cue ID might not make sense, or if for the first cue, does not include a reel number.");
    EXPECT_EQ(shown.informativeText,
              "Would you like to enter it anyway, or try entering a different Cue ID?");
    EXPECT_THAT(shown.buttons, ElementsAre("Enter Anyway", "Try Different ID"));
}

TEST(CueIdCharacters, NumericAndLetterClasses) {
    // The class is wider than 0 to 9: it takes digits of other scripts, superscripts, fractions
    // and Roman numeral signs. An empty string or a stray byte belongs to neither class.
    for (const char* c : {"0", "9", "５", "٣", "²", "½", "Ⅻ", "③"})
        EXPECT_TRUE(isNumericChar(c)) << c;
    for (const char* c : {"A", "-", " ", "M", "é", "\xFF", ""})
        EXPECT_FALSE(isNumericChar(c)) << c;
    for (const char* c : {"A", "z", "é", "Ж", "ｂ", "あ"})
        EXPECT_TRUE(isLetterChar(c)) << c;
    for (const char* c : {"5", "-", "#", "\xC3", "🎵"})
        EXPECT_FALSE(isLetterChar(c)) << c;
    // Splits by UTF-8 character, so é stays whole. The invalid byte becomes an element of its own
    // and is not dropped.
    EXPECT_THAT(characters("1M05é\xFF"), ElementsAre("1", "M", "0", "5", "é", "\xFF"));
}

} // namespace
