/*
 * Drives the cue-information form against a cue list that starts empty, and checks what reaches
 * the list, the undo stack, the alerts and the view. A test sets a form field and then calls its
 * check, cueIdEntry or tcEntry, as leaving the field would; enterBttnClicked then adds the cue or
 * refuses it. The controller works on state shared with the fixture, so a cue added through one
 * form is there for the next form in the same test.
 */
#include "spotting/QInfoViewController.h"

#include "spotting/QInfoFormDriver.h"
#include "spotting/SnFixture.h"
#include "state/NoteText.h"

using namespace tavrine;
using namespace tavrine::sntest;

namespace {

// Each pass through enter has its own form and controller, which are gone when it returns; what
// the view was told is kept in lastEnterEnabled and lastClosed.
class QInfoTest : public SNViewControllerTest {
protected:
    void SetUp() override {
        SNViewControllerTest::SetUp();
        storeBody({});
        vc.parseAllData();
    }
    // One pass through the form as the user fills it in, then Enter.
    bool enter(const std::string& id, const std::string& in, const std::string& out,
               const std::string& sp = "") {
        FakeQInfoView form;
        QInfoViewController q{form};
        q.viewDidLoad();
        q.viewWillAppear();
        q.form.cueId = id;
        // The result is not looked at here, nor are those of the timecode checks, so a refused
        // entry still goes on to Enter and the tests see what Enter does with it.
        q.cueIdEntry();
        q.form.inTc = in;
        q.tcEntry(1);
        // tcEntry takes 1 for Mx In, 2 for the sync point and 3 for Mx Out. Without a sync point
        // its check box and field are left alone.
        if (!sp.empty()) {
            q.spChkChng(true);
            q.form.spTc = sp;
            q.tcEntry(2);
        }
        q.form.outTc = out;
        q.tcEntry(3);
        q.form.title = "Title " + id;
        // Read before Enter is clicked, so it tells what the entries alone enabled.
        lastEnterEnabled = form.enterEnabled;
        const bool added = q.enterBttnClicked();
        lastClosed = form.closed;
        return added;
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& row : sNA.spNtArray)
            out.push_back(row[cue::CueId]);
        return out;
    }
    bool lastEnterEnabled = false;
    bool lastClosed = false;
};

TEST_F(QInfoTest, TheFirstCueNeedsAnId) {
    EXPECT_FALSE(enter("", "00:00:10:00", "00:00:20:00"));
    EXPECT_TRUE(sNA.spNtArray.empty());
    // Has to stop the test when no alert was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_EQ(alerts.shown().back().messageText,
              "Either there's no CueID for the first cue, or the Cue ID format is wrong.");
    EXPECT_FALSE(view.undo.canUndo()) << "a refused Enter leaves no undo step";
    EXPECT_FALSE(lastClosed);
}

TEST_F(QInfoTest, CuesAreAddedInMxInOrderWithProposedIdsAndOneUndoStepEach) {
    EXPECT_TRUE(enter("1M1", "00:00:10:00", "00:00:20:00"));
    EXPECT_TRUE(lastEnterEnabled);
    EXPECT_TRUE(lastClosed);
    EXPECT_TRUE(enter("", "00:01:00:00", "00:01:20:00"));
    EXPECT_TRUE(enter("", "00:00:30:00", "00:00:40:00")); // between: takes 2, the next moves up
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M2", "1M3"}));
    // The IDs are numbered in list order and would look right for either cue, so the timecode
    // shows which one is now second.
    EXPECT_EQ(sNA.spNtArray[1][cue::MxInTc], "00:00:30:00");
    EXPECT_EQ(view.undo.undoCount(), 3u);
    EXPECT_EQ(view.undo.undoActionName(), "Add Cue");
    view.undo.undo();
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M1", "1M2"})) << "the renumbering goes with the step";
    // The cue at one minute had become 1M3 and is 1M2 again, so a single undo removed the new cue
    // and restored the old number.
    EXPECT_EQ(sNA.spNtArray[1][cue::MxInTc], "00:01:00:00");
}

