/*
 * Drives a whole Cue Info edit through EditCueSession: load a row, type timings or a cue ID,
 * choose a scope, then Enter, and check what was asked, written, handed off and undone. The
 * fixture supplies scripted alerts, a fake view with an undo manager, and a receiver that records
 * the task hand-offs, so results are visible without a window. The stores sNA, tNA, sOTO, edCl and
 * tcFrmt are shared globals that the session reads and writes. A committed Enter unloads the
 * session, so a further edit starts with load again; a refused one leaves the cue rows alone and
 * records no undo step.
 */
#include <gtest/gtest.h>

#include <map>

#include "cueeditor/EditCalcs.h"
#include "cueeditor/EditCueSession.h"
#include "cueeditor/ErrorCatching.h"
#include "instrumentation/InstrumentationArrays.h"
#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "projects/WorkFlowArrays.h"
#include "spotting/SNViewController.h"
#include "state/NotificationNames.h"
#include "state/TcFormatting.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using namespace tntest;

// The undo manager is the working part here; the drawing calls are empty. Tests reach it as
// view.undo, the same object in which a committed edit leaves its step.
struct FakeSnView : SnView {
    UndoManager undo;
    bool isInWindow() const override { return true; }
    void showHeaderTexts(const SnHeaderTexts&) override {}
    void showDate(const std::string&) override {}
    int tcPopupIndex() const override { return kCode24; }
    void selectTcPopupItem(int) override {}
    void setTcPopupNoneEnabled(bool) override {}
    void reloadTable() override {}
    void deselectAllRows() override {}
    void selectRows(size_t, size_t) override {}
    UndoManager* undoManager() override { return &undo; }
    void closeWindow() override {}
    void quitTavrine() override {}
};

// A reel of three cues (1M01 with a sync point) with timing notes: first, sync or inner hit, last.
class EditCueSessionTest : public TnStoreTest {
protected:
    void SetUp() override {
        TnStoreTest::SetUp();
        // These two calls publish members of this fixture through global pointers, so TearDown has
        // to clear them before the members are destroyed.
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
        setCues({{1000, 1480, 1200, "1M01"}, {2000, 2600, {}, "1M02"}, {3000, 3500, {}, "1M03"}});
        for (auto& row : sNA.spNtArray)
            if (row[cue::HasSp] == "yesSp")
                row[cue::SpTc] = atfCl.backToSmpte(*text::parseInt(row[cue::SpFrames]));
        sOTO.hasTimingNotes = true;
        sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
        sOTO.firstSaveHappened = true;
        // 1M02 has no sync point but a hit at 2300 inside it; the order checks use it as the event
        // that an Mx In must not pass.
        tNA.qsEvntsArraysArray = {
            {event(1000, "T", "1M01 in"), event(1200, "T", "1M01 sync"), event(1480, "T")},
            {event(2000, "T"), event(2300, "T", "hit"), event(2600, "T")},
            {event(3000, "T"), event(3500, "T")}};
        vc.viewDidLoad();
        observer = NotificationCenter::defaultCenter().addObserver(
            notification::updateMe, [this](const Notification&) { ++updates; });
        setTaskCueOperationReceiver([this](const std::string& id, int code) {
            handOffs.push_back({id, code});
        });
        sOTO.qTsksPopulated = true;
    }
    void TearDown() override {
        setTaskCueOperationReceiver(nullptr);
        AlertPresenter::setCurrent(nullptr);
        MainQueue::setMain(nullptr);
        TnStoreTest::TearDown();
    }

    static std::vector<int64_t> mxIns() {
        std::vector<int64_t> ins;
        for (const auto& row : sNA.spNtArray)
            ins.push_back(cueRowMxIn(row));
        return ins;
    }

    void commit(TcField field, const std::string& tc) {
        s.beginTcEditing(field);
        s.setText(field, tc);
        s.commitTc(field);
    }

    ScriptedAlertPresenter alerts;
    ManualMainQueue queue;
    FakeSnView view;
    // Built on view, so view must be declared above it: members are constructed in this order and
    // destroyed in reverse.
    SNViewController vc{view};
    ObserverToken observer;
    int updates = 0;
    std::vector<std::pair<std::string, int>> handOffs;
    EditCueSession s;
};

