/*
 * Keeps the cue list and all that is derived from it in step. sortSpNtArray orders the rows by Mx
 * In, passes the permutation to the timing notes store if the document has such notes, rebuilds
 * the display grids, the tallies and sOTO.fileArray, and has the window reload. addCueRow does the
 * same sizing for a single new row. Rows are vectors of text cells indexed by the cue:: constants,
 * and the state lives in the program-wide sNA and sOTO, which the fixture resets.
 */
#include "state/SpottingNotesArrays.h"

#include "CueListTestRows.h"
#include "platform/ProgramWide.h"
#include "state/StateOfTheOnion.h"
#include "state/TnStoreHooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavrine;
using ::testing::ElementsAre;
using testrows::row;

namespace {

// Stands in for the timing notes store and keeps each permutation it is given, so a test can check
// both how often the store was called and with what.
struct RecordingHooks : TnStoreHooks {
    std::vector<std::vector<size_t>> orders;
    void sortTnCues(const std::vector<size_t>& order) override { orders.push_back(order); }
};

// Notes how many display lines exist at the moment of the reload. That exposes a reload that comes
// too early, which a look at the final state would miss.
struct CountingWindow : SnVcStuff {
    int reloads = 0;
    size_t linesAtReload = 0;
    void loadList() override {
        ++reloads;
        linesAtReload = sNA.snDsplyArray.size();
    }
    void enterSavedTime() override {}
};

class CueListModel : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        sOTO.tcType = 5; // 24 fps
    }
    // The store installs its hooks for the whole run; put them back after a test replaced them.
    void TearDown() override { setTnStoreHooks(installedHooks); }

    // Read when the fixture is constructed, before the test body can install its own hooks, so
    // this is the pointer to put back.
    TnStoreHooks* installedHooks = &tnStoreHooks();
};

std::vector<std::string> column(size_t index) {
    std::vector<std::string> out;
    for (const auto& r : sNA.spNtArray)
        out.push_back(r[index]);
    return out;
}

TEST_F(CueListModel, BuildsRowWithSyncPoint) {
    // The argument order is not the cell order: the note is passed before "BI" but stored after
    // it. The cue lasts 87634 - 86400 = 1234 frames, which is 51 s and 10 frames at 24 fps, and
    // the sync point lies 24 frames, or 0:01.00, after the start.
    sNA.buildCueArray(86400, 87634, "1M01", "Opening", "fade in", "cut", "a note", "BI", 86424, "door slam",
                      true, "tU", 3);
    EXPECT_THAT(sNA.cueArray, ElementsAre("0086400", "0087634", "01:00:00:00", "01:00:51:10", "0:51.42",
                                          "1M01", "Opening", "fade in", "cut", "BI", "a note", "0086424",
                                          "01:00:01:00", "0:01.00", "door slam", "yesSp", "tU", "3"));
    // Building fills only cueArray; the list changes when the row is added or sorted in.
    EXPECT_TRUE(sNA.spNtArray.empty());
}

TEST_F(CueListModel, BuildsRowWithoutSyncPointKeepingItsDescription) {
    sNA.buildCueArray(0, 24, "1M01", "", "", "", "", "", 12, "kept", false, "cU", 0);
    const CueRow& r = sNA.cueArray;
    EXPECT_EQ(r[cue::MxInFrames], "0000000");
    // The 12 passed in is dropped without a sync point. The cell holds a bare "0", not seven
    // digits, and both time cells stay empty.
    EXPECT_EQ(r[cue::SpFrames], "0");
    EXPECT_EQ(r[cue::SpTc], "");
    EXPECT_EQ(r[cue::SpAfterIn], "");
    EXPECT_EQ(r[cue::SpDescription], "kept");
    EXPECT_EQ(r[cue::HasSp], "noSp");
    EXPECT_EQ(r[cue::EventCount], "0");
}

TEST_F(CueListModel, AddCueRowToEmptyListSizesEverything) {
    sNA.addCueRow(row(1000, "1M01"));
    EXPECT_EQ(sNA.spNtArray.size(), 1u);
    EXPECT_EQ(sOTO.qsCount, 1);
    // Each cue takes five display lines, so newCount is five times qsCount and must equal the size
    // of snDsplyArray.
    EXPECT_EQ(sNA.newCount, 5u);
    ASSERT_EQ(sNA.snDsplyArray.size(), 5u);
    for (const auto& line : sNA.snDsplyArray)
        EXPECT_EQ(line.size(), 4u);
    ASSERT_EQ(sNA.mqlArray.size(), 1u);
    EXPECT_EQ(sNA.mqlArray[0].size(), 5u);
}

