/*
 * Checks how rebuildScl turns cues, tasks, team and spotting notes into the super cue list held in
 * csvA. Each cue becomes a row of seven fixed columns, one status column per task and one column
 * per note item. With tasks, the display adds a blank row and two rows of totals below the cues;
 * without them it equals the cue rows. The totals are kept as frame counts per task and turned
 * into text on request. Inputs are set first, since csvA changes only when rebuildScl runs.
 */
#include "exports/CsvArray.h"

#include <gtest/gtest.h>

#include "exports/SclTestSupport.h"

using namespace tavrine;
using namespace tavrine::exporttest;

namespace {

class SuperCueList : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }
    void TearDown() override { resetProgramWide(); }
};

using Texts = std::vector<std::string>;

TEST_F(SuperCueList, WithoutTasksTheDisplayIsTheCueRows) {
    setSclCues(
        {{"1M1", "cU", 240, "Mood" + Arrow + "calm\r***"}, {"1M2", "tS", 240, "Mood" + Arrow + "\r***"}},
        true);
    csvA.rebuildScl();
    EXPECT_EQ(csvA.statusCount, 0);
    // No totals follow, so there is no blank row to point at.
    EXPECT_EQ(csvA.sclBlankRow(), std::nullopt);
    EXPECT_EQ(csvA.sclDisplayArray, csvA.sclArray);
    EXPECT_EQ(csvA.csvHdrArray,
              (Texts{"Cue ID", "Title", "Start TC", "End TC", "Duration", "Cue Type", "Usage", "Mood"}));
    EXPECT_EQ(rowTexts(csvA.sclArray[0]), (Texts{"1M1", "Title 1M1", "01:00:00:00", "01:00:10:00", "0:10.00",
                                                 "cmpsd undrScr", "BI", "calm"}));
    EXPECT_EQ(rowTexts(csvA.sclArray[1]).back(), "_") << "an empty item shows the blank cell";
    EXPECT_EQ(rowTexts(csvA.sclArray[1])[sclcol::CueType], "trckd source");
}

TEST_F(SuperCueList, TwoTasksAndThreeCues) {
    setSclCues({{"1M1"}, {"1M2"}, {"1M3"}}, false);
    setTeam(2);
    // The outer list goes by task and the inner one by cue, the reverse of the list's layout; the
    // loops below read cue by cue. The second cue is therefore "M2 (due)" for Orchestrate and "M1"
    // for Mix.
    setTasks({"Orchestrate", "Mix"}, {{{"01", false, true}, {"01", true, false}, {"00", false, false}},
                                      {{"", true, false}, {"10", false, false}, {"", false, true}}});
    csvA.rebuildScl();
    // Three cues, the blank row at index 3, then the due and done totals.
    ASSERT_EQ(csvA.sclDisplayArray.size(), 6u);
    EXPECT_EQ(csvA.sclBlankRow(), 3);
    EXPECT_EQ(csvA.csvHdrArray.size(), 9u);
    EXPECT_EQ(csvA.csvHdrArray[7], "Orchestrate");
    Texts statuses;
    for (size_t q = 0; q < 3; ++q)
        for (size_t t = 0; t < 2; ++t)
            statuses.push_back(csvA.sclArray[q][sclcol::FixedCount + t].string());
    EXPECT_EQ(statuses, (Texts{"done (M2)", "due", "M2 (due)", "M1", "_", "done"}));
    // The cell holds "done (M2)"; its first character is checked for bold.
    EXPECT_EQ(csvA.sclArray[0][sclcol::FixedCount].attributesAt(0).weight, FontWeight::Bold);
    for (const auto& cell : csvA.sclDisplayArray[3])
        EXPECT_TRUE(cell.empty());
}

