// The Edit Cue window: opened only for exactly one selected cue, following the selection, and its
// controls driving the editing session (alerts answered by script).

#include "app/ui/ShellFixture.h"

#include "cueeditor/ui/EditCueWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/LeaveField.h"
#include "state/AtfCalcs.h"
#include "state/NotificationNames.h"
#include "state/RelTimeCalcs.h"
#include "timingnotes/TimingNotesArrays.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Gives the tests a document that went through a real save and open, and the mouse and keyboard
// steps for working on it. The usual order is openThreeCues(), openEditor(), one of the typing
// helpers, then a click on Enter.
class EditCueWindowTest : public ShellTest {
protected:
    // Three cues of reel 1 without sync points; with timing notes, the second cue has two versions.
    Document* openThreeCues(bool withTimingNotes = false) {
        resetProgramWide();
        // The rate has to stand before the cues are built, because their timecodes are derived
        // from frame numbers at the current rate.
        sOTO.tcType = rate::Fps24;
        rtCl.setFrPsec();
        std::vector<CueRow> rows;
        for (int i = 0; i < 3; ++i) {
            // Gives 1000 to 1500, 2000 to 2500 and 3000 to 3500 with the IDs 1M01, 1M02 and 1M03;
            // the tests choose their timecodes around these numbers.
            sNA.buildCueArray(1000 + 1000 * i, 1500 + 1000 * i, "1M0" + std::to_string(i + 1),
                              "Cue " + std::to_string(i + 1), "in", "out", "", "BI", 0, "", false, "cU", 0);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        if (withTimingNotes) {
            sOTO.hasTimingNotes = true;
            tNA.makeAllDefaultTn();
            // The index counts from zero, so 1 is the second cue; its default timing notes must
            // exist before a version is added.
            tNA.addTnVersion(1);
        }
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("three.tavrine"), *aTSL.encode().bytes);
        // Empties the global stores that were filled for writing, so that what a test finds
        // afterwards was read back from the file.
        resetProgramWide();
        return open(path("three.tavrine"));
    }

    // The Edit Cue window on cue `cue` of the open document's spotting notes.
    EditCueWindow* openEditor(Document* document, int cue) {
        SnWindow* window = document->snViewCntrlrDoc();
        window->show();
        // The click makes the one-cue selection that showEditView() needs; without it the result
        // is null.
        clickCue(window, cue);
        return window->showEditView();
    }

    // Turns frames into text at the document's rate and then leaves the field, since an entry is
    // checked on leaving and not while it is typed.
    static void typeTimecode(EditCueWindow* editor, TcField field, int64_t frames) {
        typeAndLeave(editor->timecodeField(field), QString::fromStdString(atfCl.backToSmpte(frames)));
    }

    // The ID field is reached through its button, so the click has to come before the typing.
    static void typeCueId(EditCueWindow* editor, const QString& id) {
        QTest::mouseClick(editor->cueIdButton(), Qt::LeftButton);
        typeAndLeave(editor->cueIdField(), id);
    }

    // The cue IDs in list order, for comparing the whole list before and after Enter.
    static std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const auto& row : sNA.spNtArray)
            out.push_back(row[cue::CueId]);
        return out;
    }

    // A click on the first display line of cue `cue`.
    static void clickCue(SnWindow* window, int cue) {
        QTableView* table = window->table();
        // A cue takes up LinesPerCue table rows, so cue 2 begins at row 2 * LinesPerCue. The two
        // extra pixels put the click inside the row instead of on its edge.
        const int y = table->rowViewportPosition(cue * static_cast<int>(snGrid::LinesPerCue)) + 2;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(10, y));
    }
};

TEST_F(EditCueWindowTest, OpensOnlyForExactlyOneSelectedCueAndFollowsTheSelection) {
    Document* document = openThreeCues();
    SnWindow* window = document->snViewCntrlrDoc();
    window->show();
    QTest::qWait(20);
    EXPECT_EQ(window->showEditView(), nullptr); // nothing selected
    clickCue(window, 1);
    EditCueWindow* editor = window->showEditView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->row(), 1);
    EXPECT_EQ(editor->cueIdField()->text(), "1M02");
    EXPECT_FALSE(sOTO.slctnExsts); // opening clears the list's selection
    // The editor is still open here: a click in the list moves the same window to another cue, so
    // the pointer stays valid.
    clickCue(window, 2);
    EXPECT_EQ(editor->row(), 2);
    EXPECT_EQ(editor->cueIdField()->text(), "1M03");
    EXPECT_EQ(editor->scopeButtons()->checkedId(), 0);
    editor->close();
}

