// The project-management model: rows, names and counts, assignments, task moves, the display cells and
// their styles, and the task rows following the cue list.

#include "WfFixture.h"

#include "state/MxSwitches.h"

using namespace tavrine;
using namespace tavrine::wftest;

namespace {

class WfModelTest : public WfTest {};

// Fills the model with rows, then checks that a program-wide reset empties it. Two tasks over
// three cues give 2 × 3 = 6 rows, and the row of a cell is task × cue count + cue: Copy on 1M02 is
// 1 × 3 + 1 = row 4.
TEST_F(WfModelTest, AFreshModelAndOneAfterAClose) {
    EXPECT_TRUE(wFA.teamArray.empty());
    EXPECT_EQ(wFA.glbTtl, "Global");
    EXPECT_TRUE(wFA.prdctnID.empty());
    EXPECT_EQ(wFA.qTaskCount, 0);

    setCueList({"1M01", "1M02", "1M03"});
    wFA.addQsTask("Orchestrate");
    wFA.addQsTask("Copy");
    // Task-major: every cue of task 0, then every cue of task 1; no member gives empty assignments.
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::CueId),
              (std::vector<std::string>{"1M01", "1M02", "1M03", "1M01", "1M02", "1M03"}));
    EXPECT_EQ(
        names(wFA.allQsTsksArray, wftask::Name),
        (std::vector<std::string>{"Orchestrate", "Orchestrate", "Orchestrate", "Copy", "Copy", "Copy"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Assignment), std::vector<std::string>(6, ""));

    // These two lists get a row by hand, since the reset could not be seen to clear them if they
    // were empty already.
    wFA.multTsksQsRowsArr = {{"0", ""}};
    wFA.tsksMeetsArr = {{"t", "id"}};
    resetProgramWide();
    EXPECT_TRUE(wFA.allQsTsksArray.empty());
    EXPECT_TRUE(wFA.justTsksArray.empty());
    EXPECT_TRUE(wFA.multTsksQsRowsArr.empty());
    EXPECT_TRUE(wFA.tsksMeetsArr.empty());
    EXPECT_EQ(wFA.qTaskCount, 0);
    EXPECT_FALSE(sOTO.qTsksPopulated);
}

// An assignment is a text with one digit per team member, in team order, and an empty text means
// the task was never assigned.
TEST_F(WfModelTest, AssignmentsFollowTheTeam) {
    wFA.teamArray = {{"A", ""}, {"B", ""}, {"C", ""}};
    struct Case {
        std::string in, fitted;
    };
    // With three members, "1" is padded with zeros to "100" and "0101" is cut to "010". The empty
    // text is not padded, so it stays apart from "000", which was assigned and then cleared.
    for (const Case& c : {Case{"", ""}, Case{"1", "100"}, Case{"0101", "010"}, Case{"010", "010"}})
        EXPECT_EQ(wFA.fitToTeam(c.in), c.fitted) << c.in;

    // A third member lengthens "10" to "100", while the row that was never assigned keeps its
    // empty text.
    wFA.teamArray = {{"A", ""}, {"B", ""}};
    wFA.allQsTsksArray = {task("1M01", "T", "10"), task("1M01", "U", "")};
    wFA.makeMmbrArray("C", "copyist");
    wFA.addMmbr();
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Assignment), (std::vector<std::string>{"100", ""}));

    // Clearing turns "101" into "000", but an empty text stays empty although the team now has
    // three members.
    wFA.bnryTeam = "101";
    wFA.clearBnryTeam();
    EXPECT_EQ(wFA.bnryTeam, "000");
    wFA.bnryTeam.clear();
    wFA.clearBnryTeam();
    EXPECT_EQ(wFA.bnryTeam, "");

    // Two task rows are still in allQsTsksArray here, but justTsksArray is empty, so rows without
    // task names do not raise the flag.
    wFA.teamArray.clear();
    EXPECT_EQ(wFA.zeroAssignment(), "");
    wFA.countTsks();
    EXPECT_FALSE(sOTO.qTsksPopulated) << "no cue-based task: the flag stays as it was";
}

