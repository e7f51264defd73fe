/*
 * Checks that removeEmptyMEvents drops the M events that carry nothing, keeps the first and last
 * rows of the cue, and brings the event count in the cue's own row up to date. The rows live in
 * tNA and the count in sNA, so setCue fills both globals together and each case starts from a
 * matching pair.
 */
#include <gtest/gtest.h>

#include "platform/ProgramWide.h"
#include "state/SpottingNotesArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapCleanup : public ::testing::Test {
protected:
    // tNA and sNA are shared by the whole program, so rows left by another test must go first.
    void SetUp() override { resetProgramWide(); }

    // Cue 0 holds `rows`; its cue row counts them.
    static void setCue(TnEventList rows) {
        tNA.qsEvntsArraysArray = {std::move(rows)};
        CueRow cueRow(cue::CellCount);
        // Counted from the stored list, because `rows` has been moved from by now.
        cueRow[cue::EventCount] = text::integer(int64_t(tNA.qsEvntsArraysArray[0].size()));
        sNA.spNtArray = {cueRow};
    }
};

const std::string lock(tempoLockMarker);

TEST_F(TempoMapCleanup, RemovingEmptyMEventsKeepsFirstAndLastAndCountsTheRest) {
    // The event at 2.0 holds just a lock marker, which does not save it.
    setCue({mEvent("1.0"), mEvent("2.0", "", 0, "", lock), tEvent(48, "3.0"), mEvent("4.0"), mEvent("5.0")});
    tNA.removeEmptyMEvents(0);
    const auto& rows = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(rows.size(), 3u) << "events 1 and 3 go; the first and the last stay although empty";
    EXPECT_EQ(rows[0][tn::Beat], "1.0");
    EXPECT_EQ(rows[1][tn::Type], "T");
    EXPECT_EQ(rows[2][tn::Beat], "5.0");
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "3");

    setCue({mEvent("1.0", "120"), mEvent("2.0"), tEvent(48, "3.0")});
    tNA.removeEmptyMEvents(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), 2u);
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "2");

    setCue({mEvent("1.0", "120"), mEvent("2.0", "90"), tEvent(48, "3.0")});
    // A text that no count could produce shows whether the cell was written at all.
    sNA.spNtArray[0][cue::EventCount] = "untouched";
    tNA.removeEmptyMEvents(0);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), 3u);
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "untouched") << "nothing removed, nothing written";

    tNA.removeEmptyMEvents(5); // no such cue: nothing happens
    // A cue without events has no first or last row to keep and must stay empty.
    tNA.qsEvntsArraysArray = {{}};
    tNA.removeEmptyMEvents(0);
    EXPECT_TRUE(tNA.qsEvntsArraysArray[0].empty());
}

} // namespace