TEST_F(EditCueWindowTest, AnInvalidEntryAndABadTimingDriveTheirOutcomes) {
    Document* document = openThreeCues();
    SnWindow* window = document->snViewCntrlrDoc();
    window->show();
    clickCue(window, 0);
    EditCueWindow* editor = window->showEditView();
    ASSERT_NE(editor, nullptr);
    QLineEdit* out = editor->timecodeField(TcField::Out);
    // The text that each refused entry has to bring back.
    const QString stored = out->text();

    // Set before the typing, because leaving the field raises the alert inside typeAndLeave().
    alerts.answer(0);
    // At 24 fps the frames end at 23, so 99 is refused by the field itself, long before Enter.
    typeAndLeave(out, "00:00:00:99");
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "Invalid Timecode Address");
    EXPECT_EQ(out->text(), stored);
    EXPECT_FALSE(editor->enterButton()->isEnabled());

    // 900 frames are 00:00:37:12, a valid timecode, so the field accepts it and Enter is enabled.
    // That it lies before the Mx In at 1000 is found only when Enter compares the timings.
    typeAndLeave(out, QString::fromStdString(atfCl.backToSmpte(900))); // before Mx In
    EXPECT_TRUE(editor->enterButton()->isEnabled());
    alerts.answer(0);
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].messageText, "Your timing doesn't work.");
    EXPECT_EQ(out->text(), stored);
    EXPECT_TRUE(editor->isVisible());
    // A refused Enter must leave no undo step behind, or Undo would offer to take back a change
    // that never happened.
    EXPECT_FALSE(document->undoManager().canUndo());

    // 1600 lies after the Mx In, so this Enter goes through and must change the out time alone.
    typeAndLeave(out, QString::fromStdString(atfCl.backToSmpte(1600)));
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    EXPECT_EQ(cueRowMxIn(sNA.spNtArray[0]), 1000);
    EXPECT_EQ(*text::parseInt(sNA.spNtArray[0][cue::MxOutFrames]), 1600);
    EXPECT_TRUE(document->undoManager().canUndo());
}

// The timecode fields take what the cue info window takes: digits alone or grouped in pairs, typed
// from the keyboard, become the timecode they spell; anything else is refused with the message.
TEST_F(EditCueWindowTest, TimecodesTypedAsDigitsAreTakenAsTheCueInfoWindowTakesThem) {
    struct Typed {
        // Digits are paired from the right: 10700 reads as 1, 07, 00 and is filled up to
        // 00:01:07:00. A single digit may lead, but "1:6:00" has one in an inner group, and nine
        // digits are more than four pairs hold.
        const char* keys;
        const char* shown; // nullptr: refused, the stored timecode comes back
    };
    const Typed cases[] = {{"00010600", "00:01:06:00"}, {"10700", "00:01:07:00"},
                           {"1:08:00", "00:01:08:00"},  {"00:01:09:00", "00:01:09:00"},
                           {"1:6:00", nullptr},         {"123456789", nullptr}};
    Document* document = openThreeCues();
    EditCueWindow* editor = openEditor(document, 0);
    ASSERT_NE(editor, nullptr);
    // Focus moves only within an active window, and losing the focus is what makes the field check
    // its text.
    QApplication::setActiveWindow(editor);
    QApplication::processEvents();
    QLineEdit* out = editor->timecodeField(TcField::Out);
    const QString stored = out->text();
    for (const Typed& k : cases) {
        // Cleared in each round, so that the count below concerns this entry alone.
        alerts.clear();
        alerts.answer(0);
        out->setFocus();
        // Selecting the old text makes the first key replace it; otherwise the digits would be
        // added to the stored timecode.
        out->selectAll();
        QTest::keyClicks(out, k.keys);
        EXPECT_EQ(out->text(), k.keys) << "every key reaches the field";
        QTest::keyClick(out, Qt::Key_Tab);
        EXPECT_EQ(out->text(), k.shown ? QString(k.shown) : stored) << k.keys;
        EXPECT_EQ(alerts.shown().size(), k.shown ? 0u : 1u) << k.keys;
        if (!k.shown)
            EXPECT_EQ(alerts.shown()[0].messageText, "Invalid Timecode Address");
    }
    // The loop ends on a refused entry, so a valid one is typed again before Enter is pressed.
    // 00:01:06:00 is 66 seconds, 66 * 24 = 1584 frames.
    out->setFocus();
    out->selectAll();
    QTest::keyClicks(out, "00010600");
    QTest::keyClick(out, Qt::Key_Tab);
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    EXPECT_EQ(*text::parseInt(sNA.spNtArray[0][cue::MxOutFrames]), 66 * 24);
}

