/*
 * Sorting a list of cue rows fills the program-wide sNA: the sorted rows, two grids of styled text
 * (five spotting-note lines per cue, one master cue list line per cue) and the tallies per cue
 * type. These tests build rows, hand them to sortSpNtArray and then read those results back. The
 * frame rate has to be set before a row is built, because the rows turn frame counts into
 * timecodes and lengths. A later sort or build writes to the same shared object, so expected
 * values are taken from the row that the grid was made from.
 */
#include "state/SpottingNotesArrays.h"

#include "CueListTestRows.h"
#include "platform/ProgramWide.h"
#include "state/MxSwitches.h"
#include "state/StateOfTheOnion.h"

#include <gtest/gtest.h>

using namespace tavrine;
using testrows::row;

namespace {

class CueGrids : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgramWide();
        // Follows the reset, which puts the code back to 0. At 24 fps the frame counts below come
        // out even: 24 frames are one second and 240 are ten.
        sOTO.tcType = 5; // 24 fps
    }

    const AttributedString& sn(size_t cueIndex, size_t line, size_t cell) {
        return sNA.snDsplyArray[snGrid::LinesPerCue * cueIndex + line][cell];
    }
};

// Makes a cue with text in its descriptive cells, 240 frames long, with its sync point 24 frames
// after the start. The titles and notes carry the id, so a cell taken from the wrong cue shows up
// as a mismatch.
CueRow fullRow(int64_t in, const std::string& id, const std::string& type, bool sp) {
    sNA.buildCueArray(in, in + 240, id, "Title " + id, "in desc", "out desc", "note " + id, "BI", in + 24,
                      "sync desc", sp, type, 2);
    // buildCueArray leaves its row in the shared cueArray, which the next call overwrites.
    // Returning by value gives each caller its own copy, so several calls can stand in one list.
    return sNA.cueArray;
}

TEST_F(CueGrids, SpottingNotesLinesHoldTheCueCellsInTheirStyles) {
    sNA.sortSpNtArray({fullRow(1000, "1M01", "cU", true), fullRow(2000, "1M02", "cU", false),
                       fullRow(3000, "1M03", "cU", true)});
    // Three cues of five lines each. This is an ASSERT because the checks below index straight
    // into the grid.
    ASSERT_EQ(sNA.snDsplyArray.size(), 15u);
    const CueRow& second = sNA.spNtArray[1];
    // The second cue's Mx Out line is line 8; its timecode is cell 1.
    EXPECT_EQ(sNA.snDsplyArray[8][1].string(), second[cue::MxOutTc]);
    // The style is read at character 0, which stands for the cell as its texts here have one style
    // expected throughout.
    EXPECT_EQ(sNA.snDsplyArray[8][1].attributesAt(0).weight, FontWeight::Semibold);

    struct Expect {
        size_t line, cell;
        std::string text;
        FontWeight weight;
        TextAlignment alignment;
        double size;
    };
    // These are for the middle cue, where a wrong offset would pick up text of a neighbour. Its
    // sync flag is off, so the first three cells of its sync line are left to the anchor test.
    const Expect cells[] = {
        {snGrid::HeadingLine, 0, "1M02", FontWeight::Bold, TextAlignment::Natural, 12},
        {snGrid::HeadingLine, 2, second[cue::Length], FontWeight::Semibold, TextAlignment::Natural, 12},
        {snGrid::HeadingLine, 3, "Title 1M02", FontWeight::Bold, TextAlignment::Natural, 12},
        {snGrid::MxInLine, 0, SpottingNotesArrays::qIn, FontWeight::Regular, TextAlignment::Right, 12},
        {snGrid::MxInLine, 1, second[cue::MxInTc], FontWeight::Semibold, TextAlignment::Natural, 12},
        {snGrid::MxInLine, 3, "in desc", FontWeight::Regular, TextAlignment::Natural, 12},
        {snGrid::SyncLine, 3, "sync desc", FontWeight::Regular, TextAlignment::Natural, 12},
        {snGrid::MxOutLine, 0, SpottingNotesArrays::qOut, FontWeight::Regular, TextAlignment::Right, 12},
        {snGrid::MxOutLine, 3, "out desc", FontWeight::Regular, TextAlignment::Natural, 12},
        {snGrid::UsageNoteLine, 1, "BI", FontWeight::Regular, TextAlignment::Natural, 12},
        {snGrid::UsageNoteLine, 3, "note 1M02", FontWeight::Regular, TextAlignment::Natural, 12},
    };
    for (const auto& e : cells) {
        const AttributedString& cell = sn(1, e.line, e.cell);
        SCOPED_TRACE(e.text);
        EXPECT_EQ(cell.string(), e.text);
        EXPECT_EQ(cell.attributesAt(0).weight, e.weight);
        EXPECT_EQ(cell.attributesAt(0).alignment, e.alignment);
        EXPECT_EQ(cell.attributesAt(0).fontSize, e.size);
    }
    // These cells have no content of their own and must stay without text, even for a cue whose
    // other cells are filled.
    for (auto [line, cell] : {std::pair{snGrid::HeadingLine, 1},
                              {snGrid::MxInLine, 2},
                              {snGrid::MxOutLine, 2},
                              {snGrid::UsageNoteLine, 0},
                              {snGrid::UsageNoteLine, 2}})
        EXPECT_TRUE(sn(1, line, cell).empty());
}