// A move exchanges whole blocks of rows, one block per task and as long as the cue list. Here rows
// 0-1 change places with rows 2-3, so the notes travel while the column of cue IDs reads the same
// as before.
TEST_F(WfModelTest, MovingATaskKeepsEveryRowOnItsCue) {
    setCueList({"1M01", "1M02"});
    wFA.justTsksArray = {"A", "B"};
    wFA.allQsTsksArray = {
        task("1M01", "A", "", "dNo", "", "cNo", "", "a0"), task("1M02", "A", "", "dNo", "", "cNo", "", "a1"),
        task("1M01", "B", "", "dNo", "", "cNo", "", "b0"), task("1M02", "B", "", "dNo", "", "cNo", "", "b1")};
    wFA.moveQsTask(0, +1);
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Note), (std::vector<std::string>{"b0", "b1", "a0", "a1"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::CueId),
              (std::vector<std::string>{"1M01", "1M02", "1M01", "1M02"}));

    // A global row has "Global" in its cue ID cell and leaves the due and done cells empty, where
    // a new cue-based row holds "dNo" and "cNo".
    wFA.addGlblTask("X");
    EXPECT_EQ(wFA.mstrGlblTaskArray.back(), (WfTaskRow{"Global", "X", "", "", "", "", "", ""}));
    EXPECT_EQ(wFA.glbTskCount, 1);
}

// Checks the length, the dashes and the round trip rather than the hour, so the result does not
// hang on the local time zone. The clock stands on a full minute, so a text without seconds loses
// nothing. A day such as 02-31 is refused, not carried over into March.
TEST_F(WfModelTest, DateTextsAreGregorianAsciiAndAnUnreadableOneIsNoDate) {
    const text::TimePoint when = view.clock;
    const std::string shown = WorkFlowArrays::dateToTxt(when);
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown[2], '-');
    EXPECT_EQ(shown[5], '-');
    EXPECT_EQ(WorkFlowArrays::txtToDate(shown), when);
    for (const char* bad :
         {"", "03/10/2025 09:00", "13-01-2025 09:00", "02-31-2025 09:00", "٠٣-١٠-٢٠٢٥ ٠٩:٠٠"})
        EXPECT_FALSE(WorkFlowArrays::txtToDate(bad).has_value()) << bad;
}

// Any assigned member makes a cell bold and a due date underlines it; with neither it is oblique.
// The highlights are a background laid over that style.
TEST_F(WfModelTest, StylesByStateAndHighlights) {
    setCueList({"1M01"});
    wFA.teamArray = {{"A", ""}, {"B", ""}, {"C", ""}};
    struct Case {
        std::string assignment, due, done;
        AttributedString (*style)(const std::string&);
        std::optional<BackgroundColor> member1, completed;
    };
    const std::optional<BackgroundColor> none;
    // member1 is the background expected for the member at index 1, the second digit. So "010" is
    // orange while open and green once done, and "100" is bold but gets no background because its
    // digit belongs to member 0.
    const Case cases[] = {
        {"010", "dYes", "cNo", MxSwitches::boldUnderlined, wfhilite::Orange, none},
        {"000", "dYes", "cNo", MxSwitches::underlined, none, none},
        {"010", "dNo", "cNo", MxSwitches::boldText, wfhilite::Orange, none},
        {"000", "dNo", "cNo", MxSwitches::oblique, none, none},
        {"010", "dYes", "cYes", MxSwitches::boldUnderlined, wfhilite::Green, wfhilite::Green},
        {"100", "dNo", "cNo", MxSwitches::boldText, none, none},
        {"", "dNo", "cYes", MxSwitches::oblique, none,
         wfhilite::Green}, // never assigned: no member background
    };
    // The cases share one model, and cleanUpDisplays has to build fresh cells each time, or a
    // background from the previous case would break the comparison with the plain style.
    for (const Case& c : cases) {
        wFA.justTsksArray = {"T"};
        wFA.allQsTsksArray = {task("1M01", "T", c.assignment, c.due, "", c.done)};
        wFA.mstrGlblTaskArray = {task("Global", "G", c.assignment, c.due, "", c.done)};
        wFA.cleanUpDisplays();
        EXPECT_EQ(wFA.tsksQsDisplayArray[0][0], c.style("T")) << c.assignment << c.due;
        EXPECT_EQ(wFA.globTsksDsplyArray[0], c.style("G")) << c.assignment << c.due;
        wFA.hiliteMmbrQsTsks(1);
        wFA.hiliteMmbrGlbTsks(1);
        EXPECT_EQ(wFA.tsksQsDisplayArray[0][0].attributesAt(0).background, c.member1)
            << c.assignment << c.done;
        EXPECT_EQ(wFA.globTsksDsplyArray[0].attributesAt(0).background, c.member1) << c.assignment << c.done;
        // Runs on cells that may still carry the member highlight and must replace it: the first
        // case goes from orange to no background because its task is not done.
        wFA.hiliteDoneQsTsks();
        EXPECT_EQ(wFA.tsksQsDisplayArray[0][0].attributesAt(0).background, c.completed)
            << c.assignment << c.done;
    }
    // The empty due and done cells of a new global task count as not due and not done, so its
    // style is the oblique one.
    wFA.addGlblTask("new");
    wFA.cleanUpDisplays();
    EXPECT_EQ(wFA.globTsksDsplyArray.back(), MxSwitches::oblique("new"));
}