TEST_F(CueListModel, SortsByFrameCountStablyIncludingNegativeAndEightDigitCounts) {
    // Text order would put "-0000012" and "10000000" in the wrong places.
    std::vector<CueRow> rows = {row(1234, "a"), row(999, "b"), row(10000000, "c"),
                                row(-12, "d"),  row(999, "e"), row(0, "f")};
    rows[2][cue::MxInFrames] = "10000000";
    sNA.sortSpNtArray(rows);
    // "b" and "e" both start at 999 and keep the order they came in.
    EXPECT_THAT(column(cue::CueId), ElementsAre("d", "f", "b", "e", "a", "c"));
}

TEST_F(CueListModel, SortRebuildsGridsFileArrayAndFlags) {
    // The flags are switched on first because the sort has to clear them: they describe a
    // selection and a display form that no longer hold for the rebuilt list.
    sOTO.doingTotMx = true;
    sOTO.slctnExsts = true;
    sOTO.tempQhasSp = true;
    sNA.sortSpNtArray({row(3000, "1M03"), row(1000, "1M01"), row(2000, "1M02")});
    EXPECT_EQ(sOTO.qsCount, 3);
    EXPECT_EQ(sNA.newCount, 15u);
    EXPECT_EQ(sNA.snDsplyArray.size(), 15u);
    EXPECT_EQ(sNA.mqlArray.size(), 3u);
    EXPECT_FALSE(sOTO.doingTotMx);
    EXPECT_FALSE(sOTO.slctnExsts);
    EXPECT_FALSE(sOTO.tempQhasSp);
    // Index 0 of fileArray is the header row, so cue n of spNtArray sits at n + 1 and three cues
    // make four rows.
    ASSERT_EQ(sOTO.fileArray.size(), 4u);
    EXPECT_EQ(sOTO.fileArray[1], sNA.spNtArray[0]);
    EXPECT_EQ(sOTO.fileArray[3][cue::CueId], "1M03");
    EXPECT_EQ(sNA.snDsplyArray[5][0].string(), "1M02");
}

TEST_F(CueListModel, TimingNotesFollowTheSortOnceWithThePermutation) {
    RecordingHooks hooks;
    setTnStoreHooks(&hooks);
    sOTO.hasTimingNotes = true;
    sNA.sortSpNtArray({row(3000, "c"), row(1000, "a"), row(2000, "b"), row(1000, "a2")});
    ASSERT_EQ(hooks.orders.size(), 1u);
    // Entry i is the old index of the row now at i. The rows starting at 1000 were at 1 and 3,
    // then come 2 and 0. The inverse mapping would be 3, 0, 2, 1 and would attach timing notes to
    // the wrong cues.
    EXPECT_THAT(hooks.orders[0], ElementsAre(1, 3, 2, 0));
}

TEST_F(CueListModel, WithoutTimingNotesTheStoreIsNotTouched) {
    RecordingHooks hooks;
    setTnStoreHooks(&hooks);
    sNA.sortSpNtArray({row(3000, "c"), row(1000, "a")});
    EXPECT_TRUE(hooks.orders.empty());
}

TEST_F(CueListModel, EmptySortStillReloadsTheWindow) {
    CountingWindow window;
    sNA.snDelegate = &window;
    sNA.sortSpNtArray({});
    // Returning early on an empty list would leave the previous cues on screen.
    EXPECT_EQ(window.reloads, 1);
    EXPECT_TRUE(sNA.spNtArray.empty());
    EXPECT_TRUE(sNA.snDsplyArray.empty());
    EXPECT_TRUE(sNA.mqlArray.empty());
    EXPECT_EQ(sNA.mUcQs + sNA.mUtQs + sNA.mScQs + sNA.mStQs, 0);
    EXPECT_EQ(sOTO.qsCount, 0);
    EXPECT_EQ(sOTO.fileArray.size(), 1u); // the header row alone
}

TEST_F(CueListModel, WindowReloadsAfterTheGridsAreBuilt) {
    CountingWindow window;
    sNA.snDelegate = &window;
    sNA.addCueRow(row(1000, "1M01"));
    EXPECT_EQ(window.reloads, 1);
    // Five lines instead of 0 show that the grids were ready when the window asked for them.
    EXPECT_EQ(window.linesAtReload, 5u);
}

