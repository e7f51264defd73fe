/*
 * Exercises the commands that act on the whole cue list or on the selected cue: frame-rate change,
 * deletion and its undo, menu validation, printing, and the movie, timing notes and timeline that
 * follow a selection. loadCues fills the document as an opened file would, the test then clicks or
 * calls a command, and the results are read from the shared stores, the fake view, the alerts and
 * the counted notifications. The fake delegates are local objects whose addresses are put into the
 * shared stores, so a test has to take them out again before they go out of scope.
 */
#include "spotting/SnFixture.h"

#include "movie/MovieFindAndOpen.h"
#include "projects/WorkFlowArrays.h"

#include <optional>

using namespace tavrine;
using namespace tavrine::sntest;

namespace {

class SnCommandsTest : public SNViewControllerTest {
protected:
    // Cues at frame-rate code `code`, shown in the window as a file would load them.
    void loadCues(int code, const std::vector<std::pair<int64_t, int64_t>>& inOut, bool hasSp = false) {
        // Set before the rows are built, because makeCue is given frame numbers but no rate.
        sOTO.tcType = code;
        std::vector<CueRow> rows;
        // IDs count from 1 while indexes count from 0: cue 1 of the list is "1M2".
        int n = 1;
        for (auto [in, out] : inOut)
            rows.push_back(makeCue(in, out, "1M" + std::to_string(n++), hasSp));
        storeBody(rows);
        sOTO.fileOpening = true; // as a file loads: the first ID decides how numbers are written
        vc.parseAllData();
    }
    // A name that was not posted yields 0, since the map's operator[] inserts a zero count.
    int countOf(const char* name) { return notices[name]; }
    void SetUp() override {
        // The base fixture is set up before the observers are added, so notices posted while it is
        // being prepared are not counted.
        SNViewControllerTest::SetUp();
        // The observers outlive this loop, so they capture the name by value; a reference to the
        // loop variable would dangle.
        for (const char* name : {notification::closeCueEditors, notification::closePerCueWindows,
                                 notification::tellMv, notification::updateMe})
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const Notification&) { ++notices[name]; }));
    }
    std::map<std::string, int> notices;
    // Declared after the counts and so destroyed before them; the observers write into those
    // counts.
    std::vector<ObserverToken> tokens;
};

// Timecode labels are kept when the rate changes, so each one must exist at the new rate. If even
// one does not, nothing is changed and the popup goes back to the old rate.
TEST_F(SnCommandsTest, FrameRateChangeIsRefusedWithTheCountOfTimingsTheNewRateLacks) {
    // 30 fps: Mx Out at frame 27 of a second does not exist at 25 fps.
    loadCues(rate::Fps30, {{300, 327}});
    view.popup = rate::Fps25;
    alerts.answer(0); // "Change Format"
    vc.tcFrmtEntry();
    // Two alerts: the first asks for confirmation, the second reports the refusal.
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "The timecode format wasn\u2019t changed.");
    EXPECT_EQ(alerts.shown()[1].informativeText,
              "One timing isn\u2019t a valid address in the new format. Fix it and try again.");
    EXPECT_EQ(sOTO.tcType, rate::Fps30);
    EXPECT_EQ(view.popup, rate::Fps30);

    alerts.clear();
    // The three Out times end in frames 27, 25 and 27 (475 = 15 * 30 + 25), and 25 fps has frames
    // 0 to 24, so 25 is the first that is missing. The In times end in 0, 10 and 20 and pass.
    loadCues(rate::Fps30, {{300, 327}, {400, 475}, {620, 687}});
    view.popup = rate::Fps25;
    alerts.answer(0);
    vc.tcFrmtEntry();
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].informativeText,
              "3 timings aren\u2019t valid addresses in the new format. Fix them and try again.");
}

// Drop-frame counting leaves out labels 00 and 01 at the start of each minute except every tenth.
// The Out times, 100 frames later, fall on labels that exist, so the count comes from Mx In alone.
TEST_F(SnCommandsTest, DropFrameRefusesTheSkippedLabelsOfAMinute) {
    const struct {
        int64_t mxIn;
        int bad;
    } cases[] = {{1800, 1} /* 00:01:00:00 */, {18000, 0} /* 00:10:00:00 */};
    for (const auto& c : cases) {
        loadCues(rate::Fps2997Nd, {{c.mxIn, c.mxIn + 100}});
        EXPECT_EQ(SNViewController::giveMeBadTmngsCount(rate::Fps2997Nd, rate::Fps2997Df), c.bad) << c.mxIn;
    }
}