// Display cells are filled from task rows by position, which works only when there is one row per
// task and cue. Until then each cue gets the placeholder sNA.noS.
TEST_F(WfModelTest, CueCellsWaitForRowsThatFitTheCueList) {
    wFA.justTsksArray = {"T"};
    wFA.qTaskCount = 1;
    wFA.makeQsTsksDsply(); // no cue: one empty list
    ASSERT_EQ(wFA.tsksQsDisplayArray.size(), 1u);
    EXPECT_TRUE(wFA.tsksQsDisplayArray[0].empty());
    setCueList({"1M01", "1M02"});
    // One task over two cues needs two rows. With a single row both cells stay placeholders, even
    // the one whose row exists, and styling must leave them alone.
    wFA.allQsTsksArray = {task("1M01", "T")}; // one row short
    wFA.makeQsTsksDsply();
    EXPECT_EQ(wFA.tsksQsDisplayArray[0], std::vector<AttributedString>(2, sNA.noS));
    wFA.styleQsTsksDsply();
    EXPECT_EQ(wFA.tsksQsDisplayArray[0], std::vector<AttributedString>(2, sNA.noS));
}

// ---- following the cue list ----

class WfFollowTest : public WfTest {
protected:
    void SetUp() override {
        WfTest::SetUp();
        setCueList({"1M01", "1M02", "1M03"});
        wFA.addQsTask("A");
        wFA.addQsTask("B");
        // The note records the task and the cue the row started on, such as "A1M01", so a test can
        // tell a row that moved from one that merely had its ID rewritten.
        for (size_t i = 0; i < wFA.allQsTsksArray.size(); ++i)
            wFA.allQsTsksArray[i][wftask::Note] =
                wFA.allQsTsksArray[i][wftask::Name] + wFA.allQsTsksArray[i][0];
        // Brings the counts and sOTO.qTsksPopulated up to date. With that flag off, cue operations
        // leave the task rows as they are.
        wFA.countTsks();
    }
    // The sorted list has to be in place before the operation is sent, since the new rows go where
    // the cue now stands in it.
    static void addCue(int64_t mxIn, const std::string& id) {
        std::vector<CueRow> rows = sNA.spNtArray;
        rows.push_back(cueWithId(mxIn, id));
        sNA.sortSpNtArray(rows);
        sOTO.sendQOperation(id, cueop::Added);
    }
    // The ID and the row number are taken before the erase, as the list no longer holds the cue
    // when the operation is sent.
    static void deleteCue(size_t row) {
        std::vector<CueRow> rows = sNA.spNtArray;
        const std::string id = rows[row][cue::CueId];
        sOTO.dltdArrRow = static_cast<int>(row);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        sNA.sortSpNtArray(rows);
        sOTO.sendQOperation(id, cueop::Deleted);
    }
};

// A start of 1500 falls between 1000 and 2000, so the cue lands at index 1 and the blank rows at 1
// in task A and 4 + 1 = 5 in task B.
TEST_F(WfFollowTest, AnAddedCueGetsBlankRowsAtItsPlace) {
    addCue(1500, "1M01A");
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::CueId),
              (std::vector<std::string>{"1M01", "1M01A", "1M02", "1M03", "1M01", "1M01A", "1M02", "1M03"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Note),
              (std::vector<std::string>{"A1M01", "", "A1M02", "A1M03", "B1M01", "", "B1M02", "B1M03"}));
    EXPECT_EQ(wFA.allQsTsksArray[1], (WfTaskRow{"1M01A", "A", "", "", "dNo", "", "cNo", ""}));
}

