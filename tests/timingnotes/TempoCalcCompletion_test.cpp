#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/TextNumbers.h"
#include "timingnotes/SmoothRegionParts.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapRows.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

struct RecordingWindow : TimingNotesStuff {
    int reloads = 0;
    std::vector<std::string> alerts;
    void loadTnData() override { ++reloads; }
    void tempoCalcErrorAlert(const std::string& message) override { alerts.push_back(message); }
};

class TempoCalcCompletion : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        tNA.tnDelegate = &window;
    }
    void TearDown() override { tNA.tnDelegate = nullptr; }
    static void expectReset() {
        EXPECT_FALSE(tNA.pendingTempoCalcParams);
        EXPECT_FALSE(tNA.leewayUsed);
        EXPECT_EQ(tNA.frmOfst, 0);
        EXPECT_FALSE(tNA.showLeeway);
        EXPECT_FALSE(tNA.useSmooth);
    }
    // The first event of the type at the beat; a miss fails the test and gives a row of empty cells,
    // which the caller may index as any row.
    static const TnEventRow& rowAtBeat(const std::string& beat, const std::string& type = "M") {
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            if (row[tn::Beat] == beat && row[tn::Type] == type)
                return row;
        static const TnEventRow none(tn::CellCount);
        ADD_FAILURE() << "no " << type << " event at " << beat;
        return none;
    }
    RecordingWindow window;
};

// Beat 1 at frame 1000 (120 BPM), the end event at `endFrame` on beat 5, Mx Out later.
TnEventList plainCue(int64_t endFrame) {
    return {mEvent("1", "120", 1000, "4/4"), tEvent(endFrame, "5", "Hit"), tEvent(1400, "", "Mx Out")};
}

TEST_F(TempoCalcCompletion, AverageTempoAtTheFrameRate) {
    struct Case {
        int code;
        const char* tempo;
    };
    for (const Case c : {Case{code23976, "119.88"}, Case{code24, "120.00"}}) {
        setRate(c.code);
        tNA.qsEvntsArraysArray = {plainCue(1048)};
        EXPECT_EQ(tNA.completeTempoCalculation(0, 1, 5, 1, false, 1000, 0), "");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Tempo], c.tempo) << c.code;
    }
    EXPECT_EQ(window.reloads, 2);
    EXPECT_TRUE(window.alerts.empty());
}

// Every refusal leaves the rows as they were, shows its text and resets the scratch state.
TEST_F(TempoCalcCompletion, Refusals) {
    struct Case {
        TnEventList rows;
        double startBt, endBt;
        int64_t strtFrm;
        int strtIdx;
        bool noRate;
        const char* text;
    };
    // The MIDI tempo map puts beat 2 on frame 1012, the start event's stored frame is 1011: one frame to
    // the end event, but no time from the start beat's anchor.
    TnEventList anchored{mEvent("1", "120", 1000, "4/4"), mEvent("2", "", 1011, "", "Two"),
                         tEvent(1012, "2.1"), tEvent(1400, "", "Mx Out")};
    const Case cases[] = {
        {plainCue(1000), 1, 5, 1000, 0, false,
         "Cannot calculate tempo: start and end points are at the same timecode."},
        {plainCue(990), 1, 5, 1000, 0, false,
         "Cannot calculate tempo: the end point lies before the start point."},
        {anchored, 2, 2.1, 1011, 1, false, "Cannot calculate tempo: invalid time duration."},
        {plainCue(1048), 1, 1, 1000, 0, false,
         "Cannot calculate tempo: start and end beats must be different."},
        {plainCue(1048), 1, 5, 1000, 0, true,
         "Cannot calculate tempo: no frame rate is set for this document. Choose one and try again."},
    };
    for (const auto& c : cases) {
        setRate(c.noRate ? 0 : code24);
        if (c.noRate)
            rtCl.frPsec = 0;
        tNA.qsEvntsArraysArray = {c.rows};
        tNA.useSmooth = true;
        tNA.showLeeway = true;
        window.alerts.clear();
        const int endIdx = c.strtIdx + 1;
        EXPECT_EQ(tNA.completeTempoCalculation(0, c.startBt, c.endBt, endIdx, false, c.strtFrm, c.strtIdx),
                  c.text);
        EXPECT_EQ(window.alerts, std::vector<std::string>{c.text});
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], c.rows) << c.text;
        expectReset();
    }
    EXPECT_EQ(window.reloads, 0) << "a refusal commits nothing";
}

