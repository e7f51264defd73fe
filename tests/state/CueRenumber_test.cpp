/*
 * Checks how the following cue IDs are renumbered when a cue is added, given another ID or
 * deleted. The fixture plays the part of the windows: it sets up a list, queues the button the
 * user would press, runs the entry or deletion and reads the IDs back from sNA. The rules work on
 * that shared list and on tcFrmt, so each case sets its list anew. When adding, the following cues
 * are renumbered before the new row goes in; when deleting, the question comes before the row is
 * removed and the renumbering after it.
 */
#include "state/CueRenumber.h"

#include "CueListTestRows.h"
#include "platform/AlertPresenter.h"
#include "platform/ProgramWide.h"
#include "state/CueId.h"
#include "state/TcFormatting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavrine;
using namespace tavrine::cueid;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Ids = std::vector<std::string>;

namespace {

// Button indexes of the alerts.
constexpr int kStay = 0;
constexpr int kAdjust = 1;
// Button 1 has a name per alert, because the same index means something different in each of them.
constexpr int kNewCueIds = 1;
constexpr int kSubtract = 1;
constexpr int kCancel = 2;

class CueRenumbering : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        AlertPresenter::setCurrent(&alerts);
    }
    void TearDown() override { AlertPresenter::setCurrent(nullptr); }

    // Sets the list (Mx In 1000, 2000, ...) and the first cue's form.
    void list(const Ids& ids) {
        testrows::setIds(ids);
        // An empty list has no first cue to take the form from, and ids[0] would be out of range.
        if (!ids.empty())
            setFirstIdForm(ids[0]);
    }
    // Adds a cue the way the cue info window does and returns the list's IDs in order.
    Ids add(const std::string& typed, int64_t atf) {
        // Renumbers the following cues where the answer asks for it and returns the ID to use,
        // which can differ from the typed one. No value means that nothing is to be entered, and
        // the list then stays as it was.
        std::optional<std::string> id = enterNewCueId(typed, atf);
        if (id)
            sNA.addCueRow(testrows::row(atf, *id));
        return testrows::ids();
    }
    // Deletes a cue the way the spotting-notes window does.
    Ids remove(size_t row) {
        // Asked while the cue is still in the list, because the question depends on what follows
        // it. "Cancel" leaves the row where it is.
        GapAlertResult choice = askDeleteRenumbering(row);
        if (choice != GapAlertResult::cancel) {
            // The ID is copied before the erase, since the renumbering needs it when the row is
            // gone.
            std::string deleted = sNA.spNtArray[row][cue::CueId];
            sNA.spNtArray.erase(sNA.spNtArray.begin() + static_cast<long>(row));
            // Runs after the erase, so the same row index now points to the cue that followed the
            // deleted one.
            if (choice == GapAlertResult::subtract)
                renumberAfterDelete(static_cast<int>(row), deleted);
        }
        return testrows::ids();
    }

    ScriptedAlertPresenter alerts;
};

TEST_F(CueRenumbering, AddingACue) {
    struct Case {
        Ids before;
        std::string typed;
        int64_t atf;
        std::vector<int> answers;
        Ids after;
        size_t alertsShown;
    };
    // In the first case 1M02 is entered at 1500, ahead of the existing 1M02 at 2000. "Adjust"
    // moves 1M02 to 1M03 and 1M03 to 1M04, and the new cue takes the free number. An empty field
    // gives the same list with no alert, as the program chose the number itself. With 2M01 the
    // following cues can move to the new reel, numbered on from 1.
    const Case cases[] = {
        {{"1M01", "1M02", "1M03"}, "1M02", 1500, {kAdjust}, {"1M01", "1M02", "1M03", "1M04"}, 1},
        {{"1M01", "1M02", "1M03"}, "1M02", 1500, {kStay}, {"1M01", "1M02", "1M02", "1M03"}, 1},
        {{"1M01", "1M02", "1M03"}, "", 1500, {}, {"1M01", "1M02", "1M03", "1M04"}, 0},
        {{"1M01", "1M02", "1M03"}, "2M01", 1500, {kNewCueIds}, {"1M01", "2M01", "2M02", "2M03"}, 1},
        {{"1M01", "1M02", "1M03"}, "2M01", 1500, {kStay}, {"1M01", "2M01", "1M02", "1M03"}, 1},
        // Adjust stops before a gap, where adding 1 no longer makes a duplicate.
        {{"1M01", "1M02", "1M03", "1M05", "1M06"},
         "1M02",
         1500,
         {kAdjust},
         {"1M01", "1M02", "1M03", "1M04", "1M05", "1M06"},
         1},
        // A suffixed cue moves with its number; another reel is left alone.
        {{"1M01", "1M02", "1M02A", "2M03"},
         "1M02",
         1500,
         {kAdjust},
         {"1M01", "1M02", "1M03", "1M03A", "2M03"},
         1},
        // An ID that does not fit: "Try Different ID" abandons the entry.
        {{"1M01", "1M02", "1M03"}, "1M07", 1500, {1}, {"1M01", "1M02", "1M03"}, 1},
        {{"1M01", "1M02", "1M03"}, "1M07", 1500, {0}, {"1M01", "1M07", "1M02", "1M03"}, 1},
        // An empty field with no cue to number from enters nothing.
        {{}, "", 1500, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + " into a list of " + std::to_string(c.before.size()));
        alerts.clear();
        list(c.before);
        for (int a : c.answers)
            alerts.answer(a);
        EXPECT_THAT(add(c.typed, c.atf), ElementsAreArray(c.after));
        EXPECT_EQ(alerts.shown().size(), c.alertsShown);
        // An answer left over would mean that an expected alert was not raised, and it would be
        // used up by the next case.
        EXPECT_EQ(alerts.unusedAnswers(), 0u);
    }
}

