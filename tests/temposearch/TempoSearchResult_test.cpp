/*
 * Checks how a chosen search result is turned into event rows. A test fills one cue with
 * searchCue, sets the searched stretch in tSA, and passes a version to chooseResult, which has
 * giveMeSlctSrchRsltArray build tNA.srchRsltArray. That step applies the tempo, moves M events to
 * their new frames, removes quarter beats, sets hit codes and sorts the rows. Row numbers in the
 * expectations therefore mean the sorted result, not the stored cue.
 */
#include "temposearch/TempoSearchFixture.h"

using namespace tavrine;
using namespace tavrine::srchtest;

namespace {

class TempoSearchResult : public TempoSearchTest {
protected:
    // M at 1000 (beat 1, 100 BPM), checked hits at 1024 and 1050, M at 1100 (beat 5, 90 BPM), T at 1200.
    static void setUpCue() {
        searchCue({mRow(1000, "1", "100", "4/4", "Start"), hitRow(1024), hitRow(1050), mRow(1100, "5", "90"),
                   hitRow(1200, false, "Out")});
        tSA.frmSrchStart = 1000;
        tSA.frmSrchEnd = 1200;
    }
    // A version is the tempo, the start, four figures and then markers of the form row|H or row|n.
    // The returned reference is to the shared result, so the next call changes what an earlier
    // reference shows.
    static const std::vector<TnEventRow>& chooseResult(std::vector<std::string> version) {
        tSA.slctdVersion = std::move(version);
        tSA.giveMeSlctSrchRsltArray();
        return tNA.srchRsltArray;
    }
    static std::vector<std::string> column(size_t cell) {
        std::vector<std::string> out;
        for (const auto& row : tNA.srchRsltArray)
            out.push_back(row[cell]);
        return out;
    }
};

TEST_F(TempoSearchResult, CandidateWithoutMarkersLeavesTheHitsAsTheCueHasThem) {
    setUpCue();
    chooseResult({"120.0", "0", "0", "0", "0.0", "0.00"});
    // The M event at beat 5 moves to frame 1048 under the chosen tempo and sorts before the hit at 1050.
    EXPECT_EQ(column(tn::Hit), (std::vector<std::string>{"0", "1", "0", "1", "0"}));
}

TEST_F(TempoSearchResult, StartAtTheFirstEventPutsTheTempoOnRowZero) {
    setUpCue();
    const auto& rows = chooseResult({"120.0", "0", "1", "0", "1.0", "0.00", "1|H"});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][tn::Frames], "0001000");
    EXPECT_EQ(rows[0][tn::Beat], "1");
    EXPECT_EQ(rows[0][tn::Tempo], "120.0");
    EXPECT_EQ(rows[0][tn::RelTime], "0:00.00");
    EXPECT_EQ(rows[0][tn::Meter], "4/4");
    EXPECT_EQ(rows[0][tn::Description], "Start");
    // The M event inside the stretch loses its tempo and follows the chosen one: beat 5 at 120 BPM.
    EXPECT_EQ(rows[2][tn::Tempo], "");
    // From beat 1 to beat 5 are 4 beats of 0.5 s, 2 s or 48 frames at 24 fps, counted from 1000.
    EXPECT_EQ(rows[2][tn::Frames], "0001048");
    // The marker 1|H turns the check on row 1 into code 3, while the check at 1050 has no marker
    // and stays 1.
    EXPECT_EQ(column(tn::Hit), (std::vector<std::string>{"0", "3", "0", "1", "0"}));
}

TEST_F(TempoSearchResult, EarlyOffsetMovesRowZeroAndMeasuresFromThere) {
    setUpCue();
    const auto& rows = chooseResult({"120.0", "-2", "1", "0", "1.0", "0.00", "1|H"});
    ASSERT_EQ(rows.size(), 5u);
    // The M event at beat 5 is again 48 frames after the start, now 998 + 48 = 1046. The picture
    // events keep their frames and get new beats instead.
    EXPECT_EQ(column(tn::Frames),
              (std::vector<std::string>{"0000998", "0001024", "0001046", "0001050", "0001200"}));
    EXPECT_EQ(rows[0][tn::Timecode], "00:00:41:14");
    // 26 frames after 998 at 24 fps: 1.08 s, 2.17 beats at 120 BPM.
    EXPECT_EQ(rows[1][tn::RelTime], "0:01.08");
    EXPECT_EQ(rows[1][tn::Beat], "3.17");
    // 1050 - 998 = 52 frames, 2.17 s or 4.33 beats at 120 BPM, added to beat 1.
    EXPECT_EQ(rows[3][tn::Beat], "5.33");
    EXPECT_EQ(rows[4][tn::Beat], "17.83");
}