TEST_F(CueListModel, ShortRowsFromADamagedFileAreCompletedNotDropped) {
    CueRow shortRow = {"0002000", "0002100"};
    sNA.sortSpNtArray({shortRow, row(1000, "1M01")});
    ASSERT_EQ(sNA.spNtArray.size(), 2u);
    // The two cells are filled up to CellCount, so later code can index any column of the row.
    // With Mx In 2000 it sorts behind 1M01.
    EXPECT_EQ(sNA.spNtArray[1].size(), cue::CellCount);
    EXPECT_EQ(sNA.spNtArray[1][cue::MxOutFrames], "0002100");
}

TEST_F(CueListModel, PadTfStrsRestoresSevenDigitFrameTexts) {
    struct Case {
        std::string out, sp, hasSp, in;
        std::string wantOut, wantSp;
    };
    // The out cell is padded whatever HasSp says, the sync cell only with "yesSp". The sign does
    // not count towards the seven digits: "-12" becomes "-0000012".
    const Case cases[] = {
        {"1234", "2000", "noSp", "1234", "0001234", "2000"},      // "noSp" keeps its sync text
        {"0012345", "2000", "yesSp", "12", "0012345", "0002000"}, // Mx In is left alone
        {"abc", "x1", "yesSp", "1", "abc", "x1"},                 // not numbers: left for the user to see
        {"-12", "0", "yesSp", "1", "-0000012", "0000000"},
    };
    for (const auto& c : cases) {
        CueRow r = row(0, "1M01");
        r[cue::MxInFrames] = c.in;
        r[cue::MxOutFrames] = c.out;
        r[cue::SpFrames] = c.sp;
        r[cue::HasSp] = c.hasSp;
        // The second row has a single cell, so padTfStrs must check a row's size before it touches
        // the out and sync columns.
        sNA.spNtArray = {r, CueRow{"1"}};
        sNA.padTfStrs();
        EXPECT_EQ(sNA.spNtArray[0][cue::MxOutFrames], c.wantOut) << c.out;
        EXPECT_EQ(sNA.spNtArray[0][cue::SpFrames], c.wantSp) << c.sp;
        EXPECT_EQ(sNA.spNtArray[0][cue::MxInFrames], c.in);
    }
}

TEST_F(CueListModel, ResetEmptiesGridsAndTalliesOfThePreviousDocument) {
    sNA.sortSpNtArray({row(1000, "1M01", "tU", 240), row(2000, "1M02", "cS", 48)});
    // Without this check the zeros below would also pass if the tallies had not been filled at
    // all.
    ASSERT_EQ(sNA.mUtQs, 1);
    resetProgramWide();
    EXPECT_TRUE(sNA.spNtArray.empty());
    EXPECT_TRUE(sNA.snDsplyArray.empty());
    EXPECT_TRUE(sNA.mqlArray.empty());
    EXPECT_EQ(sNA.mUtQs, 0);
    EXPECT_EQ(sNA.mScQs, 0);
    EXPECT_EQ(sNA.mTuTotFrms, 0);
    EXPECT_EQ(sNA.totTuStr, "");
}

// Uses no fixture, as the name lists are static and need no program state.
TEST(CueListUndoNames, ListsAreExactAndShareTwoNames) {
    EXPECT_EQ(SpottingNotesArrays::exmptXtraUnds.size(), 15u);
    EXPECT_TRUE(SpottingNotesArrays::isExmptXtraUnd("Workprint Info"));
    EXPECT_FALSE(SpottingNotesArrays::isExmptXtraUnd("Edit Cue"));
    // The lookup is case-sensitive, so an undo name must be spelled exactly as in the list.
    EXPECT_FALSE(SpottingNotesArrays::isExmptXtraUnd("workprint info"));
    EXPECT_TRUE(SpottingNotesArrays::isTnSnapshotUnd("Edit Cue"));
    // The lists overlap in these names, so a match in one does not rule out the other and callers
    // have to ask both.
    for (const char* both : {"Change Movie Start", "Set Frame Address"}) {
        EXPECT_TRUE(SpottingNotesArrays::isExmptXtraUnd(both));
        EXPECT_TRUE(SpottingNotesArrays::isTnSnapshotUnd(both));
    }
    EXPECT_EQ(SpottingNotesArrays::qIn.size(), 8u);
    EXPECT_EQ(SpottingNotesArrays::qOut.size(), 9u);
}

} // namespace
