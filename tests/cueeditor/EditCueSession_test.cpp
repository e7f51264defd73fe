#include <gtest/gtest.h>

#include "cueeditor/EditCalcs.h"
#include "cueeditor/EditCueSession.h"
#include "cueeditor/ErrorCatching.h"
#include "platform/AlertPresenter.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "spotting/SNViewController.h"
#include "state/NotificationNames.h"
#include "state/TcFormatting.h"
#include "timingnotes/TnTestCues.h"

namespace tavrine {
namespace {

using namespace tntest;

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
        AlertPresenter::setCurrent(&alerts);
        MainQueue::setMain(&queue);
        setCues({{1000, 1480, 1200, "1M01"}, {2000, 2600, {}, "1M02"}, {3000, 3500, {}, "1M03"}});
        for (auto& row : sNA.spNtArray)
            if (row[cue::HasSp] == "yesSp")
                row[cue::SpTc] = atfCl.backToSmpte(*text::parseInt(row[cue::SpFrames]));
        sOTO.hasTimingNotes = true;
        sOTO.fileArray = sOTO.buildFileArray(sNA.spNtArray);
        sOTO.firstSaveHappened = true;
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
    SNViewController vc{view};
    ObserverToken observer;
    int updates = 0;
    std::vector<std::pair<std::string, int>> handOffs;
    EditCueSession s;
};

TEST_F(EditCueSessionTest, RestOfCueAndFollowingShiftsTheReelAndOneUndoRestoresEveryStore) {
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
}

TEST_F(EditCueSessionTest, AnEditCrossingTheNextCueIsRefusedAndLeavesNoStep) {
    ASSERT_TRUE(s.load(0));
    commit(TcField::In, atfCl.backToSmpte(2100));
    commit(TcField::Out, atfCl.backToSmpte(2200));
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

TEST_F(EditCueSessionTest, OrderIsCheckedForEveryScopeAfterTheNewTimingsAreWorkedOut) {
    ASSERT_TRUE(s.load(0));
    commit(TcField::Sp, atfCl.backToSmpte(900)); // before Mx In; the rest of the cue follows the sync
    ASSERT_TRUE(s.view().scopesEnabled[cnfrm::RestOfQBtn]);
    s.chooseScope(cnfrm::RestOfQBtn);
    EXPECT_EQ(s.enter(), EnterResult::BadTiming);
    EXPECT_FALSE(view.undo.canUndo());
    EXPECT_FALSE(s.view().enterEnabled); // the sync field went back and waits for a new entry
}

TEST_F(EditCueSessionTest, OneRuleEnablesEnterAndRestoringResetsTheSyncBox) {
    ASSERT_TRUE(s.load(1));
    EXPECT_TRUE(s.view().enterEnabled);
    s.beginTcEditing(TcField::In);
    s.setText(TcField::In, "");
    s.commitTc(TcField::In);
    EXPECT_FALSE(s.view().enterEnabled);
    s.setSpBox(true);
    s.setSpBox(false); // clearing the box used to enable Enter over an empty Mx In
    EXPECT_FALSE(s.view().enterEnabled);
    EXPECT_EQ(s.enter(), EnterResult::Refused);

    s.setSpBox(true);
    EXPECT_TRUE(edCl.spJustCreated);
    s.beginCueId(); // puts the stored timings back, the box with them
    EXPECT_FALSE(s.view().spBox);
    EXPECT_FALSE(edCl.spJustCreated);
    EXPECT_FALSE(s.view().enterEnabled);
    EXPECT_EQ(s.view().focus, EditFocus::CueId);
}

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

TEST_F(EditCueSessionTest, CueIdEntriesAgainstTheFirstCuesForm) {
    struct Case {
        const char* id;
        bool accepted;
    } cases[] = {{"1M04", true}, {"M08", false},  {"123M08", false}, {"1m08", false}, {"1M12345678", false},
                 {"1M8A", true}, {"1M08A", true}, {"", false},       {"108", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(s.load(2));
        s.beginCueId();
        alerts.clear();
        EXPECT_EQ(s.commitCueId(c.id), c.accepted) << c.id;
        EXPECT_EQ(s.view().cueId, c.accepted ? std::string(c.id) : "1M03") << c.id;
        EXPECT_EQ(s.view().cueIdEnabled, !c.accepted) << c.id;
        EXPECT_EQ(alerts.shown().size(), c.accepted ? 0u : 1u) << c.id;
    }
}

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

struct SheetAt : BeatsPastMxOutSources {
    std::optional<int> eventSheetCue() const override { return 1; }
};

TEST_F(EditCueSessionTest, BeatsPastMxOutFromTheEventSheetUndoTheWholeChange) {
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
    EXPECT_EQ(errCtch.chkBeatsAfterMxOut({event(2600, "M")}, none), BeatsPastMxOut::Reported);
    EXPECT_EQ(errCtch.chkBeatsAfterMxOut({event(2700, "T"), event(2599, "M")}, none), BeatsPastMxOut::None);
}

} // namespace
} // namespace tavrine
