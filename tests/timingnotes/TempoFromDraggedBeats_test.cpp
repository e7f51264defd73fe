/*
 * Drives the beat drag of the shared tNA object and checks its status, refusal text, alerts and
 * the rows it leaves behind. A drag takes a cue, a start beat, an end beat and the row index of
 * the event it was dropped on. It is refused, commits at once, or parks prepared rows until a
 * leeway is chosen. A park is then finished by resumeTempoCalculation or dropped by
 * cancelTempoCalculation, both of which need the request the drag returned. Because tNA is shared,
 * a test loads its rows before it drags, and the fixture attaches a window that records the calls
 * made to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/TextNumbers.h"
#include "timingnotes/CueNotation.h"
#include "timingnotes/TempoMapHelpers.h"
#include "timingnotes/TempoMapTestRows.h"
#include "timingnotes/TimingNotesArrays.h"

using namespace tavrine;
using namespace tavrine::testrows;

namespace {

using Status = TimingNotesArrays::TempoCalcResult::Status;

// Stands in for the window behind tNA.tnDelegate. It counts reloads and leeway dialogs and keeps
// alert texts in order, so a test can tell one alert from two as well as check the wording.
struct RecordingWindow : TimingNotesStuff {
    int reloads = 0;
    int leewayDialogs = 0;
    std::vector<std::string> alerts;
    void loadTnData() override { ++reloads; }
    void showLeewayModal() override { ++leewayDialogs; }
    void tempoCalcErrorAlert(const std::string& message) override { alerts.push_back(message); }
};

// 24 fps, 120 BPM from beat 1 at frame 1000: beat 4 at 1036, beat 8 at 1084.
TnEventList dragCue(const std::string& targetBeat, int64_t targetFrame = 1090) {
    // Callers rely on the row indexes: 1 is the start event at beat 4, 2 the drop target and 3 the
    // last row. The target's beat text is set apart from its frame and may be empty.
    return {mEvent("1", "120", 1000, "4/4"), mEvent("4", "", 1036, "", "Four"),
            tEvent(targetFrame, targetBeat, "Hit"), tEvent(1400, "", "Mx Out")};
}

class TempoFromDraggedBeats : public TempoMapTest {
protected:
    void SetUp() override {
        TempoMapTest::SetUp();
        // Attached after the base set-up, so nothing the base does to tNA can undo it.
        tNA.tnDelegate = &window;
    }
    // tNA outlives the fixture, so its pointer to the window must go before the window is
    // destroyed.
    void TearDown() override { tNA.tnDelegate = nullptr; }
    // Drags in cue 0. The leeway and smooth choices are not arguments of the calculation but
    // fields of tNA, so both are written on every call; otherwise a smooth drag would carry over
    // into the next plain one.
    static TimingNotesArrays::TempoCalcResult drag(double startBt, double endBt, int endIdx, bool leeway,
                                                   bool smooth = false) {
        tNA.showLeeway = leeway;
        tNA.useSmooth = smooth;
        return tNA.giveMeTempoFromDraggedBeats(0, startBt, endBt, endIdx);
    }
    // Lists the beat texts of the M rows in the parked copy, not in the cue. A calculation must be
    // parked, since the result is dereferenced unchecked.
    static std::vector<std::string> parkedBeats() {
        std::vector<std::string> out;
        for (const auto& row : *tNA.parkedTempoCalcRows())
            if (row[tn::Type] == "M")
                out.push_back(row[tn::Beat]);
        return out;
    }
    // Finds a parked M row by its exact beat text, so "4" and "4.0" are different beats here.
    // Gives nullptr when none matches, and like parkedBeats needs a parked calculation.
    static const TnEventRow* parkedM(const std::string& beat) {
        for (const auto& row : *tNA.parkedTempoCalcRows())
            if (row[tn::Type] == "M" && row[tn::Beat] == beat)
                return &row;
        return nullptr;
    }
    RecordingWindow window;
};

// Checks the limits on how far a beat may be dragged, on both sides of each limit, and that a
// refusal raises exactly one alert and leaves rows and smooth shapes alone.
TEST_F(TempoFromDraggedBeats, DragLimits) {
    const std::string half = "Beat drag limited: Cannot drag beyond 50% of the original beat distance (would "
                             "more than double the tempo).";
    const std::string twice = "Beat drag limited: Cannot drag beyond 200% of the original beat distance "
                              "(would reduce tempo to less than half).";
    const std::string single =
        "Cannot calculate tempo: a single beat has no range to change. Click the first "
        "beat of the range, Shift-click its last beat, and drag that beat onto the hit.";
    const std::string before = "Cannot calculate tempo: the hit lies at or before the first beat of the "
                               "selection.";
    struct Case {
        double startBt, endBt;
        const char* targetBeat;
        std::string refusal; // empty: the drag goes on to the leeway
    };
    // The ratio is the dropped distance over the original one. Beats 4 to 8 span 4, so a drop on 6
    // gives 2/4 = 50 % and one on 12 gives 8/4 = 200 %, both still allowed; 5.99 gives 49.75 % and
    // 12.01 gives 200.25 %, both refused. A range without length is refused as a single beat even
    // where the hit also lies at or before the start, as with 4.94, so that check takes
    // precedence.
    const Case cases[] = {
        {4, 8, "6", ""},  // tempo exactly doubled
        {4, 8, "12", ""}, // tempo exactly halved
        {4, 8, "", ""},   // tested at the end beat
        {4, 8, "5.99", half},   {4, 8, "12.01", twice},
        {4, 8, "4.01", half}, // just after the first beat: a ratio, not an impossibility
        {4, 8, "4", before},    {4, 8, "3.5", before},
        {5, 5, "5.06", single}, // one clicked beat dropped on a hit 6 % of a beat later
        {5, 5, "4.94", single}, {5, 5, "5", single},
        {5, 5, "", single},     {5, 5.5, "5.5", ""}, // a clicked beat with the sub-beat offset has a range
        {8, 4, "9", single},                         // an end below the start
    };
    for (const auto& c : cases) {
        const std::string name =
            text::shortest(c.startBt) + "-" + text::shortest(c.endBt) + " onto " + c.targetBeat;
        tNA.qsEvntsArraysArray = {dragCue(c.targetBeat), dragCue("9")};
        // The part of the key before the underscore is the cue's index. A second cue with its own
        // shapes shows whether a refusal touches either of them.
        tNA.smoothSlopeStates = {{"0_4.0", {100, 140, 1}}, {"1_4.0", {100, 140, 1}}};
        tNA.smoothCurvePins = {{"0_4.0", {5.0}}, {"1_4.0", {5.0}}};
        const auto rowsBefore = tNA.qsEvntsArraysArray;
        // One window serves the whole loop, so alerts of the case before must be cleared for the
        // exact comparison below.
        window.alerts.clear();
        const auto result = drag(c.startBt, c.endBt, 2, true);
        if (!c.refusal.empty()) {
            EXPECT_EQ(result.status, Status::Refused) << name;
            EXPECT_EQ(result.refusal, c.refusal) << name;
            EXPECT_EQ(window.alerts, std::vector<std::string>{c.refusal}) << name;
            EXPECT_EQ(tNA.smoothSlopeStates.size(), 2u) << "a refused drag keeps every region's shape";
            EXPECT_EQ(tNA.smoothCurvePins.size(), 2u);
        } else {
            EXPECT_EQ(result.status, Status::Parked) << name;
        }
        EXPECT_EQ(tNA.qsEvntsArraysArray, rowsBefore) << "nothing is committed before the leeway";
        // Drops the park of an accepted case so that the next one starts without it.
        tNA.cancelTempoCalculation(result.request);
    }
}

// The refusals after the limits, each beside the nearest case that goes on.
TEST_F(TempoFromDraggedBeats, RefusalsNameWhatStopsTheDrag) {
    const std::string noTarget = "Cannot calculate tempo: the event the beat was dropped on is not among the "
                                 "cue's events.";
    const std::string noStart =
        "Cannot calculate tempo: unable to create start beat. Make sure the selection "
        "starts with a musical event or valid beat number.";
    const std::string startLost = "Cannot calculate tempo: start beat was lost during processing.";
    const std::string offGrid =
        "The end beat 8.10 lies between the quarter beats 8.00 and 8.25. A smooth tempo "
        "change starts and ends on a quarter beat. Nothing was changed.";
    // The end beat and smooth flag default to the plain drag from beat 4 to 8; only rows that test
    // quarter beats set them.
    struct Case {
        const char* name;
        TnEventList rows;
        int endIdx;
        std::string refusal;
        double endBt = 8;
        bool smooth = false;
    };
    const Case cases[] = {
        {"smooth, ending on a quarter beat", dragCue("9"), 2, "", 8.25, true},
        // A region's quarter beats cannot end between two of them: a Control drag in a dotted-quarter cue
        // ends a third of a beat on.
        {"smooth, ending between quarter beats", dragCue("9"), 2, offGrid, 8.1, true},
        {"plain, ending between quarter beats", dragCue("9"), 2, "", 8.1, false},
        {"target is the last row", dragCue("9"), 3, ""},
        {"target past the last row", dragCue("9"), 4, noTarget},
        {"start beat without an event, the cue has a tempo",
         {mEvent("1", "120", 1000, "4/4"), tEvent(1090, "9")},
         1,
         ""},
        {"start beat without an event, the cue has no tempo",
         {mEvent("1", "", 1000, "4/4"), tEvent(1090, "9")},
         1,
         noStart},
        // The start is found within a hundredth of its beat; an event just after the beat is also inside
        // the range and goes with the interior events, taking the start with it.
        {"start event just before the start beat",
         {mEvent("1", "120", 1000, "4/4"), mEvent("3.995", "", 1036), tEvent(1090, "9")},
         2,
         ""},
        {"start event just after the start beat",
         {mEvent("1", "120", 1000, "4/4"), mEvent("4.005", "", 1036), tEvent(1090, "9")},
         2,
         startLost},
    };
    // A single cue is loaded, and the target index is checked against its rows: dragCue has four,
    // so 3 is accepted and 4 is not.
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {c.rows};
        window.alerts.clear();
        const auto result = drag(4, c.endBt, c.endIdx, true, c.smooth);
        if (c.refusal.empty()) {
            EXPECT_EQ(result.status, Status::Parked) << c.name;
        } else {
            EXPECT_EQ(result.status, Status::Refused) << c.name;
            EXPECT_EQ(result.refusal, c.refusal) << c.name;
            EXPECT_EQ(window.alerts, std::vector<std::string>{c.refusal}) << c.name;
        }
        // Holds for parked cases too, because prepared rows live apart from the cue until the
        // leeway is chosen.
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], c.rows) << c.name << ": nothing committed";
        tNA.cancelTempoCalculation(result.request);
    }
}

// Shows which M events between start and end survive the preparation, and that the indexes held
// for the resume are moved to match the rows that were removed.
TEST_F(TempoFromDraggedBeats, InteriorMEventsAndTheEndIndex) {
    const std::string lock(tempoLockMarker);
    // Both runs use the same beats. Only the descriptions at 7 and 8 change, which sets an
    // ordinary text beside a lock marker.
    for (bool lockedAtEnd : {false, true}) {
        tNA.qsEvntsArraysArray = {
            {mEvent("1", "120", 1000, "4/4"), mEvent("4", "", 1036, "", "Four"), mEvent("5", "", 1048),
             mEvent("6", "", 1060, "3/4"), mEvent("7", "", 1072, "", lockedAtEnd ? "" : "Seven"),
             tEvent(1078, "7.5", "Hit"), mEvent("8", "", 1084, "", lockedAtEnd ? "Eight " + lock : ""),
             tEvent(1090, "8.5", "Target"), mEvent("8.5", "", 1090, "", "After"),
             tEvent(1400, "", "Mx Out")}};
        ASSERT_EQ(drag(4, 8, 7, true).status, Status::Parked);
        // Beat 6 stays for its meter and beat 8 only when locked. Beat 7 goes even with the
        // description "Seven", so a plain text does not protect an event. Beat 8.5 lies past the
        // range and is untouched.
        const std::vector<std::string> kept = lockedAtEnd
                                                  ? std::vector<std::string>{"1", "4", "6", "8", "8.5"}
                                                  : std::vector<std::string>{"1", "4", "6", "8.5"};
        EXPECT_EQ(parkedBeats(), kept);
        // The target was row 7. Unlocked, beats 5, 7 and 8 are removed before it, giving 7 - 3 =
        // 4; locked, only 5 and 7 go, giving 5.
        EXPECT_EQ(tNA.pendingTempoCalcParams->endIdx, lockedAtEnd ? 5 : 4);
        EXPECT_EQ(tNA.pendingTempoCalcParams->strtIdx, 1);
        EXPECT_EQ(tNA.pendingTempoCalcParams->strtFrm, 1036);
        EXPECT_FALSE(tNA.pendingTempoCalcParams->endBeatExists) << "the target is a T event";
    }
}

// A smooth drag fills the inside of its range with M events a quarter beat apart, reusing an event
// that already stands on one of those beats.
TEST_F(TempoFromDraggedBeats, SmoothQuarterBeats) {
    struct Case {
        double endBt;
        const char* meterEventDescription;
        std::vector<std::string> quarters;
    };
    // Neither end of the range is listed: from 4 to 6 the generated beats run from 4.25 to 5.75.
    // The existing event keeps its beat text "5", while generated whole beats are written like
    // "6.00".
    const Case cases[] = {
        {6, "", {"4.25", "4.50", "4.75", "5", "5.25", "5.50", "5.75"}},
        {6, "Accent", {"4.25", "4.50", "4.75", "5", "5.25", "5.50", "5.75"}},
        {6.5, "", {"4.25", "4.50", "4.75", "5", "5.25", "5.50", "5.75", "6.00", "6.25"}},
    };
    for (const auto& c : cases) {
        tNA.qsEvntsArraysArray = {{mEvent("4", "120", 1000, "4/4"),
                                   mEvent("5", "", 1030, "3/4", c.meterEventDescription),
                                   tEvent(1100, "6", "Target"), tEvent(1400, "", "Mx Out")}};
        ASSERT_EQ(drag(4, c.endBt, 2, true, true).status, Status::Parked);
        auto beats = parkedBeats();
        EXPECT_EQ(beats.front(), "4");
        // The start event is checked on its own, leaving only the beats inside the range to
        // compare.
        beats.erase(beats.begin());
        EXPECT_EQ(beats, c.quarters) << c.endBt;
        EXPECT_EQ((*parkedM("4"))[tn::Description], "tmpoBt 4.00");
        const auto* five = parkedM("5");
        ASSERT_TRUE(five);
        // An event with a text of its own keeps it; one without takes the generated label.
        EXPECT_EQ((*five)[tn::Description],
                  *c.meterEventDescription ? c.meterEventDescription : "tmpoBt 5.00");
        // The beats are first spread evenly up to the target: 5 is halfway from 4 to 6, so it
        // moves from frame 1030 to 1050, halfway from 1000 to 1100. An end at 6.5 would place it
        // elsewhere.
        if (c.endBt == 6) {
            EXPECT_EQ((*five)[tn::Frames], text::frameText(1050)) << "provisional frame";
        }
        EXPECT_EQ((*parkedM("4.25"))[tn::Description], "tmpoBt 4.25");
        EXPECT_EQ((*parkedM("4.25"))[tn::PicEdtType], "0");
    }
}

// The range is a single quarter beat, so no beat is generated and only the label of the start
// event is in question.
TEST_F(TempoFromDraggedBeats, SmoothStartLabels) {
    const std::string lock(tempoLockMarker);
    for (const std::string& description : {std::string(), lock}) {
        tNA.qsEvntsArraysArray = {{mEvent("4", "120", 1000, "4/4", description),
                                   tEvent(1004, "4.25", "Target"), tEvent(1400, "", "Mx Out")}};
        ASSERT_EQ(drag(4, 4.25, 1, true, true).status, Status::Parked);
        EXPECT_EQ(parkedBeats(), std::vector<std::string>{"4"}) << "no quarter beat inside";
        // A locked start is the user's own event: it keeps its description and does not read as generated.
        EXPECT_EQ((*parkedM("4"))[tn::Description], description.empty() ? "tmpoBt 4.00" : lock);
    }
}

// When only a T event stands on the start beat, an M event is made for it instead of turning the T
// event into one.
TEST_F(TempoFromDraggedBeats, AStartEventIsInsertedNextToATEvent) {
    tNA.qsEvntsArraysArray = {{mEvent("1", "120", 1000, "4/4"), tEvent(1036, "4", "Hit at 4"),
                               tEvent(1090, "8.5", "Target"), tEvent(1400, "", "Mx Out")}};
    ASSERT_EQ(drag(4, 8, 2, true).status, Status::Parked);
    // The new event writes its beat as "4.0". Its frame follows from the tempo at beat 1: three
    // beats of 12 frames after 1000 is 1036.
    EXPECT_EQ(parkedBeats(), (std::vector<std::string>{"1", "4.0"}));
    EXPECT_EQ((*parkedM("4.0"))[tn::Frames], text::frameText(1036));
    EXPECT_EQ(tNA.qsEvntsArraysArray[0].size(), 4u) << "not committed before the leeway";
}

// With showLeeway off there is no park: the same call writes the rows, reloads the window once and
// opens no dialog.
TEST_F(TempoFromDraggedBeats, WithoutLeewayTheCalculationCommitsAtOnce) {
    tNA.qsEvntsArraysArray = {dragCue("8", 1084), dragCue("9")};
    tNA.smoothSlopeStates = {{"0_4.0", {100, 140, 1}}, {"1_4.0", {100, 140, 1}}};
    tNA.smoothCurvePins = {{"0_4.0", {5.0}}, {"1_4.0", {5.0}}};
    const auto result = drag(4, 8, 2, false);
    EXPECT_EQ(result.status, Status::Committed);
    // Beats 4 to 8 take 1084 - 1036 = 48 frames, which is 2 seconds for 4 beats, or 120 BPM. The
    // start row had no tempo before.
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Tempo], "120.00");
    EXPECT_EQ(window.reloads, 1);
    EXPECT_EQ(window.leewayDialogs, 0);
    EXPECT_EQ(tNA.smoothSlopeStates.count("0_4.0"), 0u) << "the dragged cue's shapes go";
    EXPECT_EQ(tNA.smoothSlopeStates.count("1_4.0"), 1u) << "other cues keep theirs";
    EXPECT_EQ(tNA.smoothCurvePins.count("0_4.0"), 0u);
    EXPECT_EQ(tNA.smoothCurvePins.count("1_4.0"), 1u);
}

// With the leeway, nothing is committed until OK; Cancel leaves the rows exactly as they were; a park
// belongs to one request, and a resume checks that its cue still holds the rows it was prepared from.
TEST_F(TempoFromDraggedBeats, LeewayRequests) {
    // The target stands two frames short of where 120 BPM puts beat 8, so a leeway of 2 yields a
    // round tempo at the end of the test.
    tNA.qsEvntsArraysArray = {dragCue("8", 1082)};
    const auto before = tNA.qsEvntsArraysArray;
    const auto first = drag(4, 8, 2, true);
    ASSERT_EQ(first.status, Status::Parked);
    EXPECT_EQ(tNA.parkedTempoCalcRequest(), first.request);
    EXPECT_EQ(window.leewayDialogs, 1);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    tNA.cancelTempoCalculation(first.request);
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);
    EXPECT_FALSE(tNA.pendingTempoCalcParams);
    EXPECT_FALSE(tNA.parkedTempoCalcRequest());
    EXPECT_EQ(tNA.resumeTempoCalculation(first.request, 2).status, Status::Refused) << "cancelled";
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);

    // Only one calculation can be parked. The third drag takes the place of the second, whose
    // request is then refused although it was never cancelled.
    const auto second = drag(4, 8, 2, true);
    const auto third = drag(4, 8, 2, true);
    EXPECT_EQ(tNA.resumeTempoCalculation(second.request, 2).status, Status::Refused) << "replaced";
    EXPECT_EQ(tNA.qsEvntsArraysArray, before);

    const auto fourth = drag(4, 8, 2, true);
    // Even a change of description, which has no bearing on the tempo, makes the prepared rows out
    // of date. The refusal must also leave that edit standing.
    tNA.qsEvntsArraysArray[0][0][tn::Description] = "edited meanwhile";
    const auto edited = tNA.qsEvntsArraysArray;
    EXPECT_EQ(tNA.resumeTempoCalculation(fourth.request, 2).status, Status::Refused);
    EXPECT_EQ(tNA.qsEvntsArraysArray, edited);
    (void)third;

    tNA.qsEvntsArraysArray = before;
    const auto fifth = drag(4, 8, 2, true);
    // None of the drags, cancels and refused resumes so far has reloaded the window, so the one
    // reload below belongs to the commit.
    EXPECT_EQ(window.reloads, 0);
    EXPECT_EQ(tNA.resumeTempoCalculation(fifth.request, 2).status, Status::Committed);
    EXPECT_EQ(tNA.endFrm, 1084) << "the target frame 1082 two frames late";
    EXPECT_EQ(tNA.qsEvntsArraysArray[0][1][tn::Tempo], "120.00");
    EXPECT_EQ(window.reloads, 1);
    // The leeway is used up by the commit. Left in these fields, it would shift the end of a later
    // calculation that reads them.
    EXPECT_FALSE(tNA.leewayUsed);
    EXPECT_EQ(tNA.frmOfst, 0);
}

// The timeline shows a pickup event as a row of its own ahead of the cue's rows, so its row
// numbers must be converted before they can serve as the index of a drag target.
TEST_F(TempoFromDraggedBeats, TimelineRowsAndThePickupRow) {
    tNA.qsEvntsArraysArray = {dragCue("8")};
    EXPECT_EQ(tNA.tnRowOfTimelineRow(0, 2), 2);
    tNA.pickupEvents[0] = mEvent("0", "120", 976, "4/4", "Pickup Bar");
    // With the pickup row in front, timeline row 3 is cue row 2. Row 5 would be cue row 4, one
    // past the last of the four.
    EXPECT_EQ(tNA.tnRowOfTimelineRow(0, 3), 2);
    EXPECT_EQ(tNA.tnRowOfTimelineRow(0, 0), std::nullopt) << "the pickup row itself";
    EXPECT_EQ(tNA.tnRowOfTimelineRow(0, 5), std::nullopt);
    EXPECT_EQ(tNA.tnRowOfTimelineRow(1, 0), std::nullopt);
    EXPECT_EQ(drag(4, 8, -1, false).status, Status::Refused) << "an index below the rows";
}

} // namespace

namespace {

using namespace tavrine::testrows::notation;

// Gives the index of the first row of cue 0 with this type and exact beat text, or nothing. An
// index is good only until the rows next change.
std::optional<int> rowWithBeat(const std::string& type, const std::string& beat) {
    const auto& rows = tNA.qsEvntsArraysArray[0];
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i][tn::Type] == type && rows[i][tn::Beat] == beat)
            return static_cast<int>(i);
    return std::nullopt;
}

// A beat drag keeps its tempo from 4 to 999 BPM as the dragged region does: after a steep region to 811
// BPM, beats 11 to 15.5 dropped on the hit at 15.39 take 818.94 BPM; with a leeway of 2 frames early the
// end moves so near that the tempo would be 1095.95, and at 999 beat 15.5 falls more than half a frame
// after it, so the drag is refused with one alert that says so, and nothing changes.
TEST_F(TempoFromDraggedBeats, ALeewayThatWouldTakeTheTempoPast999IsRefusedWithOneAlert) {
    struct Case {
        int64_t leeway;
        const char* tempo; // the tempo at beat 11; none for a refusal
    };
    // The figures work out at 24 fps. Beats 11 to 15.5 at 818.94 BPM last 7.91 frames; two fewer
    // leave 5.91, which needs 1095.95 BPM. At 999 they last 6.49 frames, 0.57 past the hit and so
    // over the half frame allowed.
    const Case cases[] = {{0, "818.94"}, {-2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leeway);
        const Cue cue = parseCue("5 67770 111.7 3/4 | 67781 67804 67816 67930 68130 68157 68350 | ");
        useCue(cue, cue.rows);
        const auto first = rowWithBeat("T", "1.85");
        ASSERT_TRUE(first);
        // This smooth drag builds the steep region that gives beat 11 its place; it must be
        // committed before the second drag can start from it.
        ASSERT_EQ(drag(1, 2.5, *first, false, true).status, Status::Committed);
        // Looked up only now, since the commit can add quarter-beat rows and shift the indexes.
        const auto hit = rowWithBeat("T", "15.39");
        ASSERT_TRUE(hit);
        const TnEventList before = tNA.qsEvntsArraysArray[0];
        const auto parked = drag(11, 15.5, *hit, true);
        ASSERT_EQ(parked.status, Status::Parked);
        // Only alerts raised by the resume count, as the leeway is not known until then.
        window.alerts.clear();
        const auto result = tNA.resumeTempoCalculation(parked.request, c.leeway);
        if (c.tempo) {
            ASSERT_EQ(result.status, Status::Committed);
            // Beat 11 had no M event of its own text to name beforehand; the commit leaves one
            // written "11.0".
            const auto start = rowWithBeat("M", "11.0");
            ASSERT_TRUE(start);
            EXPECT_EQ(tNA.qsEvntsArraysArray[0][*start][tn::Tempo], c.tempo);
            EXPECT_TRUE(window.alerts.empty());
            continue;
        }
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_EQ(tNA.qsEvntsArraysArray[0], before);
        ASSERT_EQ(window.alerts, std::vector<std::string>{result.refusal});
        EXPECT_EQ(
            result.refusal,
            "Cannot calculate tempo: to end on this hit with the leeway of 2 frame(s) early at 00:47:05:02, "
            "the tempo from beat 11.00 to beat 15.50 would have to reach 1095.95 BPM, and a tempo must "
            "lie from 4 to 999 BPM. At 999.00 BPM, the fastest it can reach, beat 15.50 falls at "
            "00:47:05:03: drop it on a hit or choose a leeway that ends it at or after that time, or end "
            "the range on an earlier beat. Nothing was changed.");
    }
}

} // namespace
