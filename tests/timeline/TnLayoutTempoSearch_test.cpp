// The tempo search started from the timeline: the selection as the search range, the refusal before
// anything changes, the beat marker at a start without an M event, the window opened through the Timing
// Notes window, an open window following the selection, and the export of the open cue.

#include <gtest/gtest.h>

#include <cmath>

#include "state/RelTimeCalcs.h"
#include "timeline/TnLayoutHost.h"
#include "timeline/TnLayoutTempoSearch.h"
#include "timingwindows/TnWindowTestSupport.h"

namespace tavrine::timeline {
namespace {

using namespace tnwtest;
using tntest::event;

// 120 BPM at 24 fps: 12 frames a beat from frame 1000 at beat 1.
int64_t frameOf(double beat) {
    // Beat 4 gives 1000 + 3 * 12 = 1036. The expected search frames below are built with this same
    // function.
    return 1000 + static_cast<int64_t>(std::llround((beat - 1) * 12));
}

TnEventRow mAt(double beat, const std::string& tempo = "") {
    // The meter is given at beat 1 alone. Comparing doubles exactly is fine here, as the callers
    // pass whole literals.
    return event(frameOf(beat), "M", "", text::shortest(beat), beat == 1 ? "4/4" : "", tempo);
}

TnEventRow tAt(double beat, bool checked = true) {
    TnEventRow row = event(frameOf(beat), "T", "hit", text::shortest(beat));
    // The Hit column holds the check as text, and the search counts just the hits that have it
    // set.
    row[tn::Hit] = checked ? "1" : "0";
    return row;
}

struct FakeExport : SmfExportLink {
    std::vector<int> cues;
    void exportCueSmf(int q) override { cues.push_back(q); }
};

// Runs the search command over one fixed cue. Sorted by frame, its rows have the indices 0 to 7
// for beats 1, 2, 3, 4, 5, 7, 9 and 12, and the expected selections below refer to these.
class TnLayoutTempoSearch : public TnWindowTest {
protected:
    void SetUp() override {
        TnWindowTest::SetUp();
        sOTO.hasTimingNotes = true;
        openFor(1);
        tNA.tnQ = 1;
        // M events at 1, 3 and 7; checked hits at 2, 4, 5 and 9; an unchecked one at 12.
        tNA.refreshTnCue(1, {mAt(1, "120"), tAt(2), mAt(3), tAt(4), tAt(5), mAt(7), tAt(9), tAt(12, false)});
        // Links the search and the export but no window face and no tempo edits, which these tests
        // do not use.
        host =
            std::make_unique<TnLayoutHost>(TnLayoutHost::Links{nullptr, nullptr, &link, nullptr, &exporter});
        host->root().appear(1200);
        // Lets each test count its alerts from zero, whatever the setup has shown.
        alerts.clear();
    }
    void TearDown() override {
        host.reset();
        // The delegate points at window, a member of this fixture, so it has to be cleared before
        // the fixture is destroyed.
        tSA.tmpSrchDlgt = nullptr;
        TnWindowTest::TearDown();
    }
    size_t tempoSearchSegues() const {
        return static_cast<size_t>(std::count(services.segues.begin(), services.segues.end(), "tmpoSrchSeg"));
    }
    // The search window on screen, as the window makes itself the search's delegate.
    void showWindow() {
        // Both the delegate and the visible flag are set, because a selection change re-aims the
        // search only while the window counts as visible.
        tSA.tmpSrchDlgt = &window;
        tSA.tempoSearchVisible = true;
    }