// Return in a one-line field presses the enabled Enter, as in a dialog: the field's own check runs
// first, so a timecode typed and confirmed with Return is the one entered.
TEST_F(EditCueWindowTest, ReturnInAOneLineFieldPressesTheEnabledEnter) {
    const struct {
        const char* outKeys;
        // Two ways to confirm: with the timecode still being edited, or from another field after
        // Tab has already had it checked.
        bool returnInTitle; // else in the Mx Out field itself
        const char* title;
        int outFrames;
    } cases[] = {{"00010600", false, "Cue 1", 66 * 24}, {"00010700", true, "Renamed", 67 * 24}};
    Document* document = openThreeCues();
    // Both rounds edit the same cue of the same document, so the second starts from what the first
    // one stored.
    for (const auto& c : cases) {
        EditCueWindow* editor = openEditor(document, 0);
        ASSERT_NE(editor, nullptr) << c.outKeys;
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        QLineEdit* out = editor->timecodeField(TcField::Out);
        out->setFocus();
        out->selectAll();
        QTest::keyClicks(out, c.outKeys);
        QLineEdit* last = out;
        if (c.returnInTitle) {
            QTest::keyClick(out, Qt::Key_Tab);
            last = editor->findChild<QLineEdit*>("titleFld");
            ASSERT_NE(last, nullptr);
            last->setFocus();
            last->selectAll();
            QTest::keyClicks(last, c.title);
        }
        // When the first case gets here, the Mx Out field has not been left yet, so Return itself
        // has to bring about the check before Enter reads the value.
        QTest::keyClick(last, Qt::Key_Return);
        EXPECT_FALSE(editor->isVisible()) << c.outKeys << ": Enter closes the editor";
        EXPECT_EQ(*text::parseInt(sNA.spNtArray[0][cue::MxOutFrames]), c.outFrames) << c.outKeys;
        EXPECT_EQ(sNA.spNtArray[0][cue::Title], c.title) << c.outKeys;
        // Removes the closed editor before the next round opens one on the same cue.
        flushDeletes();
    }
}

TEST_F(EditCueWindowTest, NothingOpensForTwoCuesOrAnEmptyList) {
    Document* document = openThreeCues();
    SnWindow* window = document->snViewCntrlrDoc();
    window->show();
    clickCue(window, 0);
    // The selection is a list of table rows and not of cues, and a click selects all lines of a
    // cue. Adding LinesPerCue consecutive rows after the last one therefore takes in exactly the
    // next cue.
    auto& selected = window->controller().tblIndxSet;
    for (size_t k = 0; k < snGrid::LinesPerCue; ++k) // the next cue's lines as well: two cues
        selected.push_back(selected.back() + 1);
    EXPECT_EQ(window->showEditView(), nullptr);
    // The refusal also drops the selection, just as a successful opening does.
    EXPECT_FALSE(sOTO.slctnExsts);
    EXPECT_FALSE(sOTO.editQVisible);

    Document* empty = controller().openUntitledDocument();
    ASSERT_NE(empty, nullptr);
    SnWindow* emptyWindow = empty->snViewCntrlrDoc();
    emptyWindow->show();
    // An empty list has no cue under the click, so nothing is selected and the editor stays
    // closed.
    clickCue(emptyWindow, 0);
    EXPECT_EQ(emptyWindow->showEditView(), nullptr);
    EXPECT_FALSE(sOTO.editQVisible);
}

