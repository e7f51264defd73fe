#include <gtest/gtest.h>

#include "platform/ProgramWide.h"
#include "state/RelTimeCalcs.h"
#include "state/StateOfTheOnion.h"
#include "temposearch/TempoSearchArrays.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

class TempoMapPasses : public TempoMapTest {
protected:
    // Runs both passes over cue 0 with the defaults; both must succeed.
    static void syncCue() {
        EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), "");
        EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), "");
    }
    static std::string frames(int i) { return tNA.qsEvntsArraysArray[0][i][tn::Frames]; }
    static std::string beat(int i) { return tNA.qsEvntsArraysArray[0][i][tn::Beat]; }
};

// M at beat 1 (frame 1000, 120 BPM), M at beat 9 (90 BPM), T at 1150, M at beat 13 (meter only), T at 1400.
TnEventList workedExample() {
    return {mEvent("1", "120", 1000), mEvent("9", "90", 0), tEvent(1150), mEvent("13", "", 0, "3/4"),
            tEvent(1400)};
}

TEST_F(TempoMapPasses, WorkedExample) {
    struct Case {
        int code;
        const char* beatOfEvent2;
        const char* beatOfEvent4;
    };
    // At 23.976 fps the 304 frames after event 1 last 12.679 s, which is 19.02 beats at 90 BPM.
    const Case cases[] = {{code24, "12.38", "28.00"}, {code23976, "12.38", "28.02"}};
    for (const auto& c : cases) {
        setRate(c.code);
        tNA.qsEvntsArraysArray = {workedExample()};
        syncCue();
        const std::vector<std::string> expectedFrames = {"0001000", "0001096", "0001150", "0001160",
                                                         "0001400"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(frames(i), expectedFrames[i]) << "event " << i << " at code " << c.code;
        EXPECT_EQ(beat(2), c.beatOfEvent2) << "code " << c.code;
        EXPECT_EQ(beat(4), c.beatOfEvent4) << "code " << c.code;
        EXPECT_EQ(beat(1), "9") << "M events keep their beat texts";
    }
}

// Cues with tempo changes of the user's own. Measured from each reference's whole frame, the rounding
// added up over the changes, and x.33 and x.67 counted as decimals where the cue's MIDI file plays the
// exact thirds: rows stood over half a frame from where the file plays them. Each M event now stands on
// the whole frame nearest where the file plays it. A T event keeps the beat measured from its reference
// while the file plays that within half a frame of its frame (Mx Out's 31.24 and 17.02, 0.45 and 0.37
// frame off), and takes the beat of two decimals that the file plays nearest its frame otherwise.
TEST_F(TempoMapPasses, RowsStandWhereTheFilePlaysThemAfterTheUsersTempoChanges) {
    struct Case {
        int code;
        TnEventList rows;
        std::vector<std::string> frames; // of the rows in order; empty where a T event's frame is given
        std::vector<std::string> beats;  // of the T events in order
        const char* why;
    };
    const Case cases[] = {
        {code24,
         {mEvent("1", "123", 61316, "4/4"), mEvent("30", "55"), tEvent(61777), tEvent(62192)},
         {"0061316", "0061656", "", ""},
         {"34.64", "50.49"},
         "34.62 played T 61777 0.53 frame off"},
        {code2997,
         {mEvent("1", "134", 96693, "3/4"), mEvent("14.67", "56.12"), tEvent(97228), tEvent(97407)},
         {"0096693", "0096876", "", ""},
         {"25.64", "31.24"},
         "25.66 played T 97228 0.66 frame off; the tempo change stands at the third 14.667"},
        {3,
         {mEvent("1", "231", 58077, "4/4"), mEvent("4.67", "73.76"), mEvent("6", "142.86"),
          mEvent("6.5", "197"), tEvent(58092), tEvent(58240)},
         {"0058077", "0058106", "0058138", "0058144", "", ""},
         {"2.93", "17.02"},
         "the M events stood 0.54, 1.05 and 1.34 frames off, and Mx Out, written 17.13, 1.37"},
    };
    for (const auto& c : cases) {
        setRate(c.code);
        tNA.qsEvntsArraysArray = {c.rows};
        syncCue();
        std::vector<std::string> beats;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            if (!c.frames[i].empty())
                EXPECT_EQ(frames(static_cast<int>(i)), c.frames[i]) << "row " << i << ": " << c.why;
            if (tNA.qsEvntsArraysArray[0][i][tn::Type] == "T")
                beats.push_back(beat(static_cast<int>(i)));
        }
        EXPECT_EQ(beats, c.beats) << c.why;
    }
}

