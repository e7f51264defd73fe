/*
 * The program-wide sOTO holds the document's header fields, and these tests follow them out to a
 * file and back. buildMvArray turns the fields into a header row, buildFileArray puts that row
 * before the cue rows, and setHeaderFromRow fills the fields from a row again or refuses it as a
 * whole. The rest covers small derived values and the forwarding of cue operations to registered
 * receivers. The tests share one object, so each starts from a reset; the receivers lie outside
 * that reset and are taken off separately.
 */
#include "state/StateOfTheOnion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "state/FrameRate.h"

using namespace tavrine;

namespace {

class StateOfTheOnionTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramWide(); }
    // A reset does not remove the receivers. The lambdas registered below hold a reference to a
    // local vector, so one left in place would write to a dead object when a later test sends an
    // operation.
    void TearDown() override {
        setTaskCueOperationReceiver(nullptr);
        setSessionCueOperationReceiver(nullptr);
    }

    // A row of full length with text in its id cell alone, enough to tell cues apart and to
    // compare whole rows.
    static CueRow cueRow(const std::string& id) {
        CueRow row(cue::CellCount);
        row[cue::CueId] = id;
        return row;
    }
};

TEST_F(StateOfTheOnionTest, StartsEmpty) {
    EXPECT_EQ(sOTO.tcType, 0);
    // Row 0 is a real row, so "nothing selected" and "nothing deleted" are -1.
    EXPECT_EQ(sOTO.slctdArrRow, -1);
    EXPECT_EQ(sOTO.dltdArrRow, -1);
    EXPECT_TRUE(sOTO.fileArray.empty());
    EXPECT_EQ(StateOfTheOnion::maxUndoLevels, 4);
    // Written and then reset, to show that a reset clears a used object and not just that a new
    // one starts out empty.
    sOTO.prdctnInfo = "Picture";
    resetProgramWide();
    EXPECT_TRUE(sOTO.prdctnInfo.empty());
}

TEST_F(StateOfTheOnionTest, HeaderRowCells) {
    sOTO.prdctnInfo = "Production";
    sOTO.wrkPrntInfo = "WP 3";
    sOTO.cmpsrInfo = "Composer";
    sOTO.edtrInfo = "Editor";
    sOTO.tcType = rate::Fps2997Df;
    sOTO.mvUrlStr = "file:///movies/reel1.mov";
    sOTO.mvSmpteStrt = "00:59:58;00";
    // Set without padding, and the program start is left empty. The build pads this to seven
    // digits and uses it for the program start too, so both cells read "0001800".
    sOTO.mvStartAbsTotFrms = "1800";
    sOTO.preRollSecs = 5;
    sOTO.hasTimingNotes = true;
    sOTO.dateStr = "03/07/2024 14:05";

    // The build returns the row, stores it in mvArray, and writes the padded frame texts back into
    // the fields they came from.
    const HeaderRow row = sOTO.buildMvArray();
    ASSERT_EQ(row.size(), header::CellCount);
    const HeaderRow expected = {"Production",
                                "WP 3",
                                "Composer",
                                "Editor",
                                "3",
                                "03/07/2024 14:05",
                                "file:///movies/reel1.mov",
                                "00:59:58;00",
                                "0001800",
                                "5",
                                "",
                                "0001800",
                                "TnYes",
                                "",
                                "",
                                "",
                                ""};
    EXPECT_EQ(row, expected);
    EXPECT_EQ(sOTO.mvArray, expected);
    EXPECT_EQ(sOTO.mvStartAbsTotFrms, "0001800");
    EXPECT_EQ(sOTO.mvPrgrmStrtAbsTotFrms, "0001800") << "the program starts with the movie";
    EXPECT_EQ(sOTO.dateStr, "03/07/2024 14:05");
}