TEST_F(TempoSearchResult, StartAtALaterBeatGivesTheTempoToItsMEventsOnly) {
    searchCue({mRow(1000, "1", "100"), mRow(1240, "17", "90"), hitRow(1250),
               mRow(1260, "17.25", "95", "", "tmpoBt 17.25"), mRow(1270, "17.001", "80"), hitRow(1400)});
    tSA.frmSrchStart = 1240;
    tSA.frmSrchEnd = 1400;
    chooseResult({"130.0", "b17.0", "0", "0", "0.0", "0.00"});
    const auto tempos = column(tn::Tempo);
    EXPECT_EQ(tempos[0], "100") << "row 0 untouched";
    EXPECT_EQ(tempos[1], "130.0");
    EXPECT_EQ(column(tn::Description), (std::vector<std::string>{"", "", "", "", ""}))
        << "the quarter beat at 17.25 is cleaned up";
    // Beat 17.001 is the start beat too, but lies inside the stretch: its tempo is emptied after the match.
    EXPECT_EQ(tNA.srchRsltArray[2][tn::Beat], "17.001");
    EXPECT_EQ(tNA.srchRsltArray[2][tn::Tempo], "");
}

TEST_F(TempoSearchResult, StartBeatThatIsNotANumberAppliesNoTempoAndCleansFromBeatOne) {
    searchCue({mRow(1000, "1", "100"), mRow(1006, "1.25", "100", "", "tmpoBt 1.25"), mRow(1024, "2", "100"),
               mRow(1030, "2.5", "100", "7/8", "tmpoBt 2.5"), hitRow(1200)});
    tSA.frmSrchStart = 1000;
    tSA.frmSrchEnd = 1200;
    chooseResult({"130.0", "bx", "0", "0", "0.0", "0.00"});
    // Five events go in. The one at 1.25 lies after beat 1 and is removed, which it would not be
    // if the unreadable start had stopped the clean-up.
    EXPECT_EQ(column(tn::Beat).size(), 4u) << "1.25 goes; 2.5 carries a meter and stays";
    EXPECT_EQ(tNA.srchRsltArray[0][tn::Tempo], "100");
}

TEST_F(TempoSearchResult, TemposInsideTheStretchGoButNotOnItsEnds) {
    searchCue({mRow(1000, "1", "100"), mRow(1010, "2", "90"), mRow(1011, "3", "95"), mRow(1100, "8", "80"),
               mRow(1200, "10", "85"), mRow(1300, "12", "70")});
    tSA.frmSrchStart = 1010;
    tSA.frmSrchEnd = 1200;
    chooseResult({"120.0", "b2.0", "0", "0", "0.0", "0.00"});
    // The start at 1010 takes the chosen tempo, 1011 and 1100 lie inside and lose theirs, and 1200
    // is the end itself and keeps 85, as do the rows outside the stretch.
    EXPECT_EQ(column(tn::Tempo), (std::vector<std::string>{"100", "120.0", "", "", "85", "70"}));
}

TEST_F(TempoSearchResult, QuarterBeatCleanUpStopsAtTheEndBeat) {
    struct Case {
        std::vector<TnEventRow> extra;
        size_t rowsLeft;
        const char* what;
    };
    // Each case gets an M event at 1000 put in front, which rowsLeft includes. The end beat is 6,
    // read from the row at frame 1200: 4.25 lies before it and goes, 6.25 lies after it and stays.
    const Case cases[] = {
        {{mRow(1090, "4.25", "100", "", "tmpoBt 4.25"), mRow(1200, "6", "100")}, 2, "inside: removed"},
        {{mRow(1200, "6", "100"), mRow(1210, "6.25", "100", "", "tmpoBt 6.25")},
         3,
         "at or after the end beat"},
        {{mRow(1090, "4.5", "100", "3/4", "tmpoBt 4.5"), mRow(1200, "6", "100")}, 3, "with a meter"},
    };
    for (const auto& c : cases) {
        std::vector<TnEventRow> events = {mRow(1000, "1", "100")};
        events.insert(events.end(), c.extra.begin(), c.extra.end());
        searchCue(events);
        tSA.frmSrchStart = 1000;
        tSA.frmSrchEnd = 1200;
        chooseResult({"120.0", "0", "0", "0", "0.0", "0.00"});
        EXPECT_EQ(tNA.srchRsltArray.size(), c.rowsLeft) << c.what;
    }
}