// Mx In goes from 1000 to 1048, so everything behind it moves by 48: the sync from 1200 to 1248,
// the hit in 1M02 from 2300 to 2348, the last Mx Out from 3500 to 3548. One undo has to bring back
// four stores together: cue rows, notes, tasks and sessions.
TEST_F(EditCueSessionTest, RestOfCueAndFollowingShiftsTheReelAndOneUndoRestoresEveryStore) {
    // Tasks and sessions rewrite their rows when they hear of the edit, as their models do.
    wFA.allQsTsksArray = {{"1M01", "Orchestrate"}};
    inA.mainArraysArr = {{{"1M01", "Flute"}}};
    setTaskCueOperationReceiver([this](const std::string& id, int code) {
        handOffs.push_back({id, code});
        // Code 3 reports the edit and code 4 the undo. The rows are overwritten on 3, so undo can
        // restore them only from copies taken before the first hand-off.
        if (code == 3) {
            wFA.allQsTsksArray[0][0] = "edited";
            inA.mainArraysArr[0][0][0] = "edited";
        }
    });
    const auto tasksBefore = wFA.allQsTsksArray;
    const auto sessionsBefore = inA.mainArraysArr;
    const auto rowsBefore = sNA.spNtArray;
    const auto notesBefore = tNA.tnSnapshot();
    ASSERT_TRUE(s.load(0));
    commit(TcField::In, atfCl.backToSmpte(1048)); // 48 frames later
    ASSERT_TRUE(s.view().scopesEnabled[cnfrm::RestOfQAndFollowingBtn]);
    s.chooseScope(cnfrm::RestOfQAndFollowingBtn);
    EXPECT_EQ(tNA.tnCnfrmIdx, 3);

    ASSERT_EQ(s.enter(), EnterResult::Committed);
    EXPECT_EQ(mxIns(), (std::vector<int64_t>{1048, 2048, 3048}));
    EXPECT_EQ(*text::parseInt(sNA.spNtArray[0][cue::SpFrames]), 1248);
    EXPECT_EQ(*text::parseInt(sNA.spNtArray[2][cue::MxOutFrames]), 3548);
    EXPECT_EQ(*text::parseInt(tNA.qsEvntsArraysArray[1][1][tn::Frames]), 2348);
    EXPECT_EQ(*text::parseInt(tNA.qsEvntsArraysArray[2][0][tn::Frames]), 3048);
    EXPECT_EQ(handOffs, (std::vector<std::pair<std::string, int>>{{"1M01", 3}, {"1M01", 3}}));
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(s.loaded());

    ASSERT_TRUE(view.undo.canUndo());
    view.undo.undo();
    EXPECT_EQ(sNA.spNtArray, rowsBefore);
    const auto notesAfter = tNA.tnSnapshot();
    EXPECT_EQ(notesAfter.qsEvntsArraysArray, notesBefore.qsEvntsArraysArray);
    EXPECT_EQ(notesAfter, notesBefore);
    EXPECT_EQ(wFA.allQsTsksArray, tasksBefore);
    EXPECT_EQ(inA.mainArraysArr, sessionsBefore);
    EXPECT_EQ(handOffs.back().second, 4); // the followers hear that their rows came back
}