TEST_F(TempoMapPasses, FramePassWritesTimecodeAndTimeAfterMxIn) {
    tNA.qsEvntsArraysArray = {workedExample()};
    syncCue();
    const auto& rows = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(rows[0][tn::Timecode], "00:00:41:16") << "event 0 keeps its frame, its texts are rewritten";
    EXPECT_EQ(rows[0][tn::RelTime], "0:00.00");
    EXPECT_EQ(rows[1][tn::Timecode], "00:00:45:16");
    EXPECT_EQ(rows[1][tn::RelTime], "0:04.00");
    EXPECT_EQ(rows[2][tn::Timecode], "") << "T events are never moved";
    EXPECT_EQ(tNA.qMxInTf, 1000);
    EXPECT_EQ(tNA.frPsec, 24.0);
}

TEST_F(TempoMapPasses, TEventBeforeTheFirstEventGetsABeatBelowIt) {
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), tEvent(976)}};
    syncCue();
    EXPECT_EQ(beat(1), "-1.00");
}

TEST_F(TempoMapPasses, AnEventAtTheSameBeatIsNoReference) {
    // Event 2 holds a stale frame; event 3 at the same beat must measure from event 1 at beat 3.
    tNA.qsEvntsArraysArray = {
        {mEvent("1", "120", 1000), mEvent("3", "60", 1024), mEvent("5", "90", 2000), mEvent("5", "200", 0)}};
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 3), "");
    EXPECT_EQ(frames(3), "0001072");
    EXPECT_EQ(frames(2), "0002000") << "before the start index";
}

TEST_F(TempoMapPasses, RowsOutOfBeatOrderTakeTheLastEarlierRowInListOrder) {
    // Between an edit and its commit the rows may stand out of beat order: the reference is the last
    // row in the list with a tempo and an earlier beat, not the one nearest in beats.
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), mEvent("9", "60", 0), mEvent("5", "90", 2000),
                               mEvent("7", "", 0), mEvent("4", "", 0)}};
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), "");
    EXPECT_EQ(frames(1), "0002064") << "4 beats at 90 from row 2, still at its old frame 2000";
    EXPECT_EQ(frames(2), "0001048") << "4 beats at 120 from row 0";
    EXPECT_EQ(frames(3), "0001080") << "2 beats at 90 from row 2's new frame";
    EXPECT_EQ(frames(4), "0001036") << "rows 1 and 2 lie after beat 4: row 0";
}

TEST_F(TempoMapPasses, SmoothRegionsKeepTheirOwnFramesAndClosingBeat) {
    struct Case {
        bool tempoAfterRegion;
        const char* frameAt6;
        const char* why;
    };
    const Case cases[] = {
        {false, "0005573", "1.25 beats at 100 (0.75 s) from the region's last quarter beat at 4.75"},
        {true, "0005575",
         "0.5 beat at 80 (0.38 s) after the M event at 5.5, itself 0.75 beat at 100 after 4.75"},
    };
    for (const auto& c : cases) {
        TnEventList rows = {mEvent("1", "120", 1000), mEvent("3.0", "100", 5555, "", "Accel")};
        for (const auto& r : quarterBeats(3, 4, 5555))
            rows.push_back(r);
        rows.push_back(mEvent("4.0", "104", 5555));
        // Where the cue's MIDI file plays beat 5: 2 beats at 120, 1 at 100, a quarter at 104 and three at
        // 100 are 2.194 s, 52.66 frames after beat 1.
        rows.push_back(tEvent(1053, "5.00"));
        if (c.tempoAfterRegion)
            rows.push_back(mEvent("5.5", "80", 0));
        rows.push_back(mEvent("6.0", "", 0, "3/4"));
        tNA.qsEvntsArraysArray = {rows};
        syncCue();
        const auto& out = tNA.qsEvntsArraysArray[0];
        for (size_t i = 1; i <= 8; ++i)
            EXPECT_EQ(out[i][tn::Frames], "0005555") << "region event " << i;
        EXPECT_EQ(out[9][tn::Beat], "5.00") << "the T event closing the region keeps its beat";
        EXPECT_EQ(out.back()[tn::Frames], c.frameAt6) << c.why;
    }
}

TEST_F(TempoMapPasses, TempoSearchRowsInsteadOfTheCue) {
    const TnEventList cueRows = {mEvent("1", "100", 500), mEvent("5", "", 0, "3/4")};
    tNA.qsEvntsArraysArray = {cueRows};
    tNA.srchRsltArray = workedExample();
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(7, true), "") << "the cue index is not used";
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(7, true), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0], cueRows);
    EXPECT_EQ(tNA.srchRsltArray[1][tn::Frames], "0001096");
    EXPECT_EQ(tNA.srchRsltArray[4][tn::Beat], "28.00");
    EXPECT_EQ(tNA.qMxInTf, 1000);
}