TEST_F(SnCommandsTest, CountingSkipsAbsentSyncPointsAndCountsStoredVersionsWithTimingNotes) {
    loadCues(rate::Fps30, {{300, 400}}, /*hasSp=*/false);
    // Frame 28 does not exist at 25 fps, so this text would be counted if the check looked at the
    // cell without asking whether the cue has a sync point.
    sNA.spNtArray[0][cue::SpTc] = "00:00:10:28"; // left over: not a sync point of this cue
    EXPECT_EQ(SNViewController::giveMeBadTmngsCount(rate::Fps30, rate::Fps25), 0);

    TnEventRow event(tn::CellCount, "");
    event[tn::Timecode] = "00:00:11:29";
    tNA.qsEvntsArraysArray = {{event}};
    tNA.tnVersions = {{TnVersion{1, {event, event}, std::nullopt, false}}};
    EXPECT_EQ(SNViewController::giveMeBadTmngsCount(rate::Fps30, rate::Fps25), 0)
        << "no timing notes in the document";
    sOTO.hasTimingNotes = true;
    // One event in the current list and two in the stored version, all at frame 29, make three.
    // Versions count because they can be brought back and would then hold labels the new rate
    // lacks.
    EXPECT_EQ(SNViewController::giveMeBadTmngsCount(rate::Fps30, rate::Fps25), 3);
}

// The labels stay and the frame numbers are worked out again from them. The linked movie is
// dropped and told so, open editors are closed, and the document counts as edited.
TEST_F(SnCommandsTest, AFrameRateChangeRereadsEveryTimingUnlinksTheMovieAndClearsUndo) {
    loadCues(rate::Fps30, {{300, 600}, {900, 1230}}, /*hasSp=*/true);
    sOTO.mvUrlStr = "/films/reel1.mov";
    sOTO.hasMovie = true;
    sOTO.undoRedoType = "Edit Cue";
    vc.callUndo();
    ASSERT_TRUE(view.undo.canUndo());
    // Marked saved so that the edited state checked at the end can come only from the rate change.
    view.undo.markSaved();

    view.popup = rate::Fps25;
    alerts.answer(0);
    vc.tcFrmtEntry();
    EXPECT_EQ(sOTO.tcType, rate::Fps25);
    // 00:00:10:00 at 30 fps is frame 300; read again at 25 fps it is frame 250.
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInFrames], "0000250");
    EXPECT_EQ(sNA.spNtArray[0][cue::MxInTc], "00:00:10:00");
    // Frame 24 is the last one a second has at 25 fps, so this sync point just passes the check.
    EXPECT_EQ(sNA.spNtArray[0][cue::SpTc], "00:00:10:24");
    // Mx Out was frame 1230 at 30 fps, 41 seconds exactly, and keeps that label.
    EXPECT_EQ(sNA.spNtArray[1][cue::MxOutTc], "00:00:41:00");
    EXPECT_EQ(sOTO.fileArray[0][header::TcType], "4");
    EXPECT_TRUE(sOTO.mvUrlStr.empty());
    EXPECT_FALSE(sOTO.hasMovie);
    EXPECT_EQ(countOf(notification::tellMv), 1);
    // Lower bounds, because closing the windows more than once does no harm, while leaving one
    // open would show timings at the old rate.
    EXPECT_GE(countOf(notification::closeCueEditors), 1);
    EXPECT_GE(countOf(notification::closePerCueWindows), 1);
    // Earlier steps hold frame numbers counted at 30 fps, which would be wrong if an undo brought
    // them back at 25.
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_TRUE(view.undo.isEdited());
    EXPECT_FALSE(sOTO.tcFrmtChngWasCalled);
}