// An Mx Out moved earlier than M events of the cue removes them, and moving it later again does not bring
// them back: Cue Info asks first, naming them, and Cancel keeps everything as it was.
TEST_F(EditCueSessionTest, AnEarlierMxOutAsksBeforeItRemovesTheMEventsAfterIt) {
    // With Mx Out at 2400 the M events at 2408 and 2480 fall outside while the one at 2000 stays,
    // so five events become three. The alert names each lost event by its beat and by what it
    // carried, a meter or a tempo.
    tNA.qsEvntsArraysArray[1] = {event(2000, "M", "", "1.0", "4/4", "120.0"),
                                 event(2300, "T", "hit", "13.50"), event(2408, "M", "", "18.00", "3/4"),
                                 event(2480, "M", "", "21.00", "", "100.00"), event(2600, "T", "", "26.00")};
    const auto rowsBefore = sNA.spNtArray;
    const auto notesBefore = tNA.tnSnapshot();
    // Cancel runs first: it must leave everything untouched, so the second pass starts from the
    // same rows and notes.
    for (const int answer : {1, 0}) {
        ASSERT_TRUE(s.load(1));
        commit(TcField::Out, atfCl.backToSmpte(2400));
        alerts.clear();
        alerts.answer(answer);
        const EnterResult result = s.enter();
        ASSERT_EQ(alerts.shown().size(), 1u) << answer;
        EXPECT_EQ(alerts.shown()[0].messageText, "Moving Mx Out earlier removes the M events after it.");
        const std::string& why = alerts.shown()[0].informativeText;
        EXPECT_NE(why.find("beat 18.00 (3/4); beat 21.00 (100.00 BPM)"), std::string::npos) << why;
        if (answer == 1) {
            EXPECT_EQ(result, EnterResult::Cancelled);
            EXPECT_EQ(sNA.spNtArray, rowsBefore);
            EXPECT_EQ(tNA.tnSnapshot(), notesBefore);
            EXPECT_FALSE(view.undo.canUndo());
            continue;
        }
        ASSERT_EQ(result, EnterResult::Committed);
        EXPECT_EQ(tNA.qsEvntsArraysArray[1].size(), 3u);
        view.undo.undo();
        EXPECT_EQ(tNA.tnSnapshot(), notesBefore);
    }
    // Without M events after the new Mx Out nothing is asked.
    ASSERT_TRUE(s.load(1));
    // 2500 lies behind both M events, so shortening the cue this far loses neither of them.
    commit(TcField::Out, atfCl.backToSmpte(2500));
    alerts.clear();
    EXPECT_EQ(s.enter(), EnterResult::Committed);
    EXPECT_TRUE(alerts.shown().empty());
}

// 2100 to 2200 is a valid span in itself, but 1M02 starts at 2000, so 1M01 would end up behind the
// next cue. The refusal must also put the typed Mx In back to its stored text.
TEST_F(EditCueSessionTest, AnEditCrossingTheNextCueIsRefusedAndLeavesNoStep) {
    ASSERT_TRUE(s.load(0));
    commit(TcField::In, atfCl.backToSmpte(2100));
    commit(TcField::Out, atfCl.backToSmpte(2200));
    // Takes the sync point out of the edit; at 1200 it would lie before the new Mx In of 2100.
    s.setSpBox(false);
    const auto rows = sNA.spNtArray;
    alerts.answer(0); // versions question is not asked: the cue has one version
    EXPECT_EQ(s.enter(), EnterResult::BadTiming);
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().back().messageText, "Your timing doesn't work.");
    EXPECT_EQ(sNA.spNtArray, rows);
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_EQ(s.view().inTc, rows[0][cue::MxInTc]);
}

// The typed sync of 900 lies 100 frames before the Mx In of 1000. The scope is offered all the
// same, so enabled buttons say nothing about order: Enter has to check it.
TEST_F(EditCueSessionTest, OrderIsCheckedForEveryScopeAfterTheNewTimingsAreWorkedOut) {
    ASSERT_TRUE(s.load(0));
    commit(TcField::Sp, atfCl.backToSmpte(900)); // before Mx In; the rest of the cue follows the sync
    ASSERT_TRUE(s.view().scopesEnabled[cnfrm::RestOfQBtn]);
    s.chooseScope(cnfrm::RestOfQBtn);
    EXPECT_EQ(s.enter(), EnterResult::BadTiming);
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_FALSE(s.view().enterEnabled); // the sync field went back and waits for a new entry
}

// The order checks of Enter by scope: a refusal puts the typed fields back; a commit keeps the cue in place.
struct OrderCase {
    const char* name;
    int row;
    std::vector<std::pair<TcField, int64_t>> typed;
    int scope;
    EnterResult result;
    int64_t mxInAfter; // when committed
};

class OrderChecks : public EditCueSessionTest, public ::testing::WithParamInterface<OrderCase> {};