// The ID alone cannot tell the new cue from the old one. The start of 500 sorts first, so the
// blank rows must be 0 and 4, not beside the existing 1M02 rows.
TEST_F(WfFollowTest, TwoCuesBearingOneIdGetTheNewRowsWhereTheNewOneWent) {
    addCue(500, "1M02"); // the same ID as the cue at 2000, placed first
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Note),
              (std::vector<std::string>{"", "A1M01", "A1M02", "A1M03", "", "B1M01", "B1M02", "B1M03"}));
}

// Dropping the first of three cues removes rows 0 and 3, one from each task's block.
TEST_F(WfFollowTest, ADeletedCueTakesItsRows) {
    deleteCue(0);
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Note),
              (std::vector<std::string>{"A1M02", "A1M03", "B1M02", "B1M03"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::CueId),
              (std::vector<std::string>{"1M02", "1M03", "1M02", "1M03"}));
}

// A start of 2500 puts 1M01 between 1M02 and 1M03, and each task's cells have to make the same
// move.
TEST_F(WfFollowTest, AnEditThatMovesACueMovesItsCellsAndARenumberRewritesOnlyIds) {
    std::vector<CueRow> rows = sNA.spNtArray;
    rows[0] = cueWithId(2500, "1M01"); // past its neighbour
    sNA.sortSpNtArray(rows);
    sOTO.sendQOperation("1M01", cueop::Edited);
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Note),
              (std::vector<std::string>{"A1M02", "A1M01", "A1M03", "B1M02", "B1M01", "B1M03"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::CueId),
              (std::vector<std::string>{"1M02", "1M01", "1M03", "1M02", "1M01", "1M03"}));

    // A renumber changes IDs in place, without a sort, and is sent with an empty ID because it
    // concerns no single cue. Positions hold, so the first cell is rewritten and the other cells
    // must match the old ones.
    const auto before = wFA.allQsTsksArray;
    for (auto& row : sNA.spNtArray)
        row[cue::CueId] = "2" + row[cue::CueId];
    sOTO.sendQOperation("", cueop::Edited);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(wFA.allQsTsksArray[i][0], "2" + before[i][0]);
        EXPECT_TRUE(std::equal(before[i].begin() + 1, before[i].end(), wFA.allQsTsksArray[i].begin() + 1));
    }
}

// Two tasks over no cues make no rows, so the names have to survive in justTsksArray; the next cue
// then gets one row per task. Deleting from the end keeps the remaining indexes valid.
TEST_F(WfFollowTest, TaskNamesSurviveATimeWithoutCues) {
    deleteCue(2);
    deleteCue(1);
    deleteCue(0);
    EXPECT_TRUE(wFA.allQsTsksArray.empty());
    wFA.reloadTskNames();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"A", "B"}));
    addCue(4000, "2M01");
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Name), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::CueId), (std::vector<std::string>{"2M01", "2M01"}));
}

TEST_F(WfFollowTest, WithoutTasksOrWithTheFlagOffCueChangesLeaveTheRows) {
    sOTO.qTsksPopulated = false;
    const auto before = wFA.allQsTsksArray;
    addCue(1500, "1M01A");
    // Rows of the old cue list, untouched by the add; the layout check puts them right later.
    EXPECT_EQ(wFA.allQsTsksArray, before);
}

// The rows left keep their index: row 3 is still the first of task B, since 1 × 3 + 0 = 3. The
// shortened row 1 lost its note, which is the fourth cell, and rows 4 and 5 come back blank.
TEST_F(WfFollowTest, ADamagedLayoutIsRebuiltKeepingEveryRowAtItsPlace) {
    wFA.allQsTsksArray.resize(4);    // two rows of task B lost
    wFA.allQsTsksArray[1].resize(3); // one row cut short
    EXPECT_TRUE(wFA.checkTaskLayout());
    ASSERT_EQ(wFA.allQsTsksArray.size(), 6u);
    for (const auto& row : wFA.allQsTsksArray)
        EXPECT_EQ(row.size(), wftask::CellCount);
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Note),
              (std::vector<std::string>{"A1M01", "", "A1M03", "B1M01", "", ""}));
    EXPECT_EQ(names(wFA.allQsTsksArray, wftask::Name),
              (std::vector<std::string>{"A", "A", "A", "B", "B", "B"}));
    // The result tells whether anything was repaired, so a second call on a sound layout returns
    // false.
    EXPECT_FALSE(wFA.checkTaskLayout());
}

} // namespace