TEST_F(CueRenumbering, ChangingACue) {
    struct Case {
        Ids before;
        size_t row;
        std::string id;
        std::vector<int> answers;
        Ids after;
    };
    // With 1M02 changed to 1M03 before 1M05, one number is left free, so "Subtract" makes 1M05
    // into 1M04 and 1M06 into 1M05. With 1M02 kept, two are free and both cues drop by 2. "Cancel"
    // here stops the renumbering only: the changed ID is entered just as with "Stay".
    const Case cases[] = {
        {{"1M01", "1M02", "1M03", "1M04"}, 1, "2M01", {kNewCueIds}, {"1M01", "2M01", "2M02", "2M03"}},
        {{"1M01", "1M02", "1M05", "1M06"}, 1, "1M03", {kSubtract}, {"1M01", "1M03", "1M04", "1M05"}},
        {{"1M01", "1M02", "1M05", "1M06"}, 1, "1M02", {kSubtract}, {"1M01", "1M02", "1M03", "1M04"}},
        {{"1M01", "1M02", "1M05", "1M06"}, 1, "1M03", {kStay}, {"1M01", "1M03", "1M05", "1M06"}},
        {{"1M01", "1M02", "1M05", "1M06"}, 1, "1M03", {kCancel}, {"1M01", "1M03", "1M05", "1M06"}},
        {{"1M01", "1M02", "1M03", "1M04"}, 0, "1M02", {kAdjust}, {"1M02", "1M03", "1M04", "1M05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before[c.row] + " to " + c.id);
        alerts.clear();
        list(c.before);
        // Set beforehand so that the check at the end shows the entry clearing it.
        tcFrmt.qIdEdited = true;
        for (int a : c.answers)
            alerts.answer(a);
        // The time passed is the cue's own Mx In, as the list puts row 0 at 1000 and row 1 at
        // 2000.
        EXPECT_TRUE(enterChangedCueId(c.id, c.row, 1000 * static_cast<int64_t>(c.row + 1)));
        EXPECT_THAT(testrows::ids(), ElementsAreArray(c.after));
        EXPECT_EQ(alerts.unusedAnswers(), 0u);
        EXPECT_FALSE(tcFrmt.qIdEdited);
    }
}

TEST_F(CueRenumbering, GapAlertNamesTheAmountSubtracted) {
    list({"1M01", "1M02", "1M05", "1M06"});
    alerts.answer(kSubtract);
    enterChangedCueId("1M02", 1, 2000);
    ASSERT_EQ(alerts.shown().size(), 1u);
    const Alert& a = alerts.shown()[0];
    // The amount is the count of unused numbers between the two cues: from 1M02 to 1M05 that is 5
    // - 2 - 1 = 2. A deletion further down asks about 1.
    EXPECT_EQ(a.messageText, "Should 2 be subtracted from the following Cue IDs' number?");
    EXPECT_EQ(a.informativeText, "Or should they stay the same?");
    EXPECT_THAT(a.buttons, ElementsAre("Stay", "Subtract 1", "Cancel"));

    alerts.clear();
    list({"1M01", "1M02", "1M03"});
    remove(0);
    EXPECT_EQ(alerts.shown()[0].messageText, "Should 1 be subtracted from the following Cue IDs' number?");
}

TEST_F(CueRenumbering, DeletingACue) {
    struct Case {
        Ids before;
        size_t row;
        std::vector<int> answers;
        Ids after;
    };
    // Deleting 1M02 moves 1M03 and 1M04 down by one. If 1M02A follows, it takes the deleted cue's
    // place as 1M02 and 1M03 keeps its number. Deleting 1M02A itself frees no number, so the rest
    // stays even with "Subtract".
    const Case cases[] = {
        {{"1M01", "1M02", "1M03", "1M04"}, 1, {kSubtract}, {"1M01", "1M02", "1M03"}},
        {{"1M01", "1M02", "1M03", "1M04"}, 1, {kStay}, {"1M01", "1M03", "1M04"}},
        {{"1M01", "1M02", "1M03", "1M04"}, 1, {kCancel}, {"1M01", "1M02", "1M03", "1M04"}},
        {{"1M01", "1M02", "1M02A", "1M03"}, 1, {kSubtract}, {"1M01", "1M02", "1M03"}},
        {{"1M01", "1M02", "1M02A", "1M03"}, 2, {kSubtract}, {"1M01", "1M02", "1M03"}},
        {{"1M01", "1M02", "1M03"}, 0, {kSubtract}, {"1M01", "1M02"}},
        {{"1M01", "1M02", "1M03"}, 2, {}, {"1M01", "1M02"}}, // the last cue: no alert
        // The first cue of a reel, after another reel's cues.
        {{"1M09", "2M01", "2M02", "2M03"}, 1, {kSubtract}, {"1M09", "2M01", "2M02"}},
        // An "A" cue of another number does not take the deleted cue's place.
        {{"1M01", "1M02", "1M03A", "1M04"}, 1, {kSubtract}, {"1M01", "1M02A", "1M03"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before[c.row]);
        alerts.clear();
        list(c.before);
        for (int a : c.answers)
            alerts.answer(a);
        EXPECT_THAT(remove(c.row), ElementsAreArray(c.after));
        // One alert per queued answer, and none for the last cue, which has nothing after it to
        // renumber.
        EXPECT_EQ(alerts.shown().size(), c.answers.size());
    }
}

TEST_F(CueRenumbering, PlainNumbersWhenLeadingZerosAreOff) {
    list({"1M5", "1M6", "1M7", "1M8"});
    tcFrmt.leadingZeros = false;
    alerts.answer(kSubtract);
    // The new numbers are written in the form the setting asks for, so 1M7 becomes 1M6 without a
    // zero.
    EXPECT_THAT(remove(1), ElementsAre("1M5", "1M6", "1M7"));
    alerts.answer(kAdjust);
    list({"1M5", "1M6", "1M7"});
    tcFrmt.leadingZeros = false;
    EXPECT_THAT(add("1M6", 1500), ElementsAre("1M5", "1M6", "1M7", "1M8"));
    // After a deletion with "Subtract 1" every following number of the reel is rewritten.
    list({"1M01", "1M02", "1M03"});
    tcFrmt.leadingZeros = false;
    alerts.answer(kSubtract);
    EXPECT_THAT(remove(2), ElementsAre("1M01", "1M02"));
    alerts.answer(kSubtract);
    list({"1M01", "1M02", "1M02A", "1M03"});
    tcFrmt.leadingZeros = false;
    // 1M02A takes the deleted place and is written as 1M2. The number 3 does not change, yet 1M03
    // is rewritten as 1M3, while 1M01 lies before the deletion and keeps its zero.
    EXPECT_THAT(remove(1), ElementsAre("1M01", "1M2", "1M3"));
}

TEST_F(CueRenumbering, FindsTheLastMatchingRow) {
    list({"1M01", "1M02", "1M02", "1M03"});
    // Two rows carry 1M02 and the later one is reported. The call also records the ID it looked
    // for in tcFrmt.
    EXPECT_EQ(findQIdRow("1M02", true), 2);
    EXPECT_EQ(tcFrmt.thisQid, "1M02");
    EXPECT_EQ(findQIdRow("1M01", false, 0), -1);
    // With an edited row given, that row is no match for itself, and the equal ID before it at row
    // 1 is not reported either. A row outside the list gives -1.
    EXPECT_EQ(findQIdRow("1M02", false, 2), -1);
    EXPECT_EQ(findQIdRow("1M02", false, 0), 2);
    EXPECT_EQ(findQIdRow("1M02", false, 99), -1);
}

TEST_F(CueRenumbering, NextReelIsLookedAtOnlyWhenACueFollows) {
    list({"1M01", "1M02", "1M03"});
    EXPECT_FALSE(reelDiffersFromNextQ("2M01", 5000, true));
    // A new cue at the same Mx In as the last one goes after it, so nothing follows and the reels
    // are not compared. At 1500 the next cue is 1M02, and reel 2 differs from it.
    EXPECT_FALSE(reelDiffersFromNextQ("2M01", 3000, true));
    EXPECT_TRUE(reelDiffersFromNextQ("2M01", 1500, true));
    EXPECT_FALSE(reelDiffersFromNextQ("1M05", 1500, true));
    EXPECT_TRUE(reelDiffersFromNextQ("2M01", 1000, false, 0));
    EXPECT_FALSE(reelDiffersFromNextQ("2M01", 2000, false, 2));
}

// IDs a file can hold go through every rule without harm: nothing crashes, and nothing is renumbered
// from an ID whose reel or number cannot be read.
TEST_F(CueRenumbering, MalformedAndOddIdsGoThroughEveryRule) {
    // Covers empty and missing parts, reels too long for an ID, the smallest 64-bit number as a
    // reel, full-width digits and a byte that is not valid UTF-8.
    const std::string odd[] = {
        "",     "M",    "1M", "1MA",    "12345678M1",        "１M01",
        "1m01", "1M-5", "MM", "1M\xFF", "1M05AAAAAAAAAAAAA", "-9223372036854775808M01"};
    for (const std::string& id : odd) {
        SCOPED_TRACE(id);
        for (const std::string& neighbour : odd) {
            // The odd neighbour stands both in the middle and at the end, so it is met as a
            // previous, a following and a last cue.
            list({"1M01", neighbour, "1M03", neighbour});
            splitQId(id);
            giveMeReel(id);
            giveMeQNum(id);
            giveMeQLetter(id);
            reelMatchesFirstQ(id);
            qNumFrmtOk(id);
            // The times fall before, on, between and after the four cues at 1000 to 4000.
            for (int64_t atf : {0, 500, 1000, 2500, 4000, 9000}) {
                qIdFitsNeighbours(id, atf, true);
                qIdFitsNeighbours(id, atf, false, 1);
                qIdFitsNeighbours(id, atf, false, 3);
                giveMeNewQId(atf, true);
                reelDiffersFromNextQ(id, atf, true);
                reelDiffersFromNextQ(id, atf, false, 3);
                renumberFollowingQIds(id, atf, true);
                renumberFollowingQIds(id, atf, false);
            }
            // Includes rows outside the list, -1, 4 and 10, which the row-based rules have to turn
            // away without touching memory beyond it.
            for (int row : {-1, 0, 1, 3, 4, 10}) {
                findQIdRow(id, true);
                adjustFollowingQIds(row);
                hasQNumGap(id, row);
                closeQNumGap(id, row);
                renumberAfterDelete(row, id);
            }
            checkQIdField(id, QIdField::CueInfo);
            checkQIdField(id, QIdField::CueEditor);
            enterNewCueId(id, 2500);
            enterChangedCueId(id, 1, 2000);
            askDeleteRenumbering(1);
            // The rules may change IDs but not the number of rows. Even enterNewCueId() just
            // returns an ID and leaves adding the row to its caller.
            EXPECT_EQ(sNA.spNtArray.size(), 4u);
        }
    }
    // Malformed IDs have no reel and no number, and every check refuses them.
    for (const std::string& id :
         {std::string(""), std::string("105"), std::string("1MA"), std::string("1M")}) {
        list({"1M01"});
        EXPECT_EQ(giveMeQNum(id), std::nullopt) << id;
        EXPECT_FALSE(qNumFrmtOk(id)) << id;
        EXPECT_FALSE(qIdFitsNeighbours(id, 5000, true)) << id;
    }
    // An unreadable ID in the list is never renumbered.
    list({"1M01", "1M02", "1MX", "1M03"});
    alerts.answer(kAdjust);
    add("1M02", 1500);
    // The old 1M02 becomes 1M03 and the adjusting ends at 1MX, whose number cannot be read. The
    // cue behind it is not reached and keeps 1M03, so that ID now stands in the list twice.
    EXPECT_THAT(testrows::ids(), ElementsAre("1M01", "1M02", "1M03", "1MX", "1M03"));
}

} // namespace