// Removing the last cue leaves no gap in the numbering, so there is nothing to ask. Row 7 is in
// cue 7 / 5 = 1.
TEST_F(SnCommandsTest, DeletingTheLastCueAsksNothingAndUndoBringsItBack) {
    loadCues(rate::Fps24, {{100, 500}, {800, 1200}});
    vc.slctTbleRows(7);
    vc.deleteSlctdCue();
    EXPECT_TRUE(alerts.shown().empty());
    ASSERT_EQ(sNA.spNtArray.size(), 1u);
    EXPECT_FALSE(sOTO.slctnExsts);
    EXPECT_EQ(view.undo.undoActionName(), "Delete Cue");
    EXPECT_EQ(countOf(notification::updateMe), 1);
    view.undo.undo();
    ASSERT_EQ(sNA.spNtArray.size(), 2u);
    EXPECT_EQ(sNA.spNtArray[1][cue::CueId], "1M2");
}

TEST_F(SnCommandsTest, DeletingAnEarlierCueAsksAboutTheGap) {
    loadCues(rate::Fps24, {{100, 500}, {800, 1200}, {1500, 1800}});
    vc.slctTbleRows(2);
    alerts.answer(2); // "Cancel"
    vc.deleteSlctdCue();
    EXPECT_EQ(sNA.spNtArray.size(), 3u);
    EXPECT_TRUE(sOTO.slctnExsts) << "Cancel keeps the selection";
    EXPECT_FALSE(view.undo.canUndo());

    // Cancel kept the selection, so this second call needs no new click. With 1M1 gone, "Subtract
    // 1" turns 1M2 and 1M3 into 1M1 and 1M2.
    alerts.answer(1); // "Subtract 1"
    vc.deleteSlctdCue();
    ASSERT_EQ(sNA.spNtArray.size(), 2u);
    EXPECT_EQ(sNA.spNtArray[0][cue::CueId], "1M1");
    EXPECT_EQ(sNA.spNtArray[1][cue::CueId], "1M2");
}

TEST_F(SnCommandsTest, DeleteWithoutSelectionChangesNothing) {
    loadCues(rate::Fps24, {{100, 500}});
    vc.deleteSlctdCue();
    EXPECT_EQ(sNA.spNtArray.size(), 1u);
    EXPECT_FALSE(view.undo.canUndo());
}

// The undo step carries the task list along with the cues, because both change when a cue is
// deleted.
TEST_F(SnCommandsTest, UndoOfACueListStepBringsTasksAndSessionsBackFromItsOwnCopy) {
    loadCues(rate::Fps24, {{100, 500}, {800, 1200}});
    wFA.allQsTsksArray = {{"1M1", "Write"}, {"1M2", "Write"}};
    vc.slctTbleRows(7);
    vc.deleteSlctdCue();
    // The tasks change after the step was registered. Undo must therefore keep the present list
    // for redo as it restores the old one, or redo would not get back to one task.
    wFA.allQsTsksArray = {{"1M1", "Write"}}; // as the task model follows the deletion
    view.undo.undo();
    EXPECT_EQ(wFA.allQsTsksArray.size(), 2u);
    view.undo.redo();
    EXPECT_EQ(wFA.allQsTsksArray.size(), 1u);
}

// Some commands need a frame rate, some need a selected cue, and tag 55 needs cues but no
// selection, so it is on exactly when tag 10 is off once a cue exists.
TEST_F(SnCommandsTest, MenuItemsFollowTheSelectionAndTheDocument) {
    sOTO.tcType = 0;
    EXPECT_FALSE(vc.validateMenuItem(55)) << "no cue";
    EXPECT_FALSE(vc.validateMenuItem(12)) << "no frame rate";
    sOTO.tcType = rate::Fps24;
    for (int tag : {12, 18, 36, 37})
        EXPECT_TRUE(vc.validateMenuItem(tag)) << "a frame rate before any cue: " << tag;
    loadCues(rate::Fps24, {{100, 500}});
    EXPECT_TRUE(vc.validateMenuItem(55));
    EXPECT_FALSE(vc.validateMenuItem(10));
    vc.slctTbleRows(0);
    EXPECT_TRUE(vc.validateMenuItem(10));
    EXPECT_FALSE(vc.validateMenuItem(55));
    EXPECT_FALSE(vc.validateMenuItem(76)) << "no timing notes";
    sOTO.editQVisible = true;
    EXPECT_FALSE(vc.validateMenuItem(41));
    // A tag without a rule of its own stays enabled.
    EXPECT_TRUE(vc.validateMenuItem(1000));
}