TEST_F(StateOfTheOnionTest, HeaderRowRepadsFrameTexts) {
    struct Case {
        const char* movieStart;
        const char* programStart;
        const char* movieCell;
        const char* programCell;
    };
    // A text that is not a number counts as 0. The padding is a minimum of seven digits: the minus
    // sign comes in front of it, and an eighth digit is kept. An empty program start takes the
    // movie start, but one that is given stays its own, as in the third case.
    const Case cases[] = {
        {"", "", "0000000", "0000000"},
        {"1800", "", "0001800", "0001800"},
        {"0001800", "3600", "0001800", "0003600"},
        {"garbage", "x", "0000000", "0000000"},
        {"-12", "12345678", "-0000012", "12345678"},
    };
    for (const auto& c : cases) {
        sOTO.mvStartAbsTotFrms = c.movieStart;
        sOTO.mvPrgrmStrtAbsTotFrms = c.programStart;
        const HeaderRow row = sOTO.buildMvArray();
        EXPECT_EQ(row[header::MovieStartFrames], c.movieCell) << c.movieStart;
        EXPECT_EQ(row[header::ProgramStartFrames], c.programCell) << c.programStart;
        EXPECT_EQ(sOTO.mvStartAbsTotFrms, c.movieCell);
        EXPECT_EQ(sOTO.mvPrgrmStrtAbsTotFrms, c.programCell);
    }
    // Nothing has set these three fields since the reset. The numbers are written as "0", while
    // the timing-notes flag, when off, leaves its cell empty.
    const HeaderRow row = sOTO.buildMvArray();
    EXPECT_EQ(row[header::TcType], "0");
    EXPECT_EQ(row[header::PreRollSecs], "0");
    EXPECT_EQ(row[header::TnYes], "");
}

// Rebuilding the header is an edit, not a save: the date cell keeps the file's stamp.
TEST_F(StateOfTheOnionTest, ABuildKeepsTheFilesStamp) {
    EXPECT_EQ(sOTO.buildMvArray()[header::Date], "") << "a document never saved has no stamp";
    sOTO.dateStr = "03/07/2024 14:05";
    sOTO.prdctnInfo = "Edited";
    EXPECT_EQ(sOTO.buildMvArray()[header::Date], "03/07/2024 14:05");
    // buildFileArray makes its header anew, so it has to keep the stamp just as buildMvArray does.
    EXPECT_EQ(sOTO.buildFileArray({cueRow("1M01")})[0][header::Date], "03/07/2024 14:05");
    EXPECT_EQ(sOTO.dateStr, "03/07/2024 14:05");
}

// `setDateStr` is what takes a stamp (a read or a save): the field and, once built, the header row's
// date cell, so that the rows written and the "Saved:" field agree.
TEST_F(StateOfTheOnionTest, SetDateStrTakesTheStampIntoTheHeader) {
    EXPECT_EQ(sOTO.setDateStr("03/07/2024 14:05"), "03/07/2024 14:05");
    EXPECT_EQ(sOTO.dateStr, "03/07/2024 14:05");
    EXPECT_TRUE(sOTO.fileArray.empty()) << "no header row is made for it";
    sOTO.buildFileArray({cueRow("1M01")});
    EXPECT_EQ(sOTO.setDateStr("04/08/2025 09:10"), "04/08/2025 09:10");
    // The stamp goes straight into the header row already built; no second build is needed for it
    // to show.
    EXPECT_EQ(sOTO.fileArray[0][header::Date], "04/08/2025 09:10");
    EXPECT_EQ(sOTO.fileArray[1], cueRow("1M01")) << "the cue rows stay as they are";
}

TEST_F(StateOfTheOnionTest, FileArrayIsHeaderThenCueRows) {
    // With no cues the file is still one row, the header. The next build replaces this result
    // instead of adding to it, so three cues give 1 + 3 = 4 rows.
    EXPECT_EQ(sOTO.buildFileArray({}).size(), 1u);
    const std::vector<CueRow> cues = {cueRow("1M01"), cueRow("1M02"), cueRow("2M01")};
    const auto body = sOTO.buildFileArray(cues);
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0].size(), header::CellCount);
    EXPECT_EQ(body[0], sOTO.mvArray);
    for (size_t i = 0; i < cues.size(); ++i)
        EXPECT_EQ(body[i + 1], cues[i]);
    EXPECT_EQ(sOTO.fileArray, body);
}