TEST_F(TempoCalcCompletion, LeewayMovesTheEndFrame) {
    tNA.qsEvntsArraysArray = {plainCue(1046)};
    tNA.leewayUsed = true;
    tNA.frmOfst = 2;
    EXPECT_EQ(tNA.completeTempoCalculation(0, 1, 5, 1, false, 1000, 0), "");
    EXPECT_EQ(tNA.endFrm, 1048);
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][0][tn::Tempo], "120.00");
    expectReset();
}

// A row the helper does not find fails the one test that looks for it, whatever cell the test reads.
TEST_F(TempoCalcCompletion, ARowNotFoundFailsItsTestAlone) {
    tNA.qsEvntsArraysArray = {plainCue(1048)};
    for (const size_t cell : {tn::Frames, tn::Beat, tn::Tempo, tn::Type})
        EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rowAtBeat("7", "T")[cell], ""), "no T event at 7");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rowAtBeat("5")[tn::Tempo], ""), "no M event at 5");
    EXPECT_EQ(rowAtBeat("5", "T")[tn::Frames], text::frameText(1048)) << "a row that is there";
}

TEST_F(TempoCalcCompletion, PlainRewrite) {
    const std::string lock(tempoLockMarker);
    const auto cue = [](const std::string& sixth) {
        return TnEventList{mEvent("1", "120", 1000, "4/4"),
                           mEvent("2", "100", 1012, "", "Two"),
                           mEvent("3", "90", 1024, "", "Three"),
                           tEvent(1048, "5", "Hit"),
                           mEvent("5", "", 1050, "", "Five"),
                           mEvent("6", "80", 1060, "", sixth),
                           tEvent(1400, "", "Mx Out")};
    };
    tNA.qsEvntsArraysArray = {cue("Six")};
    EXPECT_EQ(tNA.completeTempoCalculation(0, 1, 5, 3, false, 1000, 0), "");
    EXPECT_EQ(rowAtBeat("1")[tn::Tempo], "120.00");
    EXPECT_EQ(rowAtBeat("2")[tn::Tempo], "");
    EXPECT_EQ(rowAtBeat("3")[tn::Tempo], "");
    EXPECT_EQ(rowAtBeat("5")[tn::Frames], text::frameText(1048)) << "re-framed from the start event";
    EXPECT_EQ(rowAtBeat("6")[tn::Tempo], "") << "after the range, up to the next lock";

    // Locked, the tempo after the range would move in time with the range's new tempo: nothing changes.
    tNA.qsEvntsArraysArray = {cue("Six " + lock)};
    const TnEventList before = tNA.qsEvntsArraysArray[0];
    EXPECT_EQ(tNA.completeTempoCalculation(0, 1, 5, 3, false, 1000, 0),
              "The tempo at beat 6.00 is locked, and this change would move it in time. Unlock it (Toggle "
              "Tempo/Beat Lock) to make this change.");
    EXPECT_EQ(tNA.qsEvntsArraysArray[0], before);
}

TEST(SmoothEnding, EndingBeatTable) {
    struct Case {
        double startBt, endBt, endBeatNow, beat;
        bool onEnd;
    };
    const Case cases[] = {
        {1, 5, 5, 5, true},         {1, 5, 5.01, 6, false},  {1, 5.5, 5.5, 6, false},
        {1.5, 5.5, 5.5, 5.5, true}, {1.5, 5, 5, 5.5, false}, {1.5, 5.5, 5.6, 6.5, false},
    };
    for (const auto& c : cases) {
        const auto e = smooth::endingBeat(c.startBt, c.endBt, c.endBeatNow);
        EXPECT_DOUBLE_EQ(e.beat, c.beat) << c.startBt << " " << c.endBt;
        EXPECT_EQ(e.onEnd, c.onEnd) << c.startBt << " " << c.endBt;
    }
}

// A region from beat 1 (frame 1000) to the T event at beat 3, with its quarter beats in place.
TnEventList smoothCue(int64_t endFrame, const std::string& before = "") {
    TnEventList rows;
    if (!before.empty())
        rows.push_back(mEvent("0", before, 988, "4/4"));
    rows.push_back(mEvent("1", "120", 1000, before.empty() ? "4/4" : "", "tmpoBt 1.00"));
    for (int k = 1; k < 8; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        rows.push_back(mEvent(beat, "", 1000 + 3 * k, "", "tmpoBt " + beat));
    }
    rows.push_back(tEvent(endFrame, "3", "Hit"));
    rows.push_back(tEvent(1400, "", "Mx Out"));
    return rows;
}