TEST_F(QInfoTest, OrderChecksStopEnterWithoutAnUndoStep) {
    ASSERT_TRUE(enter("1M1", "00:00:10:00", "00:00:20:00"));
    // The count after the first cue is the mark that the refused entries must not move.
    const size_t steps = view.undo.undoCount();
    // Equal times are refused, not just reversed ones: the sync point has to lie strictly between
    // Mx In and Mx Out.
    const struct {
        std::string in, out, sp;
        const char* what;
    } cases[] = {
        {"00:01:00:00", "00:01:00:00", "", "Mx In equal to Mx Out"},
        {"00:01:00:00", "00:02:00:00", "00:01:00:00", "sync point on Mx In"},
        {"00:01:00:00", "00:02:00:00", "00:02:00:00", "sync point on Mx Out"},
    };
    for (const auto& c : cases) {
        // Without this, an alert left from the case before could satisfy the checks below.
        alerts.clear();
        EXPECT_FALSE(enter("", c.in, c.out, c.sp)) << c.what;
        ASSERT_FALSE(alerts.shown().empty()) << c.what;
        EXPECT_EQ(alerts.shown().back().messageText, "Your timing doesn't work.") << c.what;
        EXPECT_EQ(view.undo.undoCount(), steps) << c.what;
    }
    EXPECT_EQ(sNA.spNtArray.size(), 1u);
}

TEST_F(QInfoTest, AnIdThatMayNotMakeSenseIsAskedAboutBeforeAnythingChanges) {
    ASSERT_TRUE(enter("1M1", "00:00:10:00", "00:00:20:00"));
    ASSERT_TRUE(enter("1M2", "00:01:00:00", "00:01:20:00"));
    // The answer is set up beforehand, since the question comes up inside enter and has to be
    // answered there.
    alerts.answer(1); // "Try Different ID"
    // At 30 seconds the cue would stand between 1M1 and 1M2, where the number 9 does not fit the
    // order.
    EXPECT_FALSE(enter("1M9", "00:00:30:00", "00:00:40:00"));
    // The two steps are those of the cues entered above.
    EXPECT_EQ(view.undo.undoCount(), 2u) << "no phantom step";
    EXPECT_EQ(sNA.spNtArray.size(), 2u);
}

// A refused ID is emptied and holds Enter back, whatever an earlier entry enabled: the Return or click
// that left the field ends there. Left again, the emptied field counts as any empty one: the first cue
// still needs an ID; with cues listed, Enter comes on and the cue takes a proposed ID. The check never
// moves the keyboard.
TEST_F(QInfoTest, ARefusedIdHoldsEnterBackUntilTheFieldIsLeftAgain) {
    // The cases share one cue list and depend on their order. The first runs with no cue; the
    // second enters 1M01, which is still listed in the third, so there the emptied field is
    // accepted although that case enters no cue of its own.
    const struct {
        const char* listed; // the cue entered first, if any
        const char* refused;
        bool acceptedWhenLeftAgain;
        const char* what;
    } cases[] = {
        {nullptr, "Opening", false, "the first cue still needs an ID"},
        {"1M01", "101M2", true, "a reel that is not the first cue's"},
        {nullptr, "1M", true, "no cue number"},
    };
    for (const auto& c : cases) {
        if (c.listed)
            ASSERT_TRUE(enter(c.listed, "00:00:10:00", "00:00:20:00")) << c.what;
        alerts.clear();
        FakeQInfoView form;
        QInfoViewController q{form};
        q.viewDidLoad();
        q.viewWillAppear();
        // Valid timecodes go in first, so that the ID is the one thing left that can hold Enter
        // back.
        q.form.inTc = "00:01:00:00";
        q.tcEntry(1);
        q.form.outTc = "00:01:20:00";
        q.tcEntry(3);
        q.form.cueId = c.refused;
        EXPECT_FALSE(q.cueIdEntry()) << c.what;
        EXPECT_FALSE(alerts.shown().empty()) << c.what;
        EXPECT_TRUE(q.form.cueId.empty()) << c.what;
        EXPECT_FALSE(q.qIdOk) << c.what;
        EXPECT_FALSE(form.enterEnabled) << c.what << ": the refusal holds Enter back";
        // The form is new and its focus starts as None, so this shows that the refusal asked for
        // no other field.
        EXPECT_EQ(form.focus, QInfoField::None) << c.what;
        // The same call now finds the field that the refusal emptied, with nothing typed in
        // between.
        EXPECT_EQ(q.cueIdEntry(), c.acceptedWhenLeftAgain) << c.what;
        EXPECT_EQ(form.enterEnabled, c.acceptedWhenLeftAgain) << c.what;
    }
    // None of the forms in the loop had Enter clicked, so the list holds just 1M01.
    ASSERT_EQ(sNA.spNtArray.size(), 1u);
    FakeQInfoView form;
    QInfoViewController q{form};
    q.viewDidLoad();
    q.viewWillAppear();
    // Now the other way round: the ID is refused first, and the valid timecodes that follow must
    // not turn Enter on.
    q.form.cueId = "101M2";
    EXPECT_FALSE(q.cueIdEntry());
    q.form.inTc = "00:01:00:00";
    q.tcEntry(1);
    q.form.outTc = "00:01:20:00";
    q.tcEntry(3);
    EXPECT_FALSE(form.enterEnabled);
    EXPECT_TRUE(q.cueIdEntry()) << "the emptied field, left again";
    ASSERT_TRUE(form.enterEnabled);
    EXPECT_TRUE(q.enterBttnClicked());
    // The proposed ID keeps the two-digit form of the cue before it: 1M01 is followed by 1M02, not
    // 1M2.
    EXPECT_EQ(ids(), (std::vector<std::string>{"1M01", "1M02"})) << "the proposed ID";
}