TEST_F(EditCueWindowTest, AddingAnAnchorAsksAboutTheOtherVersions) {
    Document* document = openThreeCues(/*withTimingNotes=*/true);
    ASSERT_EQ(tNA.tnVersionNumbers(1).size(), 2u);
    EditCueWindow* editor = openEditor(document, 1);
    ASSERT_NE(editor, nullptr);
    editor->syncBox()->click();
    ASSERT_TRUE(editor->syncBox()->isChecked());
    EXPECT_FALSE(editor->enterButton()->isEnabled()); // a sync timecode is still to come
    // Inside the second cue, which runs from 2000 to 2500, so the timing itself raises no
    // objection and the question about versions is the only alert.
    typeTimecode(editor, TcField::Sp, 2200);
    ASSERT_TRUE(editor->enterButton()->isEnabled());

    const auto rows = sNA.spNtArray;
    alerts.answer(1); // "Cancel"
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText,
              "Adding an anchor removes this cue's other Timing Notes versions.");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Remove Other Versions", "Cancel"}));
    EXPECT_EQ(sNA.spNtArray, rows);
    EXPECT_FALSE(document->undoManager().canUndo());
    // Cancel keeps the editor and its entries, which is why Enter can be pressed again below
    // without retyping the sync timecode.
    EXPECT_TRUE(editor->isVisible());

    // A QPointer turns null when its object is destroyed, so the end of the window can be checked
    // without touching a dangling pointer.
    QPointer<EditCueWindow> open(editor);
    alerts.answer(0); // "Remove Other Versions"
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    EXPECT_EQ(sNA.spNtArray[1][cue::HasSp], "yesSp");
    EXPECT_EQ(*text::parseInt(sNA.spNtArray[1][cue::SpFrames]), 2200);
    // Accepts an empty list as well as a single entry; what counts is that no second version is
    // left.
    EXPECT_LE(tNA.tnVersionNumbers(1).size(), 1u);
    EXPECT_TRUE(document->undoManager().canUndo());
    // The closed window is deleted later and not at once, so pending deletions have to run before
    // the pointer is checked.
    flushDeletes();
    EXPECT_TRUE(open.isNull());
}

// Every cue-ID question of Enter, answered through the window.
struct UiIdCase {
    const char* name;
    int cue;
    const char* typed;
    // Index of the button to press, counted in the order of `buttons`.
    int answer;
    std::vector<std::string> buttons; // of the question asked
    std::vector<std::string> ids;     // afterwards; empty: Enter stopped with nothing changed
};

// EditCueWindowTest supplies the document and the helpers, WithParamInterface only the parameter.
class EditCueWindowIds : public EditCueWindowTest, public ::testing::WithParamInterface<UiIdCase> {};

TEST_P(EditCueWindowIds, TheAnswerDecidesTheIds) {
    const auto& c = GetParam();
    Document* document = openThreeCues();
    EditCueWindow* editor = openEditor(document, c.cue);
    ASSERT_NE(editor, nullptr);
    QPointer<EditCueWindow> open(editor);
    typeCueId(editor, c.typed);
    // Typing an ID raises no question yet; the question comes with Enter, so the button must be
    // enabled at this point.
    ASSERT_TRUE(editor->enterButton()->isEnabled());
    const auto before = ids();
    alerts.answer(c.answer);
    QTest::mouseClick(editor->enterButton(), Qt::LeftButton);
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].buttons, c.buttons);
    if (c.ids.empty()) { // "Try Different ID"
        EXPECT_EQ(ids(), before);
        EXPECT_FALSE(document->undoManager().canUndo());
        ASSERT_FALSE(open.isNull());
        EXPECT_TRUE(editor->cueIdField()->isEnabled());
        // The refused ID is gone and the stored one is back, with the field still open for another
        // try. Enter stays disabled until something is changed again.
        EXPECT_EQ(editor->cueIdField()->text(), QString::fromStdString(before[c.cue]));
        EXPECT_FALSE(editor->enterButton()->isEnabled());
        return;
    }
    EXPECT_EQ(ids(), c.ids);
    EXPECT_TRUE(document->undoManager().canUndo());
    flushDeletes();
    EXPECT_TRUE(open.isNull());
}