// An Mx In of 2350 fails with scope 0, because the hit stays at 2300, and passes with scope 1,
// which carries the hit to 2650 and Mx Out to 2950. An Mx Out of 1900 with scope 2 is 700 earlier
// and puts Mx In at 1300, before 1M01's Mx Out of 1480: that overlap is allowed, since 1M01 still
// starts first.
TEST_P(OrderChecks, RefuseOrCommitByScope) {
    const auto& c = GetParam();
    ASSERT_TRUE(s.load(c.row));
    const EditCueView loaded = s.view();
    for (const auto& [field, frames] : c.typed)
        commit(field, atfCl.backToSmpte(frames));
    ASSERT_TRUE(s.view().scopesEnabled[c.scope]);
    s.chooseScope(c.scope);
    // The title goes through the same Enter: a refusal must not write it, and a commit must, even
    // when no timing changed.
    s.setTitle("Retitled");
    const auto rows = sNA.spNtArray;
    EXPECT_EQ(s.enter(), c.result);
    if (c.result == EnterResult::BadTiming) {
        EXPECT_EQ(alerts.shown().back().messageText, "Your timing doesn't work.");
        EXPECT_EQ(sNA.spNtArray, rows);
        EXPECT_FALSE(view.undo.canUndo());
        const EditCueView v = s.view();
        EXPECT_EQ(v.inTc, loaded.inTc);
        EXPECT_EQ(v.outTc, loaded.outTc);
        if (s.view().spBox) { // the sync field goes back too, and waits for a new entry
            EXPECT_EQ(v.spTc, loaded.spTc);
            EXPECT_EQ(v.focus, EditFocus::SpTc);
            EXPECT_FALSE(v.enterEnabled);
        }
        return;
    }
    EXPECT_EQ(cueRowMxIn(sNA.spNtArray[c.row]), c.mxInAfter);
    EXPECT_EQ(sNA.spNtArray[c.row][cue::Title], "Retitled");
}