    TimingNotesTempoSearchLink link;
    FakeExport exporter;
    FakeTempoSearch window;
    std::unique_ptr<TnLayoutHost> host;
};

TEST_F(TnLayoutTempoSearch, SelectionBecomesTheSearchRange) {
    struct Case {
        const char* what;
        // No start stands for a cleared selection, and a start without an end for a single
        // selected beat.
        std::optional<double> start, end;
        double startBeat;
        int64_t from, to;
        bool limited;
        int slctdEvent;
        std::vector<int> slctdArray;
    };
    // For the range 3 to 8.8, the end goes to the nearest row, beat 9. The search then runs from
    // frame 1024 to 1096, 72 frames, with rows 2 and 6 selected. Without a usable end it runs on
    // to the last row, at frame 1132.
    const Case cases[] = {
        {"nothing selected", std::nullopt, std::nullopt, 1, frameOf(1), frameOf(12), false, 0, {}},
        {"one beat", 3.0, std::nullopt, 3, frameOf(3), frameOf(12), true, 2, {}},
        {"a range to the nearest row", 3.0, 8.8, 3, frameOf(3), frameOf(9), true, 6, {2, 6}},
        {"a range ending where it starts", 3.0, 3.0, 3, frameOf(3), frameOf(12), true, 2, {}},
        {"a range made backwards", 9.0, 3.0, 3, frameOf(3), frameOf(9), true, 6, {2, 6}},
    };
    for (const Case& c : cases) {
        // The segues add up over the cases, so they are cleared for the count of one below to hold
        // in each.
        services.segues.clear();
        if (c.start)
            host->onBeatSelected(*c.start, c.end);
        else
            host->onBeatDeselected();
        ASSERT_TRUE(host->commandEnabled(LayoutCommand::TempoSearch)) << c.what;
        host->contextTempoSearch();
        EXPECT_EQ(tempoSearchSegues(), 1u) << c.what;
        EXPECT_EQ(tSA.q, 1) << c.what;
        EXPECT_EQ(tSA.qStartFrms, frameOf(1)) << c.what;
        // The cue's own bounds stay at its first and last rows; a selection narrows just the
        // search frames.
        EXPECT_EQ(tSA.qEndFrms, frameOf(12)) << c.what;
        EXPECT_DOUBLE_EQ(tSA.srchStrtBt, c.startBeat) << c.what;
        EXPECT_EQ(tSA.frmSrchStart, c.from) << c.what;
        EXPECT_EQ(tSA.frmSrchEnd, c.to) << c.what;
        EXPECT_EQ(tSA.myFrms, c.to - c.from) << c.what;
        EXPECT_EQ(tSA.limitSearch, c.limited) << c.what;
        EXPECT_EQ(tNA.slctdEvent, c.slctdEvent) << c.what;
        EXPECT_EQ(tNA.tnSlctdArray, c.slctdArray) << c.what;
    }
    EXPECT_TRUE(alerts.shown().empty());
    EXPECT_FALSE(view.undo.canUndo()) << "every start had its M event";
}

TEST_F(TnLayoutTempoSearch, FewerThanTwoHitsIsRefusedBeforeAMarkerIsMade) {
    const auto before = tNA.qsEvntsArraysArray[1];
    host->onBeatSelected(10, 12); // no M event at 10, no checked hit up to 12
    host->contextTempoSearch();
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Not Enough Checked Hits");
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "Tempo Search needs at least 2 events checked in the Hit column within the search range. Check "
              "at least 2 Hits and try again.");
    // The marker for beat 10 would have been a new row, so equal rows show that the hits are
    // counted before it is added.
    EXPECT_EQ(tNA.qsEvntsArraysArray[1], before);
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(tempoSearchSegues(), 0u);
}

TEST_F(TnLayoutTempoSearch, StartWithoutAnMEventGetsABeatMarker) {
    // Beat 4 has a T event but no M event, and the hits at 4, 5 and 9 are enough for the search to
    // go ahead.
    host->onBeatSelected(4, 9);
    host->contextTempoSearch();
    const auto& rows = tNA.qsEvntsArraysArray[1];
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(view.undo.undoActionName(), "Add Beat Marker");
    // Looks for type and beat together, because the T event at beat 4 stands on the same frame as
    // the marker.
    const auto marker = std::find_if(rows.begin(), rows.end(), [](const TnEventRow& r) {
        return r[tn::Type] == "M" && r[tn::Beat] == "4.0";
    });
    ASSERT_NE(marker, rows.end());
    // The selection has to name the marker's index after the insertion, since the new row moves
    // the later ones up by one.
    EXPECT_EQ(tNA.tnSlctdArray.front(), static_cast<int>(marker - rows.begin()));
    EXPECT_EQ(tSA.frmSrchStart, frameOf(4));
    EXPECT_EQ(tempoSearchSegues(), 1u);
}

TEST_F(TnLayoutTempoSearch, StartOffsetsFollowTheSelection) {
    struct Case {
        const char* what;
        std::optional<double> start, end;
        bool pickup;
        bool command, selection; // allowed by the command, by the selection change
    };
    const Case cases[] = {
        {"nothing selected", std::nullopt, std::nullopt, false, true, true},
        {"the first beat", 1.0, 9.0, false, true, true},
        {"a later beat", 3.0, 9.0, false, false, false},
        {"nothing selected, pickup bar", std::nullopt, std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        // Nothing takes this row away again, so the pickup case has to stay last in the table.
        if (c.pickup)
            tNA.pickupEvents[1] = event(994, "M", "Pickup Bar", "0.5", "4/4", "120");
        // Starts each case with offsets other than zero, so it shows whether the selection change
        // has reset them.
        tSA.ofstEarly = -3;
        tSA.ofstLate = 3;
        if (c.start)
            host->onBeatSelected(*c.start, c.end);
        else
            host->onBeatDeselected();
        // Checked before the command runs: the selection change by itself already decides whether
        // a start offset is allowed.
        EXPECT_EQ(tSA.allowStartOfst, c.selection) << c.what;
        EXPECT_EQ(tSA.ofstEarly, c.selection ? -3 : 0) << c.what;
        EXPECT_EQ(host->commandEnabled(LayoutCommand::TempoSearch), !c.pickup) << c.what;
        if (!c.pickup) {
            host->contextTempoSearch();
            EXPECT_EQ(tSA.allowStartOfst, c.command) << c.what;
        }
    }
}

TEST_F(TnLayoutTempoSearch, OpenWindowFollowsTheSelection) {
    host->onBeatSelected(1, 9);
    host->contextTempoSearch();
    // The command just records its segue here, so the test puts the window on screen itself.
    showWindow();
    host->onBeatSelected(3, 9);
    // The selection change alone moves the start to frame 1024, without a second command, and has
    // the window update its offsets and clear once each.
    EXPECT_EQ(tSA.frmSrchStart, frameOf(3)) << "re-aimed";
    EXPECT_EQ(window.offsetUpdates, 1);
    EXPECT_EQ(window.clears, 1);
    EXPECT_EQ(window.closes, 0);
    host->onBeatSelected(8, 12); // a hit at 9 only
    EXPECT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(window.closes, 1);
    // Puts the window back on screen after the close, so the next selection has one to act on.
    showWindow();
    tNA.pickupEvents[1] = event(994, "M", "Pickup Bar", "0.5", "4/4", "120");
    host->onBeatSelected(0.5, 9); // before the first event: the pickup cue allows no search from there
    EXPECT_EQ(window.closes, 2);
    EXPECT_EQ(alerts.shown().size(), 1u) << "closed without a message";
    // The delegate is left in place, so this shows that the visible flag by itself stops the
    // re-aiming.
    tSA.tempoSearchVisible = false;
    const int64_t start = tSA.frmSrchStart;
    host->onBeatSelected(1, 9);
    EXPECT_EQ(tSA.frmSrchStart, start) << "a closed window is not re-aimed";
}

TEST_F(TnLayoutTempoSearch, NoSearchWithoutAWindowToOpenASmoothSelectionOrAFrameRate) {
    TnLayoutHost alone(TnLayoutHost::Links{});
    EXPECT_FALSE(alone.commandEnabled(LayoutCommand::TempoSearch));
    // The same store with a search link offers the command, so the missing link is what turned it
    // off above.
    EXPECT_TRUE(host->commandEnabled(LayoutCommand::TempoSearch));
    sOTO.tcType = 0; // a document whose frame rate was never set
    rtCl.frPsec = 0;
    EXPECT_FALSE(host->commandEnabled(LayoutCommand::TempoSearch));
}

TEST_F(TnLayoutTempoSearch, ExportAlwaysExportsTheOpenCue) {
    host->onBeatSelected(3, 9);
    host->exportSmf();
    host->onBeatDeselected();
    host->exportSmf();
    // Cue 1 both times: neither a selected range nor a cleared selection changes what is exported.
    EXPECT_EQ(exporter.cues, (std::vector<int>{1, 1}));
    TnLayoutHost alone(TnLayoutHost::Links{});
    alone.exportSmf(); // nothing to call: nothing happens
}

} // namespace
} // namespace tavrine::timeline