TEST_F(StateOfTheOnionTest, ReadsTheHeaderBack) {
    // Switched on first, so that the empty cell in the row has to turn it off.
    sOTO.hasTimingNotes = true;
    HeaderRow row = {"P",
                     "W",
                     "C",
                     "E",
                     "4",
                     "01/02/2023 09:30",
                     "file:///m.mov",
                     "01:00:00:00",
                     "0090000",
                     "7",
                     "01:00:10:00",
                     "0090250",
                     "",
                     "",
                     "",
                     "",
                     ""};
    ASSERT_TRUE(sOTO.setHeaderFromRow(row));
    EXPECT_EQ(sOTO.prdctnInfo, "P");
    EXPECT_EQ(sOTO.edtrInfo, "E");
    EXPECT_EQ(sOTO.tcType, 4);
    EXPECT_EQ(sOTO.dateStr, "01/02/2023 09:30");
    EXPECT_EQ(sOTO.mvStartAbsTotFrms, "0090000");
    EXPECT_EQ(sOTO.preRollSecs, 7);
    EXPECT_EQ(sOTO.mvPrgrmStrt, "01:00:10:00");
    EXPECT_EQ(sOTO.mvPrgrmStrtAbsTotFrms, "0090250");
    // No cell carries this flag. It follows from the movie address: set when that cell has text,
    // cleared when it is empty, as the second reading shows.
    EXPECT_TRUE(sOTO.hasMovie);
    EXPECT_FALSE(sOTO.hasTimingNotes);

    row[header::TnYes] = "TnYes";
    // A pre-roll that cannot be read becomes 0 and the header is still taken. A bad frame rate
    // code, in contrast, refuses the whole row.
    row[header::PreRollSecs] = "five";
    row[header::MovieUrl] = "";
    ASSERT_TRUE(sOTO.setHeaderFromRow(row));
    EXPECT_TRUE(sOTO.hasTimingNotes);
    EXPECT_EQ(sOTO.preRollSecs, 0);
    EXPECT_FALSE(sOTO.hasMovie);

    row[header::TnYes] = "other";
    // Cleared by hand, since the reading before left it on. An unknown text must not switch it on
    // again.
    sOTO.hasTimingNotes = false;
    ASSERT_TRUE(sOTO.setHeaderFromRow(row));
    EXPECT_FALSE(sOTO.hasTimingNotes) << "other texts leave the flag";

    // Cuts the row to the shortest length that is still read; one cell fewer is refused in the
    // next test.
    row.resize(header::ReadableCellCount);
    EXPECT_TRUE(sOTO.setHeaderFromRow(row)) << "the spare cells may be missing";
}

TEST_F(StateOfTheOnionTest, RefusesAHeaderItCannotRead) {
    // Markers that differ from the values in the rows below. If a refused row were partly taken
    // over, the "P" would replace this text.
    sOTO.prdctnInfo = "kept";
    sOTO.tcType = rate::Fps24;
    const HeaderRow good = {"P", "W", "C", "E", "4", "", "", "", "", "", "", "", "", "", "", "", ""};
    // The known codes end at 6, so "7" is out of range. "3.0" starts with a known code, but the
    // cell has to be a whole number from end to end.
    for (const char* code : {"", "x", "7", "-1", "3.0"}) {
        HeaderRow row = good;
        row[header::TcType] = code;
        EXPECT_FALSE(sOTO.setHeaderFromRow(row)) << code;
    }
    EXPECT_FALSE(sOTO.setHeaderFromRow(HeaderRow(header::ReadableCellCount - 1)));
    EXPECT_FALSE(sOTO.setHeaderFromRow({}));
    // Checked after the last refusal, so none of the rows above may have changed a field. The
    // check of the row has to come before the first write.
    EXPECT_EQ(sOTO.prdctnInfo, "kept");
    EXPECT_EQ(sOTO.tcType, rate::Fps24);
}

TEST_F(StateOfTheOnionTest, HeaderRoundTrip) {
    // The comma and quotes must come through unchanged, as quoting is no concern of the header
    // row.
    sOTO.prdctnInfo = "Prod, with \"quotes\"";
    sOTO.tcType = rate::Fps23976;
    sOTO.mvUrlStr = "file:///a b.mov";
    sOTO.mvStartAbsTotFrms = "86400";
    sOTO.mvPrgrmStrt = "01:00:05:00";
    sOTO.mvPrgrmStrtAbsTotFrms = "86520";
    sOTO.preRollSecs = 3;
    sOTO.hasTimingNotes = true;
    const HeaderRow row = sOTO.buildMvArray();
    // Copied after the build, because the build pads the fields: the program start is "0086520" by
    // now. A copy taken earlier would hold "86520" and differ from what is read back.
    const StateOfTheOnion written = sOTO;
    resetProgramWide();
    ASSERT_TRUE(sOTO.setHeaderFromRow(row));
    // Building again from the fields just read compares the whole row at once, including cells
    // that have no check of their own here.
    EXPECT_EQ(sOTO.buildMvArray(), row);
    EXPECT_EQ(sOTO.prdctnInfo, written.prdctnInfo);
    EXPECT_EQ(sOTO.mvPrgrmStrtAbsTotFrms, written.mvPrgrmStrtAbsTotFrms);
    EXPECT_TRUE(sOTO.hasMovie);
}