TEST_F(CueGrids, AnchorShowsUnlessTheFlagIsExactlyNoSp) {
    CueRow odd = fullRow(3000, "1M03", "cU", true);
    // Differs from the real flag in letter case alone. The comparison is exact, so this cue counts
    // as having a sync point and its anchor is shown.
    odd[cue::HasSp] = "NOSP";
    sNA.sortSpNtArray({fullRow(1000, "1M01", "cU", true), fullRow(2000, "1M02", "cU", false), odd});
    EXPECT_EQ(sn(0, snGrid::SyncLine, 0).string(), SpottingNotesArrays::anchr);
    EXPECT_EQ(sn(0, snGrid::SyncLine, 0).attributesAt(0).fontSize, 14);
    EXPECT_EQ(sn(0, snGrid::SyncLine, 1).attributesAt(0).obliqueness, 0.2);
    // The sync point's distance from the start of the cue: 24 frames at 24 fps make one second.
    EXPECT_EQ(sn(0, snGrid::SyncLine, 2).string(), "0:01.00");
    EXPECT_TRUE(sn(1, snGrid::SyncLine, 0).empty());
    EXPECT_TRUE(sn(1, snGrid::SyncLine, 1).empty());
    EXPECT_TRUE(sn(1, snGrid::SyncLine, 2).empty());
    // Without a sync point the anchor, timecode and offset go blank, but the description stays.
    EXPECT_EQ(sn(1, snGrid::SyncLine, 3).string(), "sync desc");
    EXPECT_EQ(sn(2, snGrid::SyncLine, 0).string(), SpottingNotesArrays::anchr);
}

TEST_F(CueGrids, MasterCueListLineHoldsIdTitleInTimecodeUsageAndLength) {
    sNA.sortSpNtArray({fullRow(1000, "1M01", "cU", false)});
    const StyledLine& line = sNA.mqlArray[0];
    // The timecode and length are compared with the sorted row, so this test checks where they are
    // placed and not how they are worked out.
    const CueRow& r = sNA.spNtArray[0];
    EXPECT_EQ(line[mqlGrid::CueId].string(), "1M01");
    EXPECT_EQ(line[mqlGrid::Title].string(), "Title 1M01");
    EXPECT_EQ(line[mqlGrid::MxInTc].string(), r[cue::MxInTc]);
    EXPECT_EQ(line[mqlGrid::Usage].string(), "BI");
    EXPECT_EQ(line[mqlGrid::Usage].attributesAt(0).alignment, TextAlignment::Center);
    EXPECT_EQ(line[mqlGrid::Length].string(), r[cue::Length]);
}