TEST_F(SnCommandsTest, ShowViewClearsTheSelectionBeforeOpeningCueInfo) {
    loadCues(rate::Fps24, {{100, 500}});
    vc.slctTbleRows(3);
    vc.showView();
    EXPECT_FALSE(sOTO.slctnExsts);
    EXPECT_TRUE(view.selected.empty());
    EXPECT_EQ(view.cueInfoOpens, 1);
}

TEST_F(SnCommandsTest, PrintingWithoutCuesSaysSoEveryTime) {
    const auto measure = [](const AttributedString&, double) { return 14.0; };
    // Run twice to show that the message is not held back after its first appearance and that the
    // refusal leaves nothing behind.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(vc.preparePrint(300, measure));
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "No cues have been entered.");
    EXPECT_EQ(alerts.shown()[1].informativeText, "So enter some cues.");
}

TEST_F(SnCommandsTest, BlockHeightsAreTheirFiveRows) {
    loadCues(rate::Fps24, {{100, 500}}, /*hasSp=*/false);
    // A measured 10 plus 4 is 14, below the least line height of 16, so the text lines count as 16
    // each.
    const auto measure = [](const AttributedString&, double) { return 10.0; };
    // 16 (heading) + 16 (in) + 1 (no sync) + 16 (out) + 6 + 16 (usage and note) = 71
    ASSERT_TRUE(vc.preparePrint(300, measure));
    EXPECT_EQ(vc.giveMeQBlockHts(300, measure), std::vector<double>{71});
    // One cue makes one page, whose height is its block plus 149 points: 220.
    EXPECT_EQ(sOTO.pageHeightsArr, std::vector<double>{71 + 149});
}

TEST_F(SnCommandsTest, AClickOnAnyLineSelectsItsWholeCue) {
    std::vector<std::pair<int64_t, int64_t>> cues;
    for (int i = 0; i < 5; ++i)
        cues.push_back({100 + 1000 * i, 500 + 1000 * i});
    loadCues(rate::Fps24, cues);
    vc.slctTbleRows(17);
    EXPECT_EQ(view.selected, (std::vector<size_t>{15, 16, 17, 18, 19}));
    EXPECT_EQ(vc.slctdArrRow, 3);
    EXPECT_EQ(sOTO.slctdArrRow, 3);
    EXPECT_TRUE(sOTO.slctnExsts);
}

// The event lists are indexed by cue, and here cue 1 has no entry. The followers have to check the
// size first, or they would read past the end of the array.
TEST_F(SnCommandsTest, FollowersSkipACueWithoutTimingNotes) {
    loadCues(rate::Fps24, {{100, 500}, {800, 1200}});
    TnEventRow event(tn::CellCount, "");
    event[tn::Frames] = "0000100";
    event[tn::Type] = "M";
    tNA.qsEvntsArraysArray = {{event}}; // the second cue has none
    sOTO.timeLineVisible = true;
    int changes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::timelineDataDidChange,
                                                                 [&](const Notification&) { ++changes; });
    // A value that is no cue of this document, so that any write to tnQ would show.
    tNA.tnQ = 5;
    vc.slctTbleRows(7);
    EXPECT_EQ(tNA.tnQ, 5) << "nothing to show for a cue without timing notes";
    EXPECT_EQ(changes, 0);
    // The click that deselects runs the followers too, again for cue 1, and again they skip it.
    // The click after it selects cue 0, which does have an entry.
    vc.slctTbleRows(0); // deselect
    vc.slctTbleRows(0);
    EXPECT_EQ(tNA.tnQ, 0);
    EXPECT_EQ(changes, 2) << "the store's notice and the selection's";
}

struct FakeMovie : DoMovieStuff {
    std::vector<int> cuedTo; // the selected cue at each cue-up
    void chngBttnTitle() override {}
    void resetBttnTitle() override {}
    // Records the shared index instead of the time passed in, which also proves that the index is
    // set before the movie is cued.
    void startPlayHereWithPreRoll(int64_t) override { cuedTo.push_back(sOTO.slctdArrRow); }
    void showAndLoadMovie() override {}
};