TEST_F(TempoSearchResult, EndBeatFallsBackToTheLastRowThenToNone) {
    struct Case {
        std::string lastBeat;
        size_t rowsLeft;
    };
    // No row at or after the end of the stretch has a beat: the last row's beat bounds the clean-up, and
    // without one every later quarter beat goes.
    for (const Case& c : {Case{"5.00", 3}, Case{"", 2}}) {
        // hitRow leaves the beat empty, so it is written here. With 5.00 as the bound the quarter
        // beat at 5.25 lies beyond it and stays; without a bound it is removed.
        TnEventRow last = hitRow(1150, false);
        last[tn::Beat] = c.lastBeat;
        searchCue({mRow(1000, "1", "100"), mRow(1100, "5.25", "100", "", "tmpoBt 5.25"), last});
        tSA.frmSrchStart = 1000;
        tSA.frmSrchEnd = 1200;
        chooseResult({"120.0", "0", "0", "0", "0.0", "0.00"});
        EXPECT_EQ(tNA.srchRsltArray.size(), c.rowsLeft) << "last beat '" << c.lastBeat << "'";
    }
}

TEST_F(TempoSearchResult, MarkersSetTheHitCodes) {
    searchCue({mRow(1000, "1", "100"), hitRow(1010), hitRow(1020), hitRow(1030), hitRow(1040), hitRow(1050),
               hitRow(1060)});
    tSA.frmSrchStart = 1000;
    tSA.frmSrchEnd = 1060;
    // The number in a marker is the event row: row 3 gets code 3 for H and row 5 code 4 for n. A
    // row that does not exist, an unreadable number and an unknown letter change nothing.
    chooseResult({"120.0", "0", "1", "1", "1.5", "0.00", "3|H", "5|n", "9|H", "x|n", "2|?"});
    EXPECT_EQ(column(tn::Hit), (std::vector<std::string>{"0", "1", "1", "3", "1", "4", "1"}));
}

TEST_F(TempoSearchResult, PictureEventBeatsHaveTwoDecimals) {
    searchCue({mRow(1000, "1", "100"), hitRow(1096), hitRow(1150)});
    tSA.frmSrchStart = 1000;
    tSA.frmSrchEnd = 1150;
    chooseResult({"120.0", "0", "0", "0", "0.0", "0.00"});
    // 96 frames are 4 s, or 8 beats at 120 BPM, giving 9.00; 150 frames are 12.5 beats, giving
    // 13.50. The M event keeps its beat text as written.
    EXPECT_EQ(column(tn::Beat), (std::vector<std::string>{"1", "9.00", "13.50"}));
}

TEST_F(TempoSearchResult, RowsOnOneFrameSortByTimeThenByBeatAsANumber) {
    // Without a tempo on row 0 nothing moves, so both M events stay on frame 1100 with the same time.
    searchCue({mRow(1000, "1"), mRow(1100, "10.00", "", "2/4"), mRow(1100, "9.50", "", "3/4"),
               hitRow(1300, false)});
    tSA.frmSrchStart = 1000;
    tSA.frmSrchEnd = 1300;
    tSA.q = 0;
    // No M event is at beat 40, so the tempo finds no row to go to.
    chooseResult({"120.0", "b40.0", "0", "0", "0.0", "0.00"});
    ASSERT_EQ(tNA.srchRsltArray.size(), 4u);
    EXPECT_EQ(tNA.srchRsltArray[1][tn::Frames], tNA.srchRsltArray[2][tn::Frames]);
    // Compared as text, 10.00 would come before 9.50, the order in which the cue holds them; as
    // numbers they change places. The meters tell the two rows apart.
    EXPECT_EQ(tNA.srchRsltArray[1][tn::Meter], "3/4");
    EXPECT_EQ(tNA.srchRsltArray[2][tn::Meter], "2/4");
}

TEST_F(TempoSearchResult, NoSelectionOrNoCueGivesNoRows) {
    setUpCue();
    EXPECT_TRUE(chooseResult({}).empty());
    // The store holds one cue, so index 4 lies beyond it and a valid version gives no rows either.
    tSA.q = 4;
    EXPECT_TRUE(chooseResult({"120.0", "0", "0", "0", "0.0", "0.00"}).empty());
}

} // namespace