TEST_F(StateOfTheOnionTest, ChangeIndexOfTheEditFlags) {
    struct Case {
        bool in, sp, out;
        int idx;
    };
    // The index is not a bit mask. One edited point gives 1, 2 or 3 for in, sync and out; the
    // pairs follow as 4, 5 and 6, and all three give 7. As a mask, in with sync would be 3 and
    // could not be told from out alone.
    const Case cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2}, {false, false, true, 3},
        {true, true, false, 4},   {false, true, true, 5},  {true, false, true, 6},  {true, true, true, 7},
    };
    for (const auto& c : cases) {
        sOTO.inChng = c.in;
        sOTO.spChng = c.sp;
        sOTO.outChng = c.out;
        EXPECT_EQ(sOTO.setTcChngesIdx(), c.idx);
        EXPECT_EQ(sOTO.tcChngesIdx, c.idx);
    }
}

TEST_F(StateOfTheOnionTest, FrameRateNames) {
    EXPECT_EQ(sOTO.setTcName(), "") << "nothing chosen yet";
    const char* names[] = {"23.976", "29.97 ND", "29.97 DF", "25", "24", "30"};
    // The codes run from 1 to 6 without a gap, so the name of a code is at code - 1.
    for (int code = rate::Fps23976; code <= rate::Fps30; ++code) {
        sOTO.tcType = code;
        EXPECT_EQ(sOTO.setTcName(), names[code - 1]);
    }
    // After the loop the name is that of code 6. Code 0 has no name and leaves it standing, so
    // tcName can be older than tcType.
    sOTO.tcType = rate::NotSet;
    EXPECT_EQ(sOTO.setTcName(), "30") << "code 0 keeps the previous name";
    EXPECT_EQ(sOTO.tcName, "30");
}

TEST_F(StateOfTheOnionTest, CountQsMarksHeaderOnlyDataUnsaved) {
    // With no cues there is just header data, and counting marks it as unsaved.
    sOTO.countQs({});
    EXPECT_TRUE(sOTO.unsavedGlblData);
    sOTO.countQs({cueRow("1M01")});
    EXPECT_TRUE(sOTO.unsavedGlblData) << "a non-empty list leaves the flag";
    // Cleared by hand to test the other direction: a list with cues neither clears the flag nor
    // sets it.
    sOTO.unsavedGlblData = false;
    sOTO.countQs({cueRow("1M01")});
    EXPECT_FALSE(sOTO.unsavedGlblData);
}

TEST_F(StateOfTheOnionTest, CueOperationsReachPopulatedTablesInOrder) {
    // Both receivers write to the same list, so it shows the order of the calls as well as their
    // content.
    std::vector<std::string> calls;
    setTaskCueOperationReceiver([&](const std::string& id, int code) {
        calls.push_back("tasks " + id + " " + std::to_string(code));
    });
    setSessionCueOperationReceiver([&](const std::string& id, int code) {
        calls.push_back("sessions " + id + " " + std::to_string(code));
    });
    // Both receivers are registered, but neither table is marked as populated, so the operation
    // reaches no one.
    sOTO.sendQOperation("1M01", cueop::Added);
    EXPECT_TRUE(calls.empty());

    sOTO.qInstPopulated = true;
    sOTO.sendQOperation("1M02", cueop::Deleted);
    EXPECT_EQ(calls, (std::vector<std::string>{"sessions 1M02 2"}));

    calls.clear();
    sOTO.qTsksPopulated = true;
    // Tasks are told before sessions, although the sessions flag was set first. An empty id is
    // passed on as it is.
    sOTO.sendQOperation("", cueop::UndoneOrRedone);
    EXPECT_EQ(calls, (std::vector<std::string>{"tasks  4", "sessions  4"}));

    // The reset clears both populated flags and keeps the receivers. With just the tasks flag set
    // again, the sessions receiver stays silent.
    resetProgramWide();
    sOTO.qTsksPopulated = true;
    calls.clear();
    sOTO.sendQOperation("1M03", cueop::Edited);
    EXPECT_EQ(calls, (std::vector<std::string>{"tasks 1M03 3"})) << "receivers outlive a reset";
}

} // namespace