struct FakeTimingNotes : TimingNotesStuff {
    std::vector<int> switchedTo;
    void loadTnData() override {}
    void chngTnCue(int q) override { switchedTo.push_back(q); }
};

struct FakeEventSheet : TnInfoItems {
    int shown = 0;
    std::vector<int> switchedTo;
    // Reports the cue it was last switched to, as a real sheet does, so a caller that compares
    // first will not switch it twice.
    int q() const override { return shown; }
    void chngTnInfoQ(int q) override {
        shown = q;
        switchedTo.push_back(q);
    }
};

// A click moves the movie only where the user works against picture or asks with Alt; the followers run
// after a deselecting click too, for the cue that was selected. The Timing Notes window follows only
// while it is open and the movie is shown: closed by its close button it keeps its display, and neither
// moves the movie nor follows the selection out of sight; beside a hidden movie it stays on its cue, and
// so does a visible timeline. An open event sheet stays with its window's cue.
TEST_F(SnCommandsTest, TheMovieFollowsASelectionOnlyWithTimingNotesTheTimelineOrAlt) {
    // The rows below are filled by position: the situation comes first, the expected followers
    // last.
    struct Case {
        const char* name;
        bool movieShown, doingTimingNotes, timingNotesLoaded, timelineShown, alt, eventSheet;
        bool moves, timingNotesFollow, timelineFollows;
    };
    // Read together, the cases give these rules. Timing notes follow if the movie is shown and the
    // window is both asked for and loaded. The movie moves if it is shown and timing notes follow,
    // the timeline is shown or Alt is held. A visible timeline follows unless timing notes are
    // open beside a hidden movie.
    const Case cases[] = {
        {"nothing open", true, false, false, false, false, false, false, false, false},
        {"Alt held", true, false, false, false, true, false, true, false, false},
        {"timing notes open", true, true, true, false, false, false, true, true, false},
        {"timing notes and event sheet open", true, true, true, false, false, true, true, true, false},
        {"timing notes closed by their close button", true, false, true, false, false, false, false, false,
         false},
        {"timing notes asked for, not yet shown", true, true, false, false, false, false, false, false,
         false},
        {"timeline shown", true, false, false, true, false, false, true, false, true},
        {"movie hidden, Alt held", false, false, false, false, true, false, false, false, false},
        {"movie hidden, timing notes open", false, true, true, false, false, false, false, false, false},
        {"movie hidden, timing notes and event sheet open", false, true, true, false, false, true, false,
         false, false},
        {"movie hidden, all open", false, true, true, true, false, false, false, false, false},
        {"movie hidden, timeline shown", false, false, false, true, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        loadCues(rate::Fps24, {{100, 500}, {800, 1200}});
        // Gives both cues an entry, though an empty one; without it the followers would skip the
        // cue and the cases would prove nothing.
        tNA.qsEvntsArraysArray.assign(2, TnEventList{});
        tNA.tnQ = 0;
        FakeMovie movie;
        mFAO.mvDelegate = &movie;
        FakeTimingNotes timingNotes;
        tNA.tnDelegate = &timingNotes;
        FakeEventSheet sheet;
        tNA.tnInfoDlgt = &sheet;
        sOTO.tnInfoVisible = c.eventSheet;
        sOTO.mvVisible = c.movieShown;
        sOTO.doingTimngNotes = c.doingTimingNotes;
        sOTO.tnDsplyLoaded = c.timingNotesLoaded;
        sOTO.timeLineVisible = c.timelineShown;
        int timelineChanges = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            notification::timelineDataDidChange, [&](const Notification&) { ++timelineChanges; });
        vc.slctTbleRows(7, c.alt);
        const std::vector<int> once = c.moves ? std::vector<int>{1} : std::vector<int>{};
        EXPECT_EQ(movie.cuedTo, once) << c.name;
        // Row 0 lies in cue 0, yet the movie is cued to cue 1 again, because a click with a
        // selection present only clears it.
        vc.slctTbleRows(0, c.alt); // deselects: the followers run for the cue that was selected
        EXPECT_FALSE(sOTO.slctnExsts);
        const std::vector<int> twice = c.moves ? std::vector<int>{1, 1} : std::vector<int>{};
        EXPECT_EQ(movie.cuedTo, twice) << c.name;
        const std::vector<int> followed = c.timingNotesFollow ? std::vector<int>{1} : std::vector<int>{};
        // One switch for two clicks: at the second click the window already shows cue 1, so it is
        // not loaded again.
        EXPECT_EQ(timingNotes.switchedTo, followed) << c.name;
        const bool anyFollows = c.timingNotesFollow || c.timelineFollows;
        EXPECT_EQ(tNA.tnQ, anyFollows ? 1 : 0) << c.name;
        // The timeline's store notice and the selection's, once.
        EXPECT_EQ(timelineChanges, c.timelineFollows ? 2 : c.timingNotesFollow ? 1 : 0) << c.name;
        const bool sheetFollows = c.eventSheet && c.timingNotesFollow;
        EXPECT_EQ(sheet.switchedTo, sheetFollows ? std::vector<int>{1} : std::vector<int>{}) << c.name;
        // The fakes end with this pass of the loop, and the stores would otherwise keep pointers
        // to them.
        mFAO.mvDelegate = nullptr;
        tNA.tnDelegate = nullptr;
        tNA.tnInfoDlgt = nullptr;
        sOTO.tnInfoVisible = false;
    }
}

