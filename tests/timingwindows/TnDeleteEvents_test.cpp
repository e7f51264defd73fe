// Deleting events from the Timing Notes window, and its MIDI export command.

#include "timingnotes/TempoMapHelpers.h"
#include "timingwindows/TnWindowTestSupport.h"

#include <algorithm>

using namespace tavrine;
using namespace tavrine::tnwtest;

namespace {

// Appended to a description, this marks the event's tempo as locked.
const std::string lock = " " + std::string(tempoLockMarker);

// The cue list and the timing notes together, copied by value, so that one comparison shows
// whether a command left both stores as they were.
struct Moment {
    std::vector<CueRow> cues;
    TnSnapshot notes;
    bool operator==(const Moment&) const = default;
};

Moment now() {
    return {sNA.spNtArray, tNA.tnSnapshot()};
}

std::vector<std::string> column(int q, size_t field) {
    std::vector<std::string> out;
    for (const auto& row : tNA.qsEvntsArraysArray[static_cast<size_t>(q)])
        out.push_back(row[field]);
    return out;
}

class TnDeleteTest : public TnWindowTest {
protected:
    void open() {
        sOTO.hasTimingNotes = true;
        openFor(1);
    }
    // Takes a table row, which equals the event index as long as the cue has no pickup bar.
    void deleteRow(int row) {
        select({row});
        vc->deleteTnEvent();
    }
};

TEST_F(TnDeleteTest, MiddleTEventGoesAndTheCueFollows) {
    open();
    deleteRow(1);
    EXPECT_EQ(column(1, tn::Description), (std::vector<std::string>{"2M01 in", "2M01 out"}));
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "2");
    EXPECT_EQ(view.addEditTitle, "Add Event");
    EXPECT_EQ(view.undo.undoActionName(), "Remove Event");
    EXPECT_TRUE(alerts.shown().empty());
}