// Asked when 1M09 is typed between 1M01 and 1M03. These lists stand above kUiIds because its
// initialiser copies them, and objects in one file are initialised in the order of their
// definition.
const std::vector<std::string> kSenseButtons{"Enter Anyway", "Try Different ID"};
// Asked when the typed ID equals the next cue's: 1M03 over 1M02. "Adjust" moves the follower on to
// 1M04.
const std::vector<std::string> kStayAdjust{"Stay", "Adjust"};
// Asked when the typed ID starts another reel: after 2M01, "New Cue IDs" turns the following 1M03
// into 2M02.
const std::vector<std::string> kNewReel{"Stay", "New Cue IDs"};
// Asked when the typed ID leaves a number unused: 1M01A in place of 1M02. "Subtract 1" closes the
// gap by turning 1M03 into 1M02, while "Cancel" still enters the typed ID and only leaves the cues
// after it alone.
const std::vector<std::string> kGap{"Stay", "Subtract 1", "Cancel"};

// clang-format off
const UiIdCase kUiIds[] = {
    {"TryDifferentId",   1, "1M09",  1, kSenseButtons, {}},
    {"EnterAnyway",      1, "1M09",  0, kSenseButtons, {"1M01", "1M09", "1M03"}},
    {"DuplicateStays",   1, "1M03",  0, kStayAdjust,   {"1M01", "1M03", "1M03"}},
    {"DuplicateAdjusts", 1, "1M03",  1, kStayAdjust,   {"1M01", "1M03", "1M04"}},
    {"NewReelStays",     1, "2M01",  0, kNewReel,      {"1M01", "2M01", "1M03"}},
    {"NewReelRenumbers", 1, "2M01",  1, kNewReel,      {"1M01", "2M01", "2M02"}},
    {"GapStays",         1, "1M01A", 0, kGap,          {"1M01", "1M01A", "1M03"}},
    {"GapSubtracts",     1, "1M01A", 1, kGap,          {"1M01", "1M01A", "1M02"}},
    {"GapCancelIsStay",  1, "1M01A", 2, kGap,          {"1M01", "1M01A", "1M03"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Questions, EditCueWindowIds, ::testing::ValuesIn(kUiIds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditCueWindowTest, ClosesOnTheNoticesThatEndAnEditAndTakesTheMoviesAddress) {
    Document* document = openThreeCues();
    for (const char* name :
         {notification::closeExQInfo, notification::closeCueEditors, notification::closeExTn}) {
        SCOPED_TRACE(name);
        // Opened afresh in each round, because the notice of the round before has closed the
        // editor.
        QPointer<EditCueWindow> editor(openEditor(document, 0));
        ASSERT_FALSE(editor.isNull());
        EXPECT_TRUE(sOTO.editQVisible);
        NotificationCenter::defaultCenter().post(name);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(sOTO.editQVisible);
        flushDeletes();
        EXPECT_TRUE(editor.isNull());
    }

    EditCueWindow* editor = openEditor(document, 2);
    ASSERT_NE(editor, nullptr);
    // The notice carries only its name, so the address and the number of the target field must be
    // in sOTO before it is posted. With whichOfISO at 1 the address goes to the In field.
    sOTO.tempISOadrs = atfCl.backToSmpte(3020);
    sOTO.whichOfISO = 1;
    NotificationCenter::defaultCenter().post(notification::doISOadrs);
    EXPECT_EQ(editor->timecodeField(TcField::In)->text(), QString::fromStdString(sOTO.tempISOadrs));
    EXPECT_TRUE(editor->enterButton()->isEnabled());

    QPointer<EditCueWindow> open(editor);
    document->close(); // "closingFile"
    flushDeletes();
    // Closing the document may destroy the editor or merely hide it; either will do, as long as
    // editQVisible is lowered too.
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_FALSE(sOTO.editQVisible);
}

} // namespace