TEST_F(SnCommandsTest, TheMenuRouteForAltCuesTheMovieToTheSelectedCue) {
    loadCues(rate::Fps24, {{100, 500}, {800, 1200}});
    FakeMovie movie;
    mFAO.mvDelegate = &movie;
    sOTO.mvVisible = true;
    // Row 5 is the first line of cue 1.
    vc.slctTbleRows(5);
    EXPECT_TRUE(movie.cuedTo.empty()) << "a plain click with nothing open";
    EXPECT_TRUE(vc.canCueMovieToSelectedCue());
    vc.cueMovieToSelectedCue();
    EXPECT_EQ(movie.cuedTo, std::vector<int>{1});
    vc.slctTbleRows(5);
    EXPECT_FALSE(vc.canCueMovieToSelectedCue()) << "no cue selected";
    // Selects the cue again, so that the refusal below comes from the hidden movie and not from a
    // missing selection.
    vc.slctTbleRows(5);
    sOTO.mvVisible = false;
    EXPECT_FALSE(vc.canCueMovieToSelectedCue()) << "no movie shown";
    mFAO.mvDelegate = nullptr;
}

// "mvNameToWrkPrnt": the movie's file name becomes the workprint of a document that names none.
TEST_F(SnCommandsTest, ALoadedMovieNamesAnEmptyWorkprint) {
    struct Case {
        const char* workprint;
        std::optional<std::string> movie;
        const char* expected;
    };
    // The name loses its folder and its last extension. A dot at the very start begins no
    // extension, so ".hidden" stays whole. A workprint already entered wins over the movie, and
    // without a movie the field stays empty.
    const Case cases[] = {
        {"", "/films/Reel 1 v3.mov", "Reel 1 v3"},
        {"", "/films/.hidden", ".hidden"},
        {"", "/films/no extension", "no extension"},
        {"WP 7", "/films/Reel 2.mov", "WP 7"},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        loadCues(rate::Fps24, {{100, 500}});
        sOTO.wrkPrntInfo = c.workprint;
        // The text is held in sOTO and in the header row, and both are set so that they agree
        // before the notice arrives.
        sOTO.fileArray[0][header::Workprint] = c.workprint;
        // Lowered after the load, so that a raised flag can come only from the notice.
        sOTO.unsavedGlblData = false;
        mFAO.fileURL = c.movie;
        NotificationCenter::defaultCenter().post(notification::mvNameToWrkPrnt);
        EXPECT_EQ(sOTO.wrkPrntInfo, c.expected) << c.workprint;
        EXPECT_EQ(sOTO.fileArray[0][header::Workprint], c.expected);
        EXPECT_EQ(view.header.workprint, c.expected) << "the field shows it";
        // The conversion to std::string makes this compare the texts; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(sOTO.unsavedGlblData, std::string(c.workprint) != c.expected) << "a change is unsaved";
        EXPECT_FALSE(view.undo.canUndo()) << "part of loading the movie, not an entry";
    }
}

} // namespace