TEST_F(TnDeleteTest, TEventOfACueWithVersionsAsksAndTakesThemAlong) {
    open();
    tNA.addTnVersion(1);
    tNA.addTnVersion(1);
    const Moment before = now();
    alerts.answer(1); // Cancel
    deleteRow(1);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText,
              "Deleting a T event removes this cue's other Timing Notes versions.");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Remove Other Versions", "Cancel"}));
    EXPECT_EQ(now(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
    alerts.answer(0);
    deleteRow(1);
    EXPECT_TRUE(tNA.tnVersionNumbers(1).empty());
    EXPECT_EQ(tNA.qsEvntsArraysArray[1].size(), 2u);
    view.undo.undo();
    EXPECT_EQ(now(), before);
    queue.drain();
}

TEST_F(TnDeleteTest, FirstLastPickupAndNoRowDeleteNothing) {
    tNA.pickupEvents[1] = tntest::event(988, "M", "Pickup Bar", "0.5", "4/4", "120.0");
    tNA.qsEvntsArraysArray[1][0][tn::Beat] = "1.5";
    open();
    const Moment before = now();
    // With the pickup bar on row 0, rows 1 and 3 are Mx In and Mx Out; the sync event on row 2 is
    // left out because it could be deleted.
    for (std::vector<int> rows : {std::vector<int>{}, {0}, {1}, {3}}) {
        view.selected = rows;
        vc->deleteTnEvent();
        EXPECT_EQ(now(), before) << rows.size();
    }
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

// Events: M Mx In at 120, M at 3 with tempo 90, T sync, M at 7, T Mx Out, and a locked tempo where asked.
class TnTempoDeleteTest : public TnDeleteTest {
protected:
    // Frames follow the tempos: beat 3 is 1000 + 2 x 12 = 1024 at 120 BPM, and from there 90 BPM
    // takes 16 frames a beat, so beat 7 is 1024 + 4 x 16 = 1088. The second insertion counts the
    // first, which puts "seven" just before Mx Out.
    void withRows(const std::string& secondDescription, std::optional<std::string> lockBeat) {
        auto& rows = tNA.qsEvntsArraysArray[1];
        rows.insert(rows.begin() + 1, tntest::event(1024, "M", secondDescription, "3.0", "", "90.0"));
        rows.insert(rows.begin() + 3, tntest::event(1088, "M", "seven", "7.0", "", ""));
        if (lockBeat) {
            const int64_t frame = *lockBeat == "11.0" ? 1150 : 1025;
            rows.push_back(tntest::event(frame, "M", "Strings" + lock, *lockBeat, "", "100.0"));
            // The locked row was appended after Mx Out and has to be sorted in. Frames are
            // compared as text, which gives the right order because they are padded with zeros to
            // one width, and Mx Out at 1200 ends up last again.
            std::stable_sort(rows.begin(), rows.end(), [](const TnEventRow& a, const TnEventRow& b) {
                return a[tn::Frames] < b[tn::Frames];
            });
        }
        open();
    }
};

struct LockCase {
    const char* name;
    std::string description;
    std::optional<std::string> lockBeat;
    // Empty means the deletion must go through.
    std::optional<std::string> refusal;
};

class TnLockTextTest : public TnTempoDeleteTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(TnLockTextTest, RefusesWithItsTextOrDeletes) {
    const LockCase& c = GetParam();
    withRows(c.description, c.lockBeat);
    const Moment before = now();
    deleteRow(1);
    if (c.refusal) {
        ASSERT_EQ(alerts.shown().size(), 1u);
        EXPECT_EQ(alerts.shown()[0].messageText, "Tempo Locked");
        EXPECT_EQ(alerts.shown()[0].informativeText, *c.refusal);
        EXPECT_EQ(now(), before);
        EXPECT_EQ(view.undo.undoCount(), 0u);
    } else {
        EXPECT_TRUE(alerts.shown().empty());
        EXPECT_EQ(view.undo.undoCount(), 1u);
    }
}

// A lock on the event itself has its own text. A lock at beat 11 would shift with the tempo before
// it, so that refusal names its beat, with two decimals. At 3.005 the locked event lies so close
// to the deleted one that it does not count as moved, and the deletion goes through.
INSTANTIATE_TEST_SUITE_P(
    Locks, TnLockTextTest,
    ::testing::Values(
        LockCase{"ownLock", "mine" + lock, std::nullopt,
                 "This event's tempo is locked. Unlock it (Toggle Tempo/Beat Lock in the Timeline) before "
                 "deleting "
                 "it."},
        LockCase{
            "laterLock", "", "11.0",
            "The tempo at beat 11.00 is locked, and this change would move it in time. Unlock it (Toggle "
            "Tempo/Beat Lock) to make this change."},
        LockCase{"lockJustAfter", "", "3.005", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TnTempoDeleteTest, EventsAfterADeletedTempoChangeKeepTheTempoBefore) {
    withRows("", std::nullopt);
    deleteRow(1);
    // 120 BPM at 24 fps from beat 1 at frame 1000: 12 frames a beat.
    EXPECT_EQ(column(1, tn::Description),
              (std::vector<std::string>{"2M01 in", "2M01 sync", "seven", "2M01 out"}));
    // Beat 7 is six beats after beat 1: 1000 + 6 x 12 = 1072, down from 1088. The T event works
    // the other way round, from its frame to its beat: 48 / 12 = 4 beats after beat 1.
    EXPECT_EQ(column(1, tn::Frames)[2], text::frameText(1072));        // M at beat 7 moves
    EXPECT_EQ(column(1, tn::Frames)[1], text::frameText(1048));        // the T event keeps its frame ...
    EXPECT_DOUBLE_EQ(*text::parseDouble(column(1, tn::Beat)[1]), 5.0); // ... and takes the beat there
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "4");
}

TEST_F(TnTempoDeleteTest, DeletionThatPushesABeatPastMxOutIsTakenBack) {
    // A fast tempo at beat 3 keeps beat 18 before Mx Out; at 120 it would fall on frame 1204.
    auto& rows = tNA.qsEvntsArraysArray[1];
    // At 200 BPM a beat is 7.2 frames, so the 15 beats from beat 3 to beat 18 take 108 frames and
    // end well before 1200.
    rows.insert(rows.begin() + 1, tntest::event(1024, "M", "", "3.0", "", "200.0"));
    rows.insert(rows.end() - 1, tntest::event(1130, "M", "late", "18.0", "", ""));
    open();
    const Moment before = now();
    deleteRow(1);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(
        alerts.shown()[0].messageText,
        "Because of the projected tempo change, one or more of your beat events will occur after Mx Out.");
    EXPECT_EQ(now(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(TnDeleteTest, MeterEventAtTheFirstBeatNeverTakesMxIn) {
    // A second M event at beat 1 carries a meter: after the meter goes, the match nearest the deleted
    // event is removed, never the Mx In event at index 0.
    auto& rows = tNA.qsEvntsArraysArray[1];
    // Same frame and beat as Mx In, so a search by beat alone finds both rows.
    rows.insert(rows.begin() + 1, tntest::event(1000, "M", "", "1.0", "3/4", ""));
    open();
    deleteRow(1);
    const auto& after = tNA.qsEvntsArraysArray[1];
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after.front()[tn::Description], "2M01 in");
    EXPECT_EQ(after.back()[tn::Description], "2M01 out");
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], std::to_string(after.size()));
}

// A smooth region from beat 6 to the hit at beat 8, a tempo change at beat 10, Mx Out at 1200.
class TnRegionDeleteTest : public TnDeleteTest {
protected:
    void SetUp() override {
        TnDeleteTest::SetUp();
        using tntest::event;
        TnEventList rows{event(1000, "M", "2M01 in", "1.0", "4/4", "120.0"),
                         event(1048, "T", "2M01 sync", "5.0"),
                         event(1060, "M", "tmpoBt 6.00", "6.0", "", "120.0")};
        const double tempos[] = {115, 110, 105, 100, 95, 90, 85};
        int64_t frame = 1060;
        // Seven quarter-beat rows run from beat 6.25 at frame 1063 to beat 7.75 at frame 1081,
        // with tempos falling by 5 from 115 to 85. k starts at 1, hence the k - 1 index.
        for (int k = 1; k <= 7; ++k) {
            frame += 3;
            const std::string beat = text::fixed2(6 + k * 0.25);
            rows.push_back(event(frame, "M", "tmpoBt " + beat, beat, "", text::shortest(tempos[k - 1])));
        }
        TnEventRow hit = event(1086, "T", "door", "8.0");
        hit[tn::Hit] = "1";
        rows.push_back(hit);
        rows.push_back(event(1110, "M", "", "10.0", "", "100.0"));
        rows.push_back(event(1200, "T", "2M01 out", "16.0"));
        tNA.qsEvntsArraysArray[1] = rows;
        // The key joins the cue index and the region's first beat; the first two values are the
        // tempos at its ends, 120 and 85. It is a second record of the region, and removal has to
        // clear it along with the rows.
        tNA.smoothSlopeStates["1_6.0"] = {120.0, 85.0, 1};
        open();
    }
    // Mx In, sync, then beats 6.00, 6.25 and 6.50 make this index 4: a row inside the region, not
    // its first.
    static constexpr int quarterRow = 4; // beat 6.5
};

TEST_F(TnRegionDeleteTest, CancelKeepsEverything) {
    const Moment before = now();
    alerts.answer(1);
    deleteRow(quarterRow);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Delete this event?");
    EXPECT_EQ(alerts.shown()[0].informativeText, "The accel./rit. and following tempos will be removed.");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Remove", "Cancel"}));
    EXPECT_EQ(now(), before);
    EXPECT_EQ(view.undo.undoCount(), 0u);
}

TEST_F(TnRegionDeleteTest, RemoveTakesTheRegionAndOneUndoBringsItAllBack) {
    const Moment before = now();
    alerts.answer(0);
    deleteRow(quarterRow);
    for (const auto& row : tNA.qsEvntsArraysArray[1]) {
        EXPECT_NE(row[tn::Description].rfind("tmpoBt ", 0), 0u) << row[tn::Beat];
        // Mx In keeps its tempo. The tempo change at beat 10 has to go as well, although it lies
        // after the region's hit.
        if (row[tn::Beat] != "1.0") {
            EXPECT_EQ(row[tn::Tempo], "") << row[tn::Beat];
        }
    }
    EXPECT_EQ(tNA.smoothSlopeStates.count("1_6.0"), 0u);
    EXPECT_EQ(column(1, tn::Frames).back(), text::frameText(1200));
    view.undo.undo();
    EXPECT_EQ(now(), before); // the slope state too
    queue.drain();
}

TEST_F(TnRegionDeleteTest, LockAfterTheRegionRefuses) {
    // Row 11 is the change at beat 10: two rows, eight of the region, the hit, then this one.
    tNA.qsEvntsArraysArray[1][11][tn::Description] = "Strings" + lock;
    // SetUp already opened the window, so it has to load the altered row.
    vc->loadTnData();
    const Moment before = now();
    deleteRow(quarterRow);
    // The lock is checked before the question is asked, so the one alert is the refusal and no
    // answer is queued.
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "The tempo at beat 10.00 is locked, and this change would move it in time. Unlock it (Toggle "
              "Tempo/Beat Lock) to make this change.");
    EXPECT_EQ(now(), before);
}

TEST_F(TnDeleteTest, ExportTakesTheCueOnDisplay) {
    open();
    tNA.tnQ = 0; // another window's cue
    vc->cntxtExportSMF();
    EXPECT_EQ(services.exports, std::vector<int>{1});
}

} // namespace