// The assignment has one digit per team member, and the first 1 gives the name: "0110" is M2. A
// done task counts its cue's 240 frames as done, a due or merely assigned one as to do, and an
// unassigned one without a mark counts nowhere.
TEST_F(SuperCueList, StatusTextsAndWhatTheyCount) {
    struct Case {
        TaskState state;
        const char* text;
        int64_t toDo, done;
    };
    const Case cases[] = {
        {{"0110", false, true}, "done (M2)", 0, 240},
        {{"0110", true, false}, "M2 (due)", 240, 0},
        {{"0010", false, false}, "M3", 240, 0},
        {{"0000", false, false}, "_", 0, 0},
        {{"", true, false}, "due", 240, 0},
        {{"", false, true}, "done", 0, 240},
        // A position past the team names nobody: the task is unassigned.
        {{"00001", false, false}, "_", 0, 0},
        {{"00001", false, true}, "done", 0, 240},
    };
    for (const auto& c : cases) {
        // Each case starts from a clean state, because team, tasks and totals are shared by the
        // whole program.
        resetProgramWide();
        setSclCues({{"1M1"}}, false);
        setTeam(4);
        setTasks({"Orchestrate"}, {{c.state}});
        csvA.rebuildScl();
        EXPECT_EQ(csvA.sclArray[0][sclcol::FixedCount].string(), c.text) << c.state.assignment;
        EXPECT_EQ(csvA.toDoTotFrmsArr, std::vector<int64_t>{c.toDo}) << c.text;
        EXPECT_EQ(csvA.doneTotFrmsArr, std::vector<int64_t>{c.done}) << c.text;
    }
    // No task row for the cue: an empty text and nothing counted.
    resetProgramWide();
    setSclCues({{"1M1"}, {"1M2"}}, false);
    // One state for two cues leaves the second cue without an entry; the total stays at the first
    // cue's 240.
    setTasks({"Orchestrate"}, {{{"", true, false}}});
    csvA.rebuildScl();
    EXPECT_EQ(csvA.sclArray[1][sclcol::FixedCount].string(), "");
    EXPECT_EQ(csvA.toDoTotFrmsArr, std::vector<int64_t>{240});
}

// At 24 fps the two done cues add up to 480 frames, 20 seconds, and the due cue's 86400 frames to
// one hour. Both texts must keep their hours field whichever way doingTotMx is set, and the flag
// must come back unchanged, since other formatting shares it.
TEST_F(SuperCueList, TotalsKeepHoursWhateverTheCueListLastFormatted) {
    setSclCues({{"1M1", "cU", 240}, {"1M2", "cU", 240}, {"1M3", "cU", 86400}}, false);
    setTasks({"Mix"}, {{{"", false, true}, {"", false, true}, {"", true, false}}});
    for (bool flag : {false, true}) {
        sOTO.doingTotMx = flag;
        csvA.rebuildScl();
        csvA.rebuildScl(); // twice in a row: every cue is still counted once
        EXPECT_EQ(csvA.doneTotFrmsArr, std::vector<int64_t>{480});
        EXPECT_EQ(csvA.giveMeDoneTots(), Texts{"0:00:20"});
        EXPECT_EQ(csvA.giveMeToDoTots(), Texts{"1:00:00"});
        // Rows 0 to 2 are cues and row 3 is blank, so row 4 holds the due totals and row 5 the
        // done totals. Column 7 is the first status column.
        EXPECT_EQ(rowTexts(csvA.sclDisplayArray[5])[7], "0:00:20");
        EXPECT_EQ(rowTexts(csvA.sclDisplayArray[4])[7], "1:00:00");
        EXPECT_EQ(sOTO.doingTotMx, flag);
    }
}

TEST_F(SuperCueList, TeamRows) {
    struct Case {
        size_t members;
        Texts toDo, done;
    };
    // The first row has room for four members and the second for four more. A ninth is not listed:
    // the label then says 8 with a plus. Without a team the label is "_".
    const Case cases[] = {
        {0, {"", "_", "", "", "", "", "  due:", "0:00:00"}, {"", "", "", "", "", "", "done:", "0:00:00"}},
        {3,
         {"", "team (3):", "M1", "M2", "M3", "", "  due:", "0:00:00"},
         {"", "", "", "", "", "", "done:", "0:00:00"}},
        {6,
         {"", "team (6):", "M1", "M2", "M3", "M4", "  due:", "0:00:00"},
         {"", "", "M5", "M6", "", "", "done:", "0:00:00"}},
        {9,
         {"", "team (8):+", "M1", "M2", "M3", "M4", "  due:", "0:00:00"},
         {"", "", "M5", "M6", "M7", "M8", "done:", "0:00:00"}},
    };
    for (const auto& c : cases) {
        resetProgramWide();
        // The single cue carries one note item, which makes the rows nine cells wide: seven fixed,
        // one task, one item.
        setSclCues({{"1M1", "cU", 240, "Mood" + Arrow + "\r***"}}, true);
        setTeam(c.members);
        setTasks({"Mix"}, {{{"", false, false}}});
        csvA.rebuildScl();
        Texts toDo = c.toDo, done = c.done;
        toDo.push_back(""); // one empty cell per note item
        done.push_back("");
        ASSERT_EQ(csvA.sclDisplayArray.size(), 4u);
        EXPECT_EQ(rowTexts(csvA.sclDisplayArray[2]), toDo) << c.members;
        EXPECT_EQ(rowTexts(csvA.sclDisplayArray[3]), done) << c.members;
        // The team label is right-aligned with an indent, while the totals label in the same row
        // keeps default attributes; styling a whole row would break the second check.
        const auto label = csvA.sclDisplayArray[2][scltot::MemberLabel].attributesAt(0);
        EXPECT_EQ(label.alignment, TextAlignment::Right);
        EXPECT_EQ(label.tailIndent, -sclMemberLabelIndent);
        EXPECT_EQ(csvA.sclDisplayArray[2][scltot::TotalsLabel].attributesAt(0), TextAttributes{});
    }
}