TEST_F(TempoCalcCompletion, SmoothRegionFilledAndEndingTempoPlaced) {
    tNA.qsEvntsArraysArray = {smoothCue(1030)};
    tNA.useSmooth = true;
    EXPECT_EQ(tNA.completeTempoCalculation(0, 1, 3, 8, false, 1000, 0), "");
    EXPECT_EQ(rowAtBeat("2.75")[tn::Frames], text::frameText(1026));
    EXPECT_EQ(rowAtBeat("2.75")[tn::Tempo], "80.00");
    const auto& ending = rowAtBeat("3.00");
    EXPECT_EQ(ending[tn::Frames], text::frameText(1030)) << "on the end point";
    EXPECT_EQ(ending[tn::Tempo], "80.00");
    EXPECT_EQ(ending[tn::Description], "tmpoBt 3.00");
    EXPECT_EQ(ending[tn::PicEdtType], "0");
    EXPECT_EQ(rowAtBeat("3.00", "T")[tn::Frames], text::frameText(1030));
    expectReset();
}

// A dragged region ends on its hit's frame, where a landing within half a frame is written all the same: a
// hit that the exact steps reach only past 999 BPM (or below 4) is reached at that limit when it ends the
// region within half a frame of the hit. 13 frames take the exact last quarter beat to 1440 BPM; at 999 the
// end beat falls 0.44 frame after the hit.
TEST_F(TempoCalcCompletion, ADraggedRegionReachesItsHitAtTheLimitWithinHalfAFrame) {
    struct Case {
        const char* what;
        int64_t hit;
        const char* lastTempo;
    };
    const Case cases[] = {
        {"past 999 BPM, within half a frame at 999", 1013, "999.00"},
        {"inside the limits", 1014, "720.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tNA.qsEvntsArraysArray = {smoothCue(c.hit)};
        tNA.useSmooth = true;
        ASSERT_EQ(tNA.completeTempoCalculation(0, 1, 3, 8, false, 1000, 0), "");
        EXPECT_EQ(rowAtBeat("2.75")[tn::Tempo], c.lastTempo);
        EXPECT_EQ(rowAtBeat("3.00")[tn::Tempo], c.lastTempo) << "the ending tempo";
        EXPECT_EQ(rowAtBeat("3.00", "T")[tn::Frames], text::frameText(c.hit));
        EXPECT_NEAR(*smftiming::TempoReplay(0).frameOfFractionalBeat(3.0), static_cast<double>(c.hit), 0.5);
        expectReset();
    }
}

// A region's rows stand in the order of their old frames until the commit sorts them, so that events at
// and after the end beat can stand among the quarter beats. Each finds its place by its beat: an M event
// at the end beat the end frame; the M event that takes the ending tempo the frame a new one would get,
// and the tempo of the region's last quarter beat; a T event in the last quarter beat, which no quarter
// beat follows, the beat its frame has there.
TEST_F(TempoCalcCompletion, SmoothEndingOverRowsInTheOrderOfTheirOldFrames) {
    struct Case {
        const char* what;
        TnEventList rows;
        double startBt, endBt;
        int64_t strtFrm;
        std::function<void()> expect;
    };
    auto withRow = [](TnEventList rows, size_t at, const TnEventRow& row) {
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
        return rows;
    };
    TnEventList halfStart{mEvent("1", "120", 1000, "4/4", "Mx In"),
                          mEvent("1.5", "", 1006, "", "tmpoBt 1.50")};
    for (int k = 1; k < 6; ++k) {
        const std::string beat = text::fixed2(1.5 + k / 4.0);
        halfStart.push_back(mEvent(beat, "", 1006 + 5 * k, "", "tmpoBt " + beat));
    }
    halfStart.push_back(tEvent(1036, "3", "Hit"));
    halfStart.push_back(tEvent(1400, "", "Mx Out"));
    TnEventList toHalf{mEvent("1", "120", 1000, "4/4", "tmpoBt 1.00")};
    for (int k = 1; k < 6; ++k) {
        const std::string beat = text::fixed2(1.0 + k / 4.0);
        toHalf.push_back(mEvent(beat, "", 1000 + 4 * k, "", "tmpoBt " + beat));
    }
    toHalf.push_back(tEvent(1024, "2.5", "Hit"));
    toHalf.push_back(mEvent("3", "", 1040, "3/4", "Bar 2"));
    toHalf.push_back(tEvent(1400, "", "Mx Out"));
    TnEventRow door = tEvent(1028, "2.5", "Door");
    door[tn::Hit] = "0";
    const Case cases[] = {
        {"an M event at the end beat, after a region from a half beat (ending at 3.5)",
         withRow(halfStart, 3, mEvent("3", "", 1012, "3/4", "Bar 2")), 1.5, 3, 1006,
         [this] { EXPECT_EQ(rowAtBeat("3")[tn::Frames], text::frameText(1036)); }},
        {"the M event at the ending beat, half a beat after the end", toHalf, 1, 2.5, 1000,
         [this] {
             const auto& bar = rowAtBeat("3");
             EXPECT_EQ(bar[tn::Tempo], "72.00");
             EXPECT_EQ(bar[tn::Frames], text::frameText(1034)) << "half a beat at 72 after the end, 1024";
         }},
        {"a tempo after the region among its quarter beats",
         withRow(smoothCue(1030), 8, mEvent("4", "70", 1020, "3/4", "Meno mosso")), 1, 3, 1000,
         [this] { EXPECT_EQ(rowAtBeat("3.00")[tn::Tempo], "80.00") << "the tempo of the quarter at 2.75"; }},
        {"a T event in the last quarter beat", withRow(smoothCue(1030), 8, door), 1, 3, 1000,
         [this] {
             const auto beat = tmap::beatOf(rowAtBeat("2.89", "T"));
             ASSERT_TRUE(beat);
             EXPECT_NEAR(*smftiming::TempoReplay(0).frameOfFractionalBeat(*beat), 1028.0, 0.5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tNA.qsEvntsArraysArray = {c.rows};
        int endIdx = 0, strtIdx = 0;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            if (c.rows[i][tn::Description] == "Hit")
                endIdx = static_cast<int>(i);
            if (c.rows[i][tn::Type] == "M" && std::stod(c.rows[i][tn::Beat]) == c.startBt && !strtIdx)
                strtIdx = static_cast<int>(i);
        }
        tNA.useSmooth = true;
        ASSERT_EQ(tNA.completeTempoCalculation(0, c.startBt, c.endBt, endIdx, false, c.strtFrm, strtIdx), "");
        c.expect();
    }
}

TEST_F(TempoCalcCompletion, SmoothRefusalsRestoreTheRows) {
    struct Case {
        TnEventList rows;
        double endBt;
        int endIdx;
        int64_t leeway;
        const char* text;
    };
    const Case cases[] = {
        {smoothCue(1014), 3, 8, -2,
         "Leeway of 2 frame(s) early is too large for this smooth section. The accelerando cannot compress 8 "
         "quarter beats into 12 frames starting at 120.0 BPM. Try a smaller leeway."},
        // A real 120 before the start is the start tempo, not "none found" (the start event's 90 would be).
        // Without a leeway the end frame is the hit's, and the refusal says what reaches one.
        {smoothCue(1012, "120"), 3, 9, 0,
         "Cannot calculate tempo: to end on this hit at 00:00:42:04, a smooth tempo change from beat 1.00 to "
         "beat 3.00 cannot get there in time, and a tempo must lie from 4 to 999 BPM. At 999.00 BPM, the "
         "fastest it can reach, beat 3.00 falls at 00:00:42:05: drop it on a hit at or after that time, or "
         "end the change on an earlier beat. Nothing was changed."},
        {smoothCue(1003), 1.25, 1, 0,
         "Cannot calculate tempo: a smooth tempo change needs at least two quarter beats between its start "
         "and its end."},
        // 399 frames would take the last quarter beat to 3.72 BPM; at 4 the end beat falls 27 frames early.
        {smoothCue(1399), 3, 8, 0,
         "Cannot calculate tempo: to end on this hit at 00:00:58:07, a smooth tempo change from beat 1.00 to "
         "beat 3.00 would have to reach 3.72 BPM, and a tempo must lie from 4 to 999 BPM. At 4.00 BPM, the "
         "slowest it can reach, beat 3.00 falls at 00:00:57:04: drop it on a hit at or before that time, or "
         "end the change on a later beat. Nothing was changed."},
    };
    for (const auto& c : cases) {
        TnEventList rows = c.rows;
        if (c.endIdx == 9)
            rows[1][tn::Tempo] = "90";
        tNA.qsEvntsArraysArray = {rows};
        tNA.useSmooth = true;
        tNA.leewayUsed = c.leeway != 0;
        tNA.frmOfst = c.leeway;
        const int strtIdx = c.endIdx == 9 ? 1 : 0;
        const int64_t strtFrm = 1000;
        EXPECT_EQ(tNA.completeTempoCalculation(0, 1, c.endBt, c.endIdx, false, strtFrm, strtIdx), c.text);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], rows) << "the end beat and the quarter beats are put back";
        expectReset();
    }
}

} // namespace