using enum TcField;
// clang-format off
const OrderCase kOrders[] = {
    // 1M01: 1000, sync 1200, 1480. 1M02: 2000, inner hit 2300, 2600.
    {"InEqualToOut",                1, {{In, 2600}},              0, EnterResult::BadTiming, 0},
    {"InPastAnInnerEvent",          1, {{In, 2350}},              0, EnterResult::BadTiming, 0},
    {"RestOfCueTakesTheEventsAlong", 1, {{In, 2350}},             1, EnterResult::Committed, 2350},
    {"SyncAfterOut",                0, {{Sp, 1500}},              0, EnterResult::BadTiming, 0},
    {"SyncBeforeInWithIn",          0, {{In, 1100}, {Sp, 1050}},  1, EnterResult::BadTiming, 0},
    // A cue without a sync point moved earlier as a whole: its sync frame stays 0, not -700.
    {"AllOfCueOutBeforeTheOldIn",   1, {{Out, 1900}},             2, EnterResult::Committed, 1300},
    {"NothingChangedTakesTheTexts", 1, {},                        0, EnterResult::Committed, 2000},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Scopes, OrderChecks, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether Enter is enabled depends on the fields as a whole, so a change to one control must not
// enable it over a gap in another. The enter call also checks for itself and returns Refused.
TEST_F(EditCueSessionTest, OneRuleEnablesEnterAndRestoringResetsTheSyncBox) {
    ASSERT_TRUE(s.load(1));
    EXPECT_TRUE(s.view().enterEnabled);
    s.beginTcEditing(TcField::In);
    s.setText(TcField::In, "");
    s.commitTc(TcField::In);
    EXPECT_FALSE(s.view().enterEnabled);
    s.setSpBox(true);
    s.setSpBox(false); // clearing the box must not enable Enter over an empty Mx In
    EXPECT_FALSE(s.view().enterEnabled);
    EXPECT_EQ(s.enter(), EnterResult::Refused);

    // Ticking the box raises spJustCreated. Going over to the cue ID drops the uncommitted
    // timings, so the flag has to fall together with the box.
    s.setSpBox(true);
    EXPECT_TRUE(edCl.spJustCreated);
    s.beginCueId(); // puts the stored timings back, the box with them
    EXPECT_FALSE(s.view().spBox);
    EXPECT_FALSE(edCl.spJustCreated);
    EXPECT_FALSE(s.view().enterEnabled);
    EXPECT_EQ(s.view().focus, EditFocus::CueId);
}

// These flags live in shared stores and not in the session, so close has to clear them, or the
// next cue loaded would start out marked as edited.
TEST_F(EditCueSessionTest, OneShotFlagsDoNotReachTheNextCue) {
    ASSERT_TRUE(s.load(0));
    s.setSpBox(false);
    s.beginCueId();
    EXPECT_TRUE(tcFrmt.qIdEdited);
    s.close();
    EXPECT_FALSE(edCl.spJustRemoved);
    EXPECT_TRUE(edCl.removedSpAdrs.empty());
    EXPECT_FALSE(tcFrmt.qIdEdited);
    ASSERT_TRUE(s.load(1));
    EXPECT_EQ(s.view().scope, 0);
    EXPECT_EQ(s.view().marks, cnfrm::Indicators{});
}

// The first cue is 1M01, and entries are held to its shape: a reel number, a capital M, a cue
// number and optionally a letter. Padding need not match, so 3M8A passes, while a reel of three
// digits or a cue number of eight is refused.
TEST_F(EditCueSessionTest, CueIdEntriesAgainstTheFirstCuesForm) {
    sNA.spNtArray[2][cue::CueId] = "3M07";
    struct Case {
        const char* id;
        bool accepted;
    } cases[] = {{"3M08", true}, {"M08", false},  {"123M08", false}, {"3m08", false}, {"3M12345678", false},
                 {"3M8A", true}, {"3M08A", true}, {"", false},       {"308", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(s.load(2));
        s.beginCueId();
        alerts.clear();
        // A refused entry puts the old ID back, keeps the field open and shows one alert; an
        // accepted one closes the field without a word.
        EXPECT_EQ(s.commitCueId(c.id), c.accepted) << c.id;
        EXPECT_EQ(s.view().cueId, c.accepted ? std::string(c.id) : "3M07") << c.id;
        EXPECT_EQ(s.view().cueIdEnabled, !c.accepted) << c.id;
        EXPECT_EQ(alerts.shown().size(), c.accepted ? 0u : 1u) << c.id;
    }
}

// 1M09 passes the form check in commitCueId and is questioned only at Enter, because the next cue
// is 1M03. An answer is the index of a button, so 1 goes back to typing: the old ID returns and
// nothing is handed off.
TEST_F(EditCueSessionTest, TryDifferentIdChangesNothing) {
    ASSERT_TRUE(s.load(1));
    s.beginCueId();
    ASSERT_TRUE(s.commitCueId("1M09")); // above the next cue's number
    const auto rows = sNA.spNtArray;
    alerts.answer(1); // "Try Different ID"
    EXPECT_EQ(s.enter(), EnterResult::TryDifferentId);
    EXPECT_EQ(alerts.shown().back().buttons, (std::vector<std::string>{"Enter Anyway", "Try Different ID"}));
    EXPECT_EQ(sNA.spNtArray, rows);
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_TRUE(handOffs.empty());
    EXPECT_EQ(s.view().cueId, "1M02");
    EXPECT_TRUE(s.view().cueIdEnabled);
}

// The plain MovieFrameSource yields no address, so nothing is taken. The derived one reports 2020,
// and taking it sets the change index to 1, the same as a typed Mx In.
TEST_F(EditCueSessionTest, TheMovieAddressIsTakenAsIfTyped) {
    struct Movie : MovieFrameSource {
        std::optional<std::string> frameAddress() const override { return atfCl.backToSmpte(2020); }
    };
    ASSERT_TRUE(s.load(1));
    EXPECT_FALSE(s.takeMovieAddress(TcField::In, MovieFrameSource{}));
    EXPECT_TRUE(s.takeMovieAddress(TcField::In, Movie{}));
    EXPECT_EQ(s.view().inTc, atfCl.backToSmpte(2020));
    EXPECT_EQ(sOTO.tcChngesIdx, 1);
}

// The cue-ID questions of Enter, each answered by script: which are asked, in order, and the IDs the
// list ends with. Every path but "Try Different ID" commits the edit and hands it off twice.
struct CueIdEnterCase {
    const char* name;
    int row;
    const char* typed;
    // Button indexes, one for each question in the order asked; a surplus would show up in
    // unusedAnswers.
    std::vector<int> answers;
    std::vector<std::string> asked; // message texts, in order
    std::vector<std::string> ids;   // the list's IDs afterwards
};

const char* const kSense =
    "The Cue ID might not make sense, or if for the first cue, does not include a reel number.";
const char* const kDuplicate = "This Cue ID's number is duplicated in the following ID.";
const char* const kNewReel =
    "Should following Cue IDs use the new Hour (Reel) Number, with new cue numbers following sequentially?";
const char* const kGap = "Should 1 be subtracted from the following Cue IDs' number?";

class CueIdEnter : public EditCueSessionTest, public ::testing::WithParamInterface<CueIdEnterCase> {};

// For row 1, between 1M01 and 1M03, the typed ID decides the question: 1M09 is above the next
// number, 1M03 repeats it, 2M01 starts another reel and 1M01A leaves 1M02 free. Agreeing to an
// adjustment turns the following 1M03 into 1M04, 2M02 or 1M02.
TEST_P(CueIdEnter, AsksAndRenumbersAsAnswered) {
    const auto& c = GetParam();
    ASSERT_TRUE(s.load(c.row));
    s.beginCueId();
    ASSERT_TRUE(s.commitCueId(c.typed));
    for (int answer : c.answers)
        alerts.answer(answer);
    EXPECT_EQ(s.enter(), EnterResult::Committed);
    std::vector<std::string> asked, ids;
    for (const auto& alert : alerts.shown())
        asked.push_back(alert.messageText);
    for (const auto& row : sNA.spNtArray)
        ids.push_back(row[cue::CueId]);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(alerts.unusedAnswers(), 0u);
    EXPECT_FALSE(tcFrmt.qIdEdited);
    // The second hand-off must carry the new ID, the one under which the cue is now found in the
    // list.
    ASSERT_EQ(handOffs.size(), 2u);
    EXPECT_EQ(handOffs[1], (std::pair<std::string, int>{c.typed, 3}));
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(view.undo.canUndo());
}

// clang-format off
const CueIdEnterCase kCueIdEnters[] = {
    {"FitsAndAsksNothing",   2, "1M04",  {},  {},                 {"1M01", "1M02", "1M04"}},
    {"EnterAnyway",          1, "1M09",  {0}, {kSense},           {"1M01", "1M09", "1M03"}},
    {"DuplicateStays",       1, "1M03",  {0}, {kDuplicate},       {"1M01", "1M03", "1M03"}},
    {"DuplicateAdjusts",     1, "1M03",  {1}, {kDuplicate},       {"1M01", "1M03", "1M04"}},
    {"NewReelStays",         1, "2M01",  {0}, {kNewReel},         {"1M01", "2M01", "1M03"}},
    {"NewReelRenumbers",     1, "2M01",  {1}, {kNewReel},         {"1M01", "2M01", "2M02"}},
    {"GapStays",             1, "1M01A", {0}, {kGap},             {"1M01", "1M01A", "1M03"}},
    {"GapSubtracts",         1, "1M01A", {1}, {kGap},             {"1M01", "1M01A", "1M02"}},
    {"GapCancelIsStay",      1, "1M01A", {2}, {kGap},             {"1M01", "1M01A", "1M03"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Answers, CueIdEnter, ::testing::ValuesIn(kCueIdEnters),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk for reel 1 moves 1M02 and stops at 2M03. A shift of 1100 takes 1M02 from 2000 to 3100,
// past 2M03, which stays at 3000, so the whole edit is refused and not just the move of 1M02.
TEST_F(EditCueSessionTest, AnEditThatCarriesAShiftedCuePastAnotherReelsCueIsRefused) {
    sNA.spNtArray[2][cue::CueId] = "2M03"; // the reel-1 walk stops before it
    const auto rows = sNA.spNtArray;
    ASSERT_TRUE(s.load(0));
    commit(TcField::In, atfCl.backToSmpte(2100)); // 1M02 would follow to 3100, past 2M03 at 3000
    s.chooseScope(cnfrm::RestOfQAndFollowingBtn);
    EXPECT_EQ(s.enter(), EnterResult::BadTiming);
    EXPECT_EQ(alerts.shown().back().messageText, "Your timing doesn't work.");
    EXPECT_EQ(sNA.spNtArray, rows);
    EXPECT_FALSE(view.undo.canUndo());

    // A shift that keeps every cue in its place goes through.
    ASSERT_TRUE(s.load(0));
    // A shift of 900 brings 1M02 to 2900, 100 frames before 2M03. Its Mx Out reaches 3500 and
    // overlaps 2M03, which does not count as out of order.
    commit(TcField::In, atfCl.backToSmpte(1900));
    s.chooseScope(cnfrm::RestOfQAndFollowingBtn);
    EXPECT_EQ(s.enter(), EnterResult::Committed);
    EXPECT_EQ(mxIns(), (std::vector<int64_t>{1900, 2900, 3000}));
}

// No close comes between the two loads, so load itself has to reset what the last cue left behind:
// the scope, its copy in tNA, the marks and the change index.
TEST_F(EditCueSessionTest, LoadingAnotherCuePutsTheScopeAndMarksBack) {
    ASSERT_TRUE(s.load(1));
    commit(TcField::In, atfCl.backToSmpte(2010));
    s.chooseScope(cnfrm::RestOfQBtn);
    ASSERT_NE(s.view().marks, cnfrm::Indicators{});
    ASSERT_TRUE(s.load(2)); // the selection moved while the window stayed open
    EXPECT_EQ(s.view().scope, cnfrm::NoneBtn);
    EXPECT_EQ(tNA.tnCnfrmIdx, 0);
    EXPECT_EQ(s.view().marks, cnfrm::Indicators{});
    EXPECT_EQ(s.view().scopesEnabled, (cnfrm::EnabledScopes{true}));
    EXPECT_EQ(sOTO.tcChngesIdx, 0);
}

// The scope with following cues still works on such a cue: its own Mx In moves by 10, and the walk
// finds no cue of the same reel to carry along.
TEST_F(EditCueSessionTest, ACueIdWithoutSeparatorLoadsAndCommits) {
    sNA.spNtArray[1][cue::CueId] = "102"; // no "M": no reel, and nothing after it to read
    ASSERT_TRUE(s.load(1));
    EXPECT_EQ(edCl.qIdReel, "");
    commit(TcField::In, atfCl.backToSmpte(2010));
    s.chooseScope(cnfrm::RestOfQAndFollowingBtn);
    EXPECT_EQ(s.enter(), EnterResult::Committed);
    EXPECT_EQ(cueRowMxIn(sNA.spNtArray[1]), 2010);
    EXPECT_EQ(cueRowMxIn(sNA.spNtArray[2]), 3000); // 1M03 is of another reel
}

// The movie window's frame address, handed over for the field it names.
TEST_F(EditCueSessionTest, TheMovieAddressGoesToTheFieldItNames) {
    // The request number picks the field: 1 is Mx In, 2 the sync, 3 Mx Out, while 0 and 4 name
    // none. For those the member pointer is null and matches no field in the loop below, so all
    // three texts must keep their old value. A taken address moves the focus on to that timing's
    // description.
    struct Case {
        int which;
        bool taken;
        std::string EditCueView::*field;
        EditFocus focus;
    } cases[] = {{0, false, nullptr, EditFocus::InTc},
                 {1, true, &EditCueView::inTc, EditFocus::InDescription},
                 {2, true, &EditCueView::spTc, EditFocus::SpDescription},
                 {3, true, &EditCueView::outTc, EditFocus::OutDescription},
                 {4, false, nullptr, EditFocus::InTc}};
    sOTO.tempISOadrs = atfCl.backToSmpte(1100);
    for (const auto& c : cases) {
        ASSERT_TRUE(s.load(0));
        const EditCueView before = s.view();
        sOTO.whichOfISO = c.which;
        EXPECT_EQ(s.enterISOAdrs(), c.taken) << c.which;
        const EditCueView after = s.view();
        for (auto field : {&EditCueView::inTc, &EditCueView::spTc, &EditCueView::outTc})
            EXPECT_EQ(after.*field, field == c.field ? sOTO.tempISOadrs : before.*field) << c.which;
        EXPECT_EQ(after.focus, c.focus) << c.which;
    }
    ASSERT_TRUE(s.load(1)); // no sync point: its field takes nothing
    sOTO.whichOfISO = 2;
    EXPECT_FALSE(s.enterISOAdrs());
    s.beginCueId(); // the timings are locked while a cue ID is typed
    sOTO.whichOfISO = 1;
    EXPECT_FALSE(s.enterISOAdrs());
}

struct FakeEditWindow : EditCueStuff {
    int closes = 0, shows = 0;
    void closeEditCueWnd() override { ++closes; }
    void showSession() override { ++shows; }
};

// viewWillAppear posts closeExEditQ, and that notice must not come back as a close of the same
// window. The four notices posted later by others each lead to one close.
TEST_F(EditCueSessionTest, TheWindowClosesOnTheNoticesThatEndAnEdit) {
    auto& center = NotificationCenter::defaultCenter();
    std::map<std::string, int> posted;
    std::vector<ObserverToken> tokens;
    for (const char* name : {notification::closeExEditQ, notification::qInfOrEditOpnCls})
        tokens.push_back(center.addObserver(name, [&posted, name](const Notification&) { ++posted[name]; }));
    FakeEditWindow window;
    s.viewDidLoad(window);
    ASSERT_TRUE(s.load(0));
    s.viewWillAppear();
    EXPECT_EQ(posted[notification::closeExEditQ], 1);
    EXPECT_EQ(window.closes, 0) << "its own notice does not close it";
    s.viewDidAppear();
    EXPECT_TRUE(sOTO.editQVisible);
    EXPECT_EQ(posted[notification::qInfOrEditOpnCls], 1);

    for (const char* name : {notification::closeExQInfo, notification::closeCueEditors,
                             notification::closeExTn, notification::closingFile})
        center.post(name);
    EXPECT_EQ(window.closes, 4);

    sOTO.tempISOadrs = atfCl.backToSmpte(1010);
    sOTO.whichOfISO = 1;
    center.post(notification::doISOadrs);
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(s.view().inTc, sOTO.tempISOadrs);
    // Field number 0 names nothing, so no address is taken and the window is not shown a second
    // time.
    sOTO.whichOfISO = 0;
    center.post(notification::doISOadrs);
    EXPECT_EQ(window.shows, 1);

    s.setSpBox(false);
    // Closing the window ends the edit: visibility is announced a second time, the cue is unloaded
    // and spJustRemoved is cleared for the next one.
    s.viewDidDisappear();
    EXPECT_FALSE(sOTO.editQVisible);
    EXPECT_EQ(posted[notification::qInfOrEditOpnCls], 2);
    EXPECT_FALSE(s.loaded());
    EXPECT_FALSE(edCl.spJustRemoved);
}

// Reports row 1 as the cue on the event sheet, which makes the check undo the change instead of
// only reporting the beats.
struct SheetAt : BeatsPastMxOutSources {
    std::optional<int> eventSheetCue() const override { return 1; }
};

TEST_F(EditCueSessionTest, BeatsPastMxOutFromTheEventSheetUndoTheWholeChange) {
    // The check restores the rows and the notes from saved copies, so both have to be taken before
    // the change is made.
    sNA.preEditSpNtArray = sNA.spNtArray;
    tNA.saveTnSnapshot();
    const auto notes = tNA.tnSnapshot();
    const auto rows = sNA.spNtArray;
    tNA.mxOutFrm = 2600;
    tNA.qsEvntsArraysArray[1].push_back(event(2650, "M"));
    sNA.spNtArray[1][cue::Title] = "changed";
    SheetAt sheet;
    EXPECT_EQ(errCtch.chkBeatsAfterMxOut(tNA.qsEvntsArraysArray[1], sheet), BeatsPastMxOut::ChangeUndone);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].informativeText,
              "Delete them, or try entering a faster tempo, before continuing. The change has been undone.");
    EXPECT_EQ(tNA.tnSnapshot(), notes);
    EXPECT_EQ(sNA.spNtArray, rows);

    BeatsPastMxOutSources none;
    // An M event exactly on the Mx Out of 2600 already counts as past it, while one at 2599 does
    // not. The T event at 2700 is behind Mx Out as well but is not counted.
    EXPECT_EQ(errCtch.chkBeatsAfterMxOut({event(2600, "M")}, none), BeatsPastMxOut::Reported);
    EXPECT_EQ(errCtch.chkBeatsAfterMxOut({event(2700, "T"), event(2599, "M")}, none), BeatsPastMxOut::None);
}

} // namespace
} // namespace tavrine