TEST_F(QInfoTest, InvalidTimecodesAreRefusedInTheField) {
    FakeQInfoView form;
    QInfoViewController q{form};
    q.viewDidLoad();
    q.form.inTc = "00:00:10:24"; // 24 fps has frames 0-23
    EXPECT_FALSE(q.tcEntry(1));
    EXPECT_TRUE(q.form.inTc.empty());
    EXPECT_FALSE(q.inTcOk);
    // The refusal is also noted in the shared state, not just in this controller.
    EXPECT_TRUE(sOTO.inProb);
    EXPECT_EQ(form.focus, QInfoField::None) << "the check refuses; the keyboard stays where the user put it";
    EXPECT_EQ(alerts.shown().back().messageText, "Invalid Timecode Address");
}

TEST_F(QInfoTest, DefaultTimingNotesOfANewCue) {
    // With timing notes on, a new cue also gets a list of events in tNA, which has to stay in step
    // with its row in sNA.
    sOTO.hasTimingNotes = true;
    ASSERT_TRUE(enter("1M1", "00:01:00:00", "00:01:10:00"));
    ASSERT_TRUE(enter("", "00:00:10:00", "00:00:20:00", "00:00:15:00"));
    ASSERT_EQ(tNA.qsEvntsArraysArray.size(), 2u);
    // Mx In, the sync point and Mx Out make three events; the cue without a sync point has two.
    EXPECT_EQ(sNA.spNtArray[0][cue::EventCount], "3");
    EXPECT_EQ(sNA.spNtArray[1][cue::EventCount], "2");
    const auto& first = tNA.qsEvntsArraysArray[0]; // the cue entered second, now first in the list
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0][tn::Type], "M");
    EXPECT_EQ(first[0][tn::Beat], "1");
    EXPECT_EQ(first[0][tn::Meter], "4/4");
    EXPECT_EQ(first[0][tn::Tempo], "120");
    // Frames are counted from zero time and padded to seven digits: 10 s at 24 frames a second is
    // 240.
    EXPECT_EQ(first[0][tn::Frames], "0000240");
    // At 120 beats a minute, 5 s after Mx In is beat 11 and 10 s after is beat 21.
    EXPECT_EQ(first[1][tn::Type], "T");
    EXPECT_EQ(first[1][tn::Beat], "11.00");
    EXPECT_EQ(first[2][tn::Beat], "21.00");
    const auto& second = tNA.qsEvntsArraysArray[1];
    ASSERT_EQ(second.size(), 2u);
    // This cue starts at one minute, 60 times 24 frames. It was entered first and moved to second
    // place, so its events had to move with its row.
    EXPECT_EQ(second[0][tn::Frames], "0001440") << "each cue keeps its own events after the sort";
}

TEST_F(QInfoTest, TheNoteTemplateHoldsTheDocumentsNoteItems) {
    sOTO.hasNoteItems = true; // a document whose notes carry items says so
    // The cue is put into the list directly rather than through the form, so that its note can
    // hold items with values.
    sNA.buildCueArray(100, 500, "1M1", "T", "", "", "TN Version\u2192 \rMood\u2192 dark\r***\rfree", "BI", 0,
                      "", false, "cU", 2);
    sNA.sortSpNtArray({sNA.cueArray});
    FakeQInfoView form;
    QInfoViewController q{form};
    q.viewDidLoad();
    q.viewWillAppear();
    // The labels and the divider are taken over, but the value "dark" and the free text are left
    // out.
    EXPECT_EQ(NoteItemTextFormatter::attrStrToNote(q.form.note), "TN Version\u2192 \rMood\u2192 \r***\r");
    // The labels are at 0 and 2 with their line ends at 1 and 3, so 1 and 3 are the places where
    // the two empty values would be typed.
    EXPECT_FALSE(q.shldChngNote(1, 0, u"x")) << "the TN Version value is locked";
    EXPECT_TRUE(q.shldChngNote(3, 0, u"x")) << "Mood's value is not";
}

} // namespace