TEST_F(CueGrids, EveryCellOfACueTakesItsTypeColour) {
    // The last type is "tU" in capitals. Types match by exact case, so "TU" falls back to the
    // label colour, as "cU" does.
    sNA.sortSpNtArray({fullRow(1000, "a", "tU", true), fullRow(2000, "b", "cS", true),
                       fullRow(3000, "c", "tS", true), fullRow(4000, "d", "cU", true),
                       fullRow(5000, "e", "TU", true)});
    const ColorRole want[] = {ColorRole::Red, ColorRole::Green, ColorRole::Blue, ColorRole::Label,
                              ColorRole::Label};
    for (size_t i = 0; i < 5; ++i) {
        // Empty cells are passed over, as they have no character whose colour could be read.
        for (size_t line = 0; line < snGrid::LinesPerCue; ++line)
            for (size_t cell = 0; cell < snGrid::CellsPerLine; ++cell)
                if (!sn(i, line, cell).empty())
                    EXPECT_EQ(sn(i, line, cell).attributesAt(0).color, want[i])
                        << i << " " << line << " " << cell;
        for (const auto& cell : sNA.mqlArray[i])
            EXPECT_EQ(cell.attributesAt(0).color, want[i]) << i;
    }
    // The shared empty text must come through the sorting and colouring still empty.
    EXPECT_TRUE(sNA.noS.empty());
}

TEST_F(CueGrids, ColouringTwiceGivesTheSameGrid) {
    sNA.sortSpNtArray({fullRow(1000, "a", "tU", true), fullRow(2000, "b", "cS", false)});
    // Copies, not references: the calls below work on the shared grids, and a reference would
    // compare a grid with itself.
    StyledGrid once = sNA.snDsplyArray;
    StyledGrid mqlOnce = sNA.mqlArray;
    // The sort has already coloured the grids, as the colour test shows, so this is a second pass
    // over the same cells.
    mSw.colorSnDsply();
    mSw.colorMql();
    EXPECT_EQ(sNA.snDsplyArray, once);
    EXPECT_EQ(sNA.mqlArray, mqlOnce);
}

// The fourth cue has an unknown type. It adds nothing to the four tallies checked here, and its 50
// frames are in none of the totals.
TEST_F(CueGrids, TalliesAndTotalsPerType) {
    sNA.sortSpNtArray({row(1000, "a", "tU", 100), row(2000, "b", "tU", 250), row(3000, "c", "cS", 86400),
                       row(4000, "d", "xx", 50)});
    EXPECT_EQ(sNA.mUtQs, 2);
    // 100 + 250 frames. At 24 fps that is 14.58 s, which the total text below rounds up to 15.
    EXPECT_EQ(sNA.mTuTotFrms, 350);
    EXPECT_EQ(sNA.mScQs, 1);
    // 86400 frames / 24 = 3600 s, one hour exactly.
    EXPECT_EQ(sNA.mCsTotFrms, 86400);
    EXPECT_EQ(sNA.mUcQs, 0);
    EXPECT_EQ(sNA.mStQs, 0);
    EXPECT_EQ(sNA.totTuStr, "0:00:15"); // 14.58 s in whole seconds
    EXPECT_EQ(sNA.totCsStr, "1:00:00");
    EXPECT_EQ(sNA.totTsStr, "0:00:00");
    EXPECT_FALSE(sOTO.doingTotMx);
    // Cue lengths built after the totals are in the short form again.
    sNA.buildCueArray(0, 1439, "x", "", "", "", "", "", 0, "", false, "cU", 0);
    // 1439 / 24 = 59.958 s, shown to hundredths. In the whole-second form of the totals it would
    // have read as a full minute.
    EXPECT_EQ(sNA.cueArray[cue::Length], "0:59.96");
}

} // namespace