TEST_F(TempoMapPasses, StartIndexAtTheEndChangesNoRow) {
    tNA.qsEvntsArraysArray = {workedExample()};
    const auto before = tNA.qsEvntsArraysArray[0];
    tNA.qMxInTf = 0;
    tNA.frPsec = 0;
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false, 5), "");
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false, 9), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0], before);
    EXPECT_EQ(tNA.qMxInTf, 1000);
    EXPECT_EQ(tNA.frPsec, 24.0);
}

TEST_F(TempoMapPasses, UnconvertibleEventsAreLeftAndRefused) {
    struct Case {
        TnEventList rows;
        std::string refusal;
        const char* why;
    };
    const Case cases[] = {
        {{mEvent("1", "0", 1000), mEvent("5", "", 7), tEvent(1100, "7.00")}, noTempoRefusal, "a tempo of 0"},
        {{mEvent("1", "-90", 1000), mEvent("5", "", 7), tEvent(1100, "7.00")},
         noTempoRefusal,
         "a negative tempo"},
        {{mEvent("1", "", 1000), mEvent("5", "", 7), tEvent(1100, "7.00")},
         noTempoRefusal,
         "no tempo at all"},
        {{mEvent("1", "120", 1000), mEvent("five", "", 7), tEvent(1100, "7.00")},
         unreadableEventRefusal,
         "an unreadable beat"},
    };
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {c.rows};
        EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), c.refusal) << c.why;
        EXPECT_EQ(frames(1), "0000007") << c.why;
    }
    for (const auto& c : std::vector<Case>(cases, cases + 3)) {
        tNA.qsEvntsArraysArray = {c.rows};
        EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), c.refusal) << c.why;
        EXPECT_EQ(beat(2), "7.00") << c.why;
    }

    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), tEvent(0, "3.00")}};
    tNA.qsEvntsArraysArray[0][1][tn::Frames] = "12a";
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), unreadableEventRefusal);
    EXPECT_EQ(beat(1), "3.00");

    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), mEvent("5", "", 7)}};
    tNA.qsEvntsArraysArray[0][0][tn::Frames] = "";
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), unreadableEventRefusal)
        << "no Mx In frame to measure from";
    EXPECT_EQ(frames(1), "0000007");
}

// A T event whose beat lies just after a region's quarter beats may hold the beat that closes the region.
// With no tempo in force before its frame the pass has no beat to give it: it keeps the one it has and
// refuses nothing, as it did before it judged such beats. Any other T event there is refused.
TEST_F(TempoMapPasses, ABeatAfterQuarterBeatsIsKeptWithoutRefusalWhereNoTempoPrecedes) {
    struct Case {
        const char* beat;
        std::string refusal;
        const char* why;
    };
    const Case cases[] = {
        {"4.10", "", "just after the quarter beats of beat 3"},
        {"6.10", noTempoRefusal, "after a whole beat with no quarter beats"},
    };
    for (const auto& c : cases) {
        // Mx In sets no tempo; the region's quarter events stand after the T event's frame.
        TnEventList rows = {mEvent("1", "", 1000), tEvent(1100, c.beat)};
        for (const auto& r : quarterBeats(3, 3, 5000))
            rows.push_back(r);
        tNA.qsEvntsArraysArray = {rows};
        EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), c.refusal) << c.why;
        EXPECT_EQ(beat(1), c.beat) << c.why;
    }
}

TEST_F(TempoMapPasses, NoFrameRateChangesNothing) {
    sOTO.tcType = 0;
    rtCl = RelTimeCalcs{};
    tNA.qsEvntsArraysArray = {workedExample()};
    const auto before = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), noFrameRateRefusal);
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), noFrameRateRefusal);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0], before);
}

TEST_F(TempoMapPasses, MissingCuesAndEmptyListsAreLeftAlone) {
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(3, false), "");
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(-1, false), "");
    tNA.qsEvntsArraysArray = {{}};
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), "");
    EXPECT_TRUE(tNA.qsEvntsArraysArray[0].empty());
    // Short rows from a damaged document read as empty cells.
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000), TnEventRow{"0001010"}, TnEventRow{}}};
    EXPECT_EQ(tNA.giveMeAllFrmSyncsFromBt(0, false), "");
    EXPECT_EQ(tNA.giveMeAllBtSyncsFromFrame(0, false), "");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1], TnEventRow{"0001010"});
}

} // namespace