// Both letters of the type code decide the colour: cS is green, cU the label colour, tU red and tS
// blue. Each run of each cell is checked, so the status and item columns must follow too.
TEST_F(SuperCueList, CellsTakeTheColourOfTheCuesMusicType) {
    const std::string note = "Mood" + Arrow + "\r***";
    setSclCues({{"1M1", "cS", 240, note},
                {"1M2", "cU", 240, note},
                {"1M3", "tU", 240, note},
                {"1M4", "tS", 240, note}},
               true);
    setTasks({"Mix"}, {{{}, {}, {}, {}}});
    csvA.rebuildScl();
    const ColorRole expected[] = {ColorRole::Green, ColorRole::Label, ColorRole::Red, ColorRole::Blue};
    for (size_t q = 0; q < 4; ++q)
        for (const auto& cell : csvA.sclArray[q])
            for (const auto& run : cell.runs())
                EXPECT_EQ(run.attributes.color, expected[q]) << q << " " << cell.string();
    // The "_" put in for an empty item takes the cue's colour like real text.
    EXPECT_EQ(csvA.sclArray[0].back().string(), "_");
    EXPECT_EQ(csvA.sclArray[0].back().attributesAt(0).color, ColorRole::Green);
}

// Columns are Mood and Key. The second cue has no Mood and shows "_", the third lists them the
// other way round and still lands in the right columns, and its Extra gets no column. The text
// after "***" is not part of a value.
TEST_F(SuperCueList, ItemValuesAreFoundByLabelInEachCuesNote) {
    setSclCues({{"1M1", "cU", 240, "Mood" + Arrow + "calm\rKey" + Arrow + "D\r***"},
                {"1M2", "cU", 240, "Key" + Arrow + "E\r***\rfree"},
                {"1M3", "cU", 240, "Key" + Arrow + "F\rMood" + Arrow + "dark\rExtra" + Arrow + "x\r***"}},
               true);
    csvA.rebuildScl();
    EXPECT_EQ(csvA.noteItemCount, 2);
    // Seven fixed columns plus two items, with no tasks.
    EXPECT_EQ(csvA.sclHdrCount, 9);
    const auto items = [](size_t q) {
        return Texts{csvA.sclArray[q][7].string(), csvA.sclArray[q][8].string()};
    };
    EXPECT_EQ(items(0), (Texts{"calm", "D"}));
    EXPECT_EQ(items(1), (Texts{"_", "E"}));
    EXPECT_EQ(items(2), (Texts{"dark", "F"}));
    for (const auto& row : csvA.sclArray)
        EXPECT_EQ(row.size(), 9u);
}

TEST_F(SuperCueList, AListWithoutCuesIsEmptied) {
    setSclCues({{"1M1"}, {"1M2"}}, false);
    setTasks({"Mix"}, {{{"", true, false}, {"", true, false}}});
    csvA.rebuildScl();
    ASSERT_EQ(csvA.sclDisplayArray.size(), 5u);
    // csvA still holds the two cues at this point, so the next rebuild has to clear old rows
    // rather than add to them.
    setSclCues({}, false);
    setTasks({"Mix"}, {});
    csvA.rebuildScl();
    EXPECT_TRUE(csvA.sclArray.empty());
    ASSERT_EQ(csvA.sclDisplayArray.size(), 3u) << "only the blank and total rows";
    // The totals keep one entry per task even when there is no cue to add up.
    EXPECT_EQ(csvA.toDoTotFrmsArr, std::vector<int64_t>{0});
}

} // namespace
