/*
 * Checks Find Tempo, which sets the tempo of a selected M event so that a given beat falls on a
 * selected end event. The selection is a pair of row indexes in tNA.tnSlctdArray, and the end beat
 * is passed to giveMeTempoFromSlctArray, which returns an empty string on success or the text of
 * the refusal. A success may remove generated rows and then moves the end index with them; a
 * refusal must leave rows and selection as they were. The last test prepares one of its cues with
 * a committed beat drag, so both calculations meet on the same rows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "state/AtfCalcs.h"
#include "timingnotes/CueNotation.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapSmfTiming.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

// Beat 1 at 120 from frame 904, so that beat 5 falls exactly on frame 1000 (24 fps).
class TempoFromSelection : public TempoMapTest {
protected:
    // Both indexes count rows of cue 0, so rows inserted ahead of the end event must be allowed
    // for by the caller.
    void select(TnEventList rows, int start, int end) {
        tNA.qsEvntsArraysArray = {std::move(rows)};
        tNA.tnSlctdArray = {start, end};
    }
    // Row 1 is the start at beat 5, frame 1000, and row 2 the end event. The end has no beat text,
    // because its beat is given to the calculation separately.
    static TnEventList plain(int64_t endFrame) {
        return {mEvent("1", "120", 904, "4/4"), mEvent("5", "", 1000, "", "Start"),
                tEvent(endFrame, "", "End"), tEvent(1400, "", "Mx Out")};
    }
};

// The time runs from the start event's frame 1000. To 1240 it is 240 frames or 10 seconds, and 8
// beats in 10 seconds are 48 BPM; to 1233 it is 233 frames, giving 49.44.
TEST_F(TempoFromSelection, WorkedTempos) {
    struct Case {
        int64_t endFrame;
        double endBeat;
        const char* tempo;
    };
    // 481 beats in 480 seconds: exactly 60.125, rounded to hundredths half away from zero.
    const Case cases[] = {{1240, 13, "48.00"}, {1233, 13, "49.44"}, {1000 + 480 * 24, 486, "60.13"}};
    for (const auto& [endFrame, endBeat, tempo] : cases) {
        TnEventList rows = plain(endFrame);
        // The closing row is moved along with the end event, since the longest case ends far
        // beyond frame 1400.
        rows[3] = tEvent(endFrame + 160, "", "Mx Out");
        select(rows, 1, 2);
        EXPECT_EQ(tNA.giveMeTempoFromSlctArray(0, endBeat), "");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Tempo], tempo) << endFrame;
        // No row was removed, so the end keeps its index.
        EXPECT_EQ(tNA.tnSlctdArray[1], 2);
    }
}

// Every refusal is decided before anything changes.
TEST_F(TempoFromSelection, RefusalsChangeNothing) {
    struct Case {
        TnEventList rows;
        int start, end;
        double endBeat;
        int64_t leeway;
        const char* refusal;
    };
    TnEventList tStart = plain(1240);
    tStart[1] = tEvent(1000, "5", "hit");
    // A leeway of -240 brings the end from 1240 back to 1000, the start's own frame, and is
    // refused like an end event placed there. An end beat of 4, below the start beat 5, gets the
    // same text as an equal one.
    const Case cases[] = {
        {plain(1000), 1, 2, 13, 0, "Cannot calculate tempo: start and end points are at the same timecode."},
        {plain(1240), 1, 2, 13, -240,
         "Cannot calculate tempo: start and end points are at the same timecode."},
        {plain(990), 1, 2, 13, 0, "Cannot calculate tempo: the end point lies before the start point."},
        {plain(1240), 1, 2, 5, 0, "Cannot calculate tempo: start and end beats must be different."},
        {plain(1240), 1, 2, 4, 0, "Cannot calculate tempo: start and end beats must be different."},
        {tStart, 1, 2, 13, 0,
         "Cannot set tempo: tempo can only be set on Musical (M) events. The selected start event is a Time "
         "(T) "
         "event."},
    };
    for (const auto& c : cases) {
        TnEventList rows = c.rows;
        // A generated beat between start and end is what a successful run would remove, so finding
        // it still there proves the refusal came first. It pushes the end event down by one, hence
        // c.end + 1 below.
        rows.insert(rows.begin() + 2, mEvent("6.00", "100", 1010, "", "tmpoBt 6.00"));
        select(rows, c.start, c.end + 1);
        // Find Tempo reads its leeway from these two fields, so both are set anew for each case.
        tNA.leewayUsed = c.leeway != 0;
        tNA.frmOfst = c.leeway;
        EXPECT_EQ(tNA.giveMeTempoFromSlctArray(0, c.endBeat), c.refusal);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], rows) << c.refusal;
        EXPECT_EQ(tNA.tnSlctdArray, (std::vector<int>{c.start, c.end + 1}));
    }
}

// A new tempo over the range replaces the smooth change inside it: generated beats go, those with
// a meter stay without a tempo, and locked events keep theirs.
TEST_F(TempoFromSelection, ASmoothRegionBetweenDisappears) {
    const std::string locked = "Keep " + std::string(tempoLockMarker);
    TnEventList rows{mEvent("1", "120", 904, "4/4"),
                     mEvent("5", "100", 1000, "", "tmpoBt 5.00"),
                     mEvent("5.25", "101", 1003, "", "tmpoBt 5.25"),
                     mEvent("5.5", "102", 1006, "3/4", "tmpoBt 5.50"),
                     mEvent("6", "90", 1012, "", locked),
                     tEvent(1240, "", "End"),
                     tEvent(1400, "", "Mx Out")};
    select(rows, 1, 5);
    EXPECT_EQ(tNA.giveMeTempoFromSlctArray(0, 13), "");
    const auto& out = tNA.qsEvntsArraysArray[0];
    ASSERT_EQ(out.size(), 6u) << "the generated beat without a meter is gone";
    // 8 beats over the 240 frames from 1000 to 1240, the same as without any rows in between.
    EXPECT_EQ(out[1][tn::Tempo], "48.00");
    EXPECT_EQ(out[1][tn::Description], "") << "the smooth label is taken off the start";
    EXPECT_EQ(out[2][tn::Meter], "3/4");
    EXPECT_EQ(out[2][tn::Tempo], "");
    EXPECT_EQ(out[3][tn::Tempo], "90") << "locked";
    // One row went from between the two selected ones, so the end moves from 5 to 4 and still
    // points at the same event.
    EXPECT_EQ(tNA.tnSlctdArray[1], 4);
}

} // namespace

namespace {

using namespace tavrine::testrows::notation;

// Collects alert texts only; reloads are ignored.
struct Alerts : TimingNotesStuff {
    std::vector<std::string> texts;
    void loadTnData() override {}
    void tempoCalcErrorAlert(const std::string& message) override { texts.push_back(message); }
};

// Gives the first row of cue 0 with this type and exact beat text, or nothing. Cases name rows by
// beat because a committed drag can shift the indexes.
std::optional<int> eventWithBeat(const std::string& type, const std::string& beat) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][tn::Type] == type && rows[i][tn::Beat] == beat)
            return static_cast<int>(i);
    return std::nullopt;
}

// The cue of a beat drag of beats 20-21 onto the hit at 21.73 with a leeway of 3 frames late, where the M
// event at beat 20 stands 1 frame before the hit at 20.03.
void afterALateDrag() {
    // Returns void because the ASSERT macros need it. A failure here ends only this helper, not
    // the test that called it.
    const Cue cue =
        parseCue("3 57330 81 4/4 18:87.1: | 57396 57408 57499 57605 57703 57750 57782 57784 58072 | ");
    useCue(cue, cue.rows);
    const auto hit = eventWithBeat("T", "21.73");
    ASSERT_TRUE(hit);
    tNA.useSmooth = false;
    tNA.showLeeway = true;
    const auto parked = tNA.giveMeTempoFromDraggedBeats(0, 20, 21, *hit);
    ASSERT_EQ(parked.status, TimingNotesArrays::TempoCalcResult::Status::Parked);
    ASSERT_EQ(tNA.resumeTempoCalculation(parked.request, 3).status,
              TimingNotesArrays::TempoCalcResult::Status::Committed);
}

// Find Tempo keeps its tempo from 4 to 999 BPM: a tempo past a limit takes the limit where the end beat then
// falls within half a frame of the end event, else Find Tempo is refused, saying what to change, and
// nothing changes. Beat 21 one frame after beat 20 would take 1,373.72 BPM; at 999 it falls 0.3 frame
// after the hit. 8 beats in 2 frames would take 5,760; 1 beat in 361 frames 3.99.
TEST_F(TempoFromSelection, TemposPastTheLimitsReachThemWithinHalfAFrameOrAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> cue;
        std::string start, end;
        double endBeat;
        const char* tempo;   // the start's tempo when made
        const char* refusal; // else
    };
    // Returns a closure that loads the cue when its case runs. endFrame is captured by value, as
    // the closure outlives this call.
    const auto plainTo = [this](int64_t endFrame) {
        return [this, endFrame] {
            // The refusals quote timecodes counted at 24 fps, such as frame 1002 as 00:00:41:18,
            // so the rate is set before the rows are loaded.
            setRate(code24);
            atfCl.setTcRates();
            TnEventList rows = plain(endFrame);
            rows[3] = tEvent(endFrame + 160, "", "Mx Out");
            // This beat text only lets the loop find the end event; the beat to reach is the
            // case's endBeat, which may differ.
            rows[2][tn::Beat] = "6";
            tNA.qsEvntsArraysArray = {rows};
        };
    };
    // At 999 BPM, 8 beats take 11.53 frames and end near 1012, far past the hit at 1002. At 4 BPM
    // one beat takes 360 frames and ends at 1360, a whole frame before 1361. Both miss by more
    // than half a frame and are refused.
    const Case cases[] = {
        {"past 999, within half a frame at 999", afterALateDrag, "20.0", "20.03", 21, "999.00", nullptr},
        {"past 999", plainTo(1002), "5", "6", 13, nullptr,
         "Cannot calculate tempo: to end on the selected end event at 00:00:41:18, the tempo from beat 5.00 "
         "to "
         "beat 13.00 would have to reach 5760.00 BPM, and a tempo must lie from 4 to 999 BPM. At 999.00 BPM, "
         "the fastest it can reach, beat 13.00 falls at 00:00:42:04: select an end event at or after that "
         "time, or type an earlier end beat. Nothing was changed."},
        {"below 4", plainTo(1361), "5", "6", 6, nullptr,
         "Cannot calculate tempo: to end on the selected end event at 00:00:56:17, the tempo from beat 5.00 "
         "to "
         "beat 6.00 would have to reach 3.99 BPM, and a tempo must lie from 4 to 999 BPM. At 4.00 BPM, the "
         "slowest it can reach, beat 6.00 falls at 00:00:56:16: select an end event at or before that time, "
         "or type a later end beat. Nothing was changed."},
    };
    Alerts alerts;
    tNA.tnDelegate = &alerts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.cue();
        const auto start = eventWithBeat("M", c.start);
        const auto end = eventWithBeat("T", c.end);
        ASSERT_TRUE(start && end);
        const std::vector<int> selection{*start, *end};
        tNA.tnSlctdArray = selection;
        const TnEventList before = tNA.qsEvntsArraysArray[0];
        // Read before the calculation, so the check at the end compares with where the event stood
        // when it was selected.
        const int64_t endFrame = *tmap::frameOf(before[static_cast<size_t>(*end)]);
        // Drops whatever the drag that prepares the first cue may have raised, leaving only alerts
        // from Find Tempo.
        alerts.texts.clear();
        const std::string refusal = tNA.giveMeTempoFromSlctArray(0, c.endBeat);
        EXPECT_TRUE(alerts.texts.empty()) << "the sheet raises the one alert";
        if (c.refusal) {
            EXPECT_EQ(refusal, c.refusal);
            EXPECT_EQ(tNA.qsEvntsArraysArray[0], before);
            EXPECT_EQ(tNA.tnSlctdArray, selection);
            continue;
        }
        ASSERT_EQ(refusal, "");
        EXPECT_EQ(tNA.qsEvntsArraysArray[0][static_cast<size_t>(*start)][tn::Tempo], c.tempo);
        // Replays the cue's tempos to see where the end beat really falls. At the limit of 999 it
        // need not hit the event exactly, only within half a frame.
        EXPECT_NEAR(*smftiming::TempoReplay(0).frameOfFractionalBeat(c.endBeat),
                    static_cast<double>(endFrame), 0.5);
    }
    // alerts is local to this test while tNA lives on, so the pointer is taken back.
    tNA.tnDelegate = nullptr;
}

} // namespace
