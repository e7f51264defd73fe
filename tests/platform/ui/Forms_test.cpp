// Every form with a default button takes the keyboard one way: one table of forms, the keys and clicks
// a user makes in them, and what follows: where the keyboard is, whether the default button is on, what
// the document holds, how many alerts were shown, and whether anything moved under the pointer.

#include "app/ui/ShellFixture.h"

#include "cueeditor/ui/EditCueWindow.h"
#include "exports/CsvArray.h"
#include "instrumentation/InstrumentationArrays.h"
#include "instrumentation/ui/InstSheetDialog.h"
#include "platform/ui/QtAlertPresenter.h"
#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfSheetDialogs.h"
#include "spotting/ui/AddNoteItemSheet.h"
#include "spotting/ui/QInfoWindow.h"
#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// A value picks both the form that open() brings up and the summary its model function gives.
// CueEditor and CueEditorTimes open the same window on the same document and differ in what is
// read back, so a case can choose the summary that shows the effect it is about.
enum class Form {
    CueInfo,         // a document with cue 1M1 (00:00:41:16 to 00:01:02:12 at 24 fps)
    CueInfoFirstCue, // a document with no cue yet
    CueEditor,       // cue 1M1 of two: title "Cue 1", In description "in", Mx In 00:00:41:16
    CueEditorTimes,  // the same, told by cue 1M1's Mx In and Mx Out
    EventSheet,      // adding an event to cue 1M01, which holds three events
    EventSheetBeats, // the same, told by the beats and meters of its M events
    EventSheetEdit,  // editing the M event at beat 9 (3/4, back to 4/4 one bar later) of cue 1M01
    NoteItems,
    // This value and the ones after it have no label of their own in open() and reach openDialog
    // through its default branch. A value added to the enum without a label goes the same way, and
    // if openDialog does not test for it either, it opens the instrument sheet with the players
    // summary.
    Member,
    Task,
    Instrument,
    InstrumentPlayers, // the same, told by each instrument's name and players
};

// One action of the user. Apart from Click and ClickDefault, a step names no target: it goes to
// whatever has the keyboard when it runs, so its effect depends on where the steps before it left
// the focus.
struct Step {
    // Letter: Alt with the default button's underlined letter, pressed where the keyboard is.
    enum Kind { Click, SelectAll, Keys, Tab, Backtab, Return, Space, ClickDefault, Letter } kind;
    const char* arg = ""; // Click: the control's name; Keys: the text typed where the keyboard is
};
// The two steps with an argument get helpers, so that a case reads as a list of actions. The
// pointer is kept and the text is not copied, which suits the string literals the table passes.
Step click(const char* name) {
    return {Step::Click, name};
}
Step keys(const char* text) {
    return {Step::Keys, text};
}
// A click on a text field puts the cursor after its text, so typing would append. With this step
// between them the typed text replaces the old: tc1 holding 00:00:41:16 is clicked, selected whole
// and then typed over with 00004200.
const Step kSelectAll{Step::SelectAll};
const Step kTab{Step::Tab};
const Step kBacktab{Step::Backtab};
const Step kReturn{Step::Return};
const Step kSpace{Step::Space};
const Step kClickDefault{Step::ClickDefault};
const Step kLetterOfDefault{Step::Letter};

// One row of the table: the form to open, the steps to run in it, and the state expected once the
// last step is done. Nothing is compared between steps, except that the form must still be showing
// before each one.
struct FormCase {
    const char* name;
    Form form;
    std::vector<Step> steps;
    const char* focus; // the control with the keyboard afterwards; nullptr: the form has closed
    // Not compared when focus is nullptr, since the button may be gone with its form; the rows for
    // closed forms write false there.
    bool defaultOn;    // the default button afterwards, while the form is open
    // Compared whether the form is still open or not. A refused entry shows as an unchanged
    // summary, such as "1M1", and an accepted one as a longer one, such as "1M1 1M2".
    const char* model; // what the document holds afterwards, as the form's summary tells it
    size_t alerts;
    // Needed where the case is about the focus change an alert causes. A scripted answer leaves
    // the keyboard where it was, while a real box takes it from the field, and that loss must not
    // run the field's check a second time.
    bool realAlerts = false; // message boxes that take the keyboard, rather than scripted answers
};

// Puts one space between items and returns an empty string for an empty list, which is what the
// cases on a document with no cue expect. An empty item at the front leaves no trace, because the
// separator depends on whether anything has been written yet: "" and "a" give "a".
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : " ") + item;
    return out;
}

// A row without cells counts as an empty name, because front() on an empty vector is undefined.
std::string firstCells(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row.empty() ? std::string() : row.front());
    return joined(names);
}

// Shows the alerts as the program does, in message boxes that take the keyboard, and answers each with
// its default button as soon as it is up.
class AnsweredMessageBoxes : public AlertPresenter {
public:
    // The timer is set before the box is shown because runAlert does not return until the box is
    // answered. The zero delay lets the click run from the event loop that the box itself keeps
    // going; set after the call, it would come too late to answer anything.
    int runAlert(const Alert& alert) override {
        ++shown;
        QTimer::singleShot(0, [] {
            // The box is looked up among the top-level windows because the presenter hands out no
            // pointer to it. The cast passes over the form and other windows, and the visibility
            // test passes over a box that is already closed.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    box->defaultButton()->click();
        });
        // The caller gets the answer that the click on the default button produced, so the form
        // goes on as it would after a user pressed Return in the box.
        return real_.runAlert(alert);
    }
    size_t shown = 0;

private:
    QtAlertPresenter real_;
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// print the bytes of the struct.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// ShellTest is a test fixture already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base. The fixture also supplies the documents and the
// scripted presenter, alerts, whose list of shown alerts the test counts.
class FormTable : public ShellTest, public ::testing::WithParamInterface<FormCase> {
protected:
    // What a case needs of an open form. The guarded pointers turn null when the form deletes
    // itself, which is how the test can tell that it closed. The model functions capture nothing
    // and read the program's global arrays, so they can be called after the form is gone. A
    // default Opened, with a null window, means that the form could not be brought up.
    struct Opened {
        QPointer<QWidget> window;
        QPointer<QPushButton> button;
        std::function<std::string()> model;
    };

    // This name hides the fixture's own open, which takes a document; that is why the functions
    // below call ShellTest::open with its class name.
    Opened open(Form form) {
        switch (form) {
        case Form::CueInfo:
        case Form::CueInfoFirstCue:
            return openCueInfo(form == Form::CueInfo ? 1 : 0);
        case Form::CueEditor:
        case Form::CueEditorTimes:
            return openCueEditor(form == Form::CueEditorTimes);
        case Form::EventSheet:
        case Form::EventSheetBeats:
            return openEventSheet(form == Form::EventSheetBeats);
        case Form::EventSheetEdit:
            return openEventSheetOnMeter();
        default:
            return openDialog(form);
        }
    }

    // The number of cues decides how the cue id field behaves when it is left empty. With one cue
    // in the document an empty id is accepted and Return proposes the next, giving "1M1 1M2"; with
    // none, Return on an empty id raises an alert and enters nothing.
    Opened openCueInfo(int cues) {
        Document* document = ShellTest::open(makeDocument("info.tavrine", cues));
        if (!document)
            return {};
        SnWindow* sn = document->snViewCntrlrDoc();
        sn->controller().showView();
        QInfoWindow* info = sn->cueInfoWindow();
        if (!info)
            return {};
        return {info, info->enterButton(), [] { return firstCellsOf(cue::CueId); }};
    }

    Opened openCueEditor(bool times) {
        Document* document = ShellTest::open(makeDocument("edit.tavrine", 2));
        if (!document)
            return {};
        SnWindow* sn = document->snViewCntrlrDoc();
        sn->show();
        // The row is selected before the editor is asked for, so that the editor opens on the
        // first cue, the one the summaries below read at index 0.
        sn->controller().slctTbleRows(0);
        EditCueWindow* editor = sn->showEditView();
        if (!editor)
            return {};
        // The two times together show the scope of a change. Moving Mx In from 00:00:41:16 to
        // 00:00:42:00 is 8 frames at 24 fps. With restOfQbtn clicked, Mx Out moves by the same 8,
        // from 00:01:02:12 to 00:01:02:20; in the case that does not click it, Mx Out stays at
        // 00:01:02:12.
        if (times)
            return {editor, editor->enterButton(),
                    [] { return sNA.spNtArray[0][cue::MxInTc] + "-" + sNA.spNtArray[0][cue::MxOutTc]; }};
        return {editor, editor->enterButton(),
                [] { return sNA.spNtArray[0][cue::Title] + "/" + sNA.spNtArray[0][cue::InDescription]; }};
    }

    // Opens the timing notes of the first cue through the window's own action, found by its object
    // name. The row is selected first, because the event summaries read the events at index 0. The
    // result may be null, and both callers test for it.
    TnWindow* showTimingNotes() {
        Document* document = ShellTest::open(makeTimingNotesDocument("tn.tavrine", 2));
        if (!document)
            return nullptr;
        SnWindow* sn = document->snViewCntrlrDoc();
        sn->controller().slctTbleRows(0);
        for (QAction* action : sn->findChildren<QAction*>())
            if (action->objectName() == "showTimingNotesItem")
                action->trigger();
        return document->tnWindow();
    }

    // The same button adds an event or edits one, depending on the table's selection:
    // openEventSheet comes here without selecting a row, and openEventSheetOnMeter selects the
    // meter's row first. The sheet is then looked up as a child of the window, so an earlier sheet
    // must be gone by this time.
    static Opened eventSheet(TnWindow& tn, bool beats) {
        tn.addEditButton()->click();
        auto* sheet = tn.findChild<TnInfoSheet*>();
        if (!sheet)
            return {};
        if (beats)
            return {sheet, sheet->enterButton(), [] { return meterChanges(); }};
        // The count starts at 3. A plain event makes it 4, while a meter entered with a length in
        // bars makes it 5, since the change back to the earlier meter is an event as well.
        return {sheet, sheet->enterButton(),
                [] { return std::to_string(tNA.qsEvntsArraysArray[0].size()) + " events"; }};
    }

    Opened openEventSheet(bool beats) {
        TnWindow* tn = showTimingNotes();
        return tn ? eventSheet(*tn, beats) : Opened{};
    }

    // The meter at beat 9 is entered first, through a sheet of its own; the sheet under test edits it.
    Opened openEventSheetOnMeter() {
        TnWindow* tn = showTimingNotes();
        if (!tn)
            return {};
        // The summary asked for here is not used; this first sheet serves to put the meter in the
        // document.
        const Opened adding = eventSheet(*tn, false);
        if (!adding.window)
            return {};
        QLineEdit* beat = adding.window->findChild<QLineEdit*>("beatFld");
        beat->setFocus();
        QTest::keyClicks(beat, "9");
        // Leaving the beat by Tab is what makes the sheet offer the meter field, so the Tab has to
        // come before the meter is typed.
        QTest::keyClick(beat, Qt::Key_Tab);
        QTest::keyClicks(adding.window->findChild<QLineEdit*>("meterFld"), "3/4");
        QTest::keyClick(adding.window->findChild<QLineEdit*>("meterFld"), Qt::Key_Return);
        // Return enters the event but leaves the sheet open for the next one, so the sheet is
        // closed with its Cancel button.
        adding.window->findChild<QPushButton*>("cancelBttn")->click();
        // A widget passed to deleteLater is deleted when its deferred-delete event is delivered,
        // which processEvents does not do for one posted at the same loop level. The event is sent
        // by hand, and the guarded pointer then tells whether the sheet is gone. Were it still
        // there, the next eventSheet call could find it instead of the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (adding.window)
            return {};
        QTableView* table = tn->table();
        // The index in the array of events serves as the row in the table, so this relies on the
        // table showing the events in the array's order.
        const int row = rowOfBeat("9");
        if (row < 0)
            return {};
        // The selection flags below add to what is selected and do not replace it. Without this
        // call, a row left selected after the first sheet would stay selected beside the meter's
        // row.
        table->clearSelection();
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return eventSheet(*tn, true);
    }

    // The beat is compared as text, in the form the document holds it. A typed beat stays as it
    // was typed, "9", while the beat worked out for the end of a meter is written with decimals,
    // as in "21.00". Returns -1 when no M event matches.
    static int rowOfBeat(const std::string& beat) {
        const auto& rows = tNA.qsEvntsArraysArray[0];
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k][tn::Type] == "M" && rows[k][tn::Beat] == beat)
                return static_cast<int>(k);
        return -1;
    }

    // Where cue 1M01's meters change: "beat:meter" for each M event with a meter.
    static std::string meterChanges() {
        // The beat of the change back shows whether the number of bars was kept. Four bars of 3/4
        // from beat 9 are 12 beats, so the list reads "9:3/4 21.00:4/4"; four bars of 2/4 are 8
        // beats, which gives 17.00.
        std::vector<std::string> changes;
        for (const auto& row : tNA.qsEvntsArraysArray[0])
            if (row[tn::Type] == "M" && !row[tn::Meter].empty())
                changes.push_back(row[tn::Beat] + ":" + row[tn::Meter]);
        return joined(changes);
    }

    // The document is there to give the sheet a parent window, which also owns it. The summaries
    // read the program's shared lists, not the document's cue.
    Opened openDialog(Form form) {
        Document* document = ShellTest::open(makeDocument("sheets.tavrine", 1));
        if (!document)
            return {};
        QWidget* parent = document->snViewCntrlrDoc();
        Opened opened;
        if (form == Form::NoteItems) {
            auto* sheet = new AddNoteItemSheet(parent);
            opened = {sheet, sheet->findChild<QPushButton*>("addItemBttn"),
                      [] { return joined(csvA.giveMeNoteHdrs()); }};
        } else if (form == Form::Member) {
            auto* sheet = new AddMmbrDialog(parent);
            opened = {sheet, sheet->commitButton(), [] { return firstCells(wFA.teamArray); }};
        } else if (form == Form::Task) {
            auto* sheet = new AddTaskDialog(parent);
            opened = {sheet, sheet->commitButton(), [] { return joined(wFA.justTsksArray); }};
        } else if (form == Form::Instrument) {
            auto* sheet = new InstSheetDialog(parent);
            opened = {sheet, sheet->commitButton(), [] { return firstCells(inA.mvInstArray); }};
        } else {
            // The same dialog as for Instrument, told with the players as well: "Flute:1" for an
            // instrument entered without its section box, "Violins:8" for a section given eight
            // players.
            auto* sheet = new InstSheetDialog(parent);
            opened = {sheet, sheet->commitButton(), [] {
                          std::vector<std::string> entries;
                          for (const auto& row : inA.mvInstArray)
                              entries.push_back(row[0] + ":" + row[1]);
                          return joined(entries);
                      }};
        }
        opened.window->show(); // not run modally: the test's keys drive it
        return opened;
    }

    static std::string firstCellsOf(size_t cell) {
        std::vector<std::string> ids;
        for (const auto& row : sNA.spNtArray)
            ids.push_back(row[cell]);
        return joined(ids);
    }

    // Where each shown control of `window` stands in it.
    static std::map<QWidget*, QRect> places(QWidget& window) {
        // Positions are taken relative to the window, not to the direct parent, so a container
        // that shifts shows up in the controls inside it, while a move of the window itself does
        // not count.
        std::map<QWidget*, QRect> at;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->isVisible())
                at[w] = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
        return at;
    }

    // Returns void because the ASSERT macros need it. A failed one ends this step alone, and the
    // loop in the test goes on to the next. The focus is read once at the start, before the step
    // can change it.
    static void run(const Step& step, QWidget& window, QPushButton* button) {
        QWidget* focus = QApplication::focusWidget();
        switch (step.kind) {
        case Step::Click: {
            // The lookup is by object name and goes through nested containers, so the names in the
            // table must match those the forms give their controls.
            auto* target = window.findChild<QWidget*>(step.arg);
            ASSERT_NE(target, nullptr) << step.arg;
            // A field near its right end, where the cursor lands after its text; a button on its left,
            // where a radio button has its mark.
            const QPoint at = qobject_cast<QLineEdit*>(target)
                                  ? QPoint(target->width() - 4, target->height() / 2)
                                  : QPoint(6, target->height() / 2);
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            break;
        }
        case Step::SelectAll:
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            break;
        case Step::Keys:
            ASSERT_NE(focus, nullptr) << step.arg;
            QTest::keyClicks(focus, step.arg);
            break;
        case Step::Tab:
        case Step::Return:
        case Step::Space:
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, step.kind == Step::Tab      ? Qt::Key_Tab
                                   : step.kind == Step::Return ? Qt::Key_Return
                                                               : Qt::Key_Space);
            break;
        case Step::Backtab:
            ASSERT_NE(focus, nullptr);
            // Qt reports Shift with Tab as a key of its own, Key_Backtab, with the Shift modifier
            // still set; the step sends both, as a keyboard would.
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Step::ClickDefault:
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Step::Letter: {
            ASSERT_NE(focus, nullptr);
            ASSERT_NE(button, nullptr);
            // The letter is taken from the button's text, where an ampersand marks it: "&Enter"
            // would give Alt+E. A text without a mark gives an empty sequence, which fails the
            // step here, before letter[0] is read.
            const QKeySequence letter = QKeySequence::mnemonic(button->text());
            ASSERT_FALSE(letter.isEmpty()) << button->text().toStdString();
            // Sent to the window, as the platform sends keys: Qt's shortcuts see it before the focus. An
            // enabled button takes its letter as a shortcut and shows itself pressed for a moment first.
            QTest::keyClick(&window, letter[0].key(), Qt::AltModifier);
            // The shortcut may close the form and delete the button while the wait is running, so
            // the wait goes through a guarded pointer and also ends when the button is gone. A
            // button that is off is not down, and the wait ends at once.
            const QPointer<QPushButton> pressed(button);
            EXPECT_TRUE(QTest::qWaitFor([&pressed] { return !pressed || !pressed->isDown(); }));
            break;
        }
        }
        // Lets focus changes and other queued events take effect before the next step reads the
        // focus widget, or before the final checks.
        QApplication::processEvents();
    }
};

TEST_P(FormTable, KeysAndClicks) {
    const FormCase& c = GetParam();
    AnsweredMessageBoxes boxes;
    if (c.realAlerts)
        AlertPresenter::setCurrent(&boxes);
    // The presenter has been chosen by now, so an alert raised while the form opens is counted
    // too.
    const Opened form = open(c.form);
    ASSERT_TRUE(form.window) << c.name;
    // Without an active window there is no focus widget, and the steps that type would have
    // nowhere to send their keys.
    QApplication::setActiveWindow(form.window);
    QApplication::processEvents();
    // Taken once the events of showing the form have been handled, so that the layout has settled
    // and the later comparison sees moves caused by the steps.
    const auto before = places(*form.window);

    for (const Step& step : c.steps) {
        // A case whose form closes too early stops here, before the null window is used. The last
        // step may close the form, since nothing tests it again inside the loop.
        ASSERT_TRUE(form.window && form.window->isVisible()) << "the form closed before a step";
        run(step, *form.window, form.button);
    }

    // A message box gave the keyboard back to no window here: the window manager hands it to the form.
    if (c.realAlerts && form.window)
        QApplication::setActiveWindow(form.window);
    // A form may close by being deleted or by being hidden; both count as closed.
    const bool open = form.window && form.window->isVisible();
    if (!c.focus) {
        EXPECT_FALSE(open) << "the form closes";
    } else {
        // Ends the test if the form has closed, because the checks below go through its button and
        // its window.
        ASSERT_TRUE(open);
        QWidget* focus = QApplication::focusWidget();
        // With no focus widget the text "(none)" is compared, so the failure names the control
        // that was expected and no null pointer is followed.
        EXPECT_EQ(focus ? focus->objectName().toStdString() : "(none)", c.focus);
        EXPECT_EQ(form.button->isEnabled(), c.defaultOn);
        // Whatever came and went, what stayed did not move.
        for (const auto& [w, place] : places(*form.window))
            if (before.count(w))
                EXPECT_EQ(before.at(w), place) << w->objectName().toStdString() << " moved";
    }
    EXPECT_EQ(form.model(), c.model);
    // The alerts went to one presenter or the other, so the count comes from the one this case
    // used.
    EXPECT_EQ(c.realAlerts ? boxes.shown : alerts.shown().size(), c.alerts);
    AlertPresenter::setCurrent(&alerts);
}

using enum Form;
// clang-format off
const FormCase kForms[] = {
    // ---- cue info ----
    {"CueInfoRefusedIdEndsTheReturn", CueInfo,
     {click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), click("cueIdFld"),
      keys("101M2"), kReturn},
     "cueIdFld", false, "1M1", 1},
    {"CueInfoRefusedIdEmptiedThenReturnProposesAnId", CueInfo,
     {click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), click("cueIdFld"),
      keys("101M2"), kReturn, kReturn},
     nullptr, false, "1M1 1M2", 1},
    {"CueInfoIdLeftEmptyIsAccepted", CueInfo,
     {kTab, click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), click("titleFld")},
     "titleFld", true, "1M1", 0},
    {"CueInfoIdLeftEmptyTakesAProposedId", CueInfo,
     {kTab, click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), kReturn},
     nullptr, false, "1M1 1M2", 0},
    {"CueInfoFirstCueUntouchedIdTabbedOutOfRaisesNothing", CueInfoFirstCue, {kTab}, "titleFld", false, "", 0},
    {"CueInfoFirstCueUntouchedIdClickedOutOfRaisesNothing", CueInfoFirstCue,
     {click("inSmpteFld"), keys("01010000")}, "inSmpteFld", false, "", 0},
    {"CueInfoFirstCueTypedIdIsJudgedWhenLeft", CueInfoFirstCue, {keys("X"), kTab}, "cueIdFld", false, "", 1},
    {"CueInfoFirstCueNeedsAnIdAtReturn", CueInfoFirstCue,
     {kTab, click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), kReturn},
     "outSmpteFld", false, "", 1},
    {"CueInfoFirstCueNeedsAnIdAtReturnOnABox", CueInfoFirstCue,
     {click("srcChkBox"), kReturn}, "srcChkBox", false, "", 1},
    {"CueInfoAlertTakingTheKeyboardChecksOnce", CueInfoFirstCue, {kTab, kReturn}, "titleFld", false, "", 1,
     true},
    {"CueInfoFirstCueEnteredWithItsId", CueInfoFirstCue,
     {keys("1M1"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), kReturn},
     nullptr, false, "1M1", 0},
    {"CueInfoUntouchedIdOfALaterCueTakesAProposedId", CueInfo,
     {click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), click("titleFld"),
      kClickDefault},
     nullptr, false, "1M1 1M2", 0},
    {"CueInfoSyncFieldFollowsItsBox", CueInfo,
     {kTab, kTab, kTab, kTab, kSpace, kTab, keys("00004500"), kTab}, "spDscrptFld", false, "1M1", 0},
    {"CueInfoReturnOnACheckBoxEnters", CueInfo,
     {keys("1M2"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"),
      click("srcChkBox"), kReturn},
     nullptr, false, "1M1 1M2", 0},
    {"CueInfoReturnOnThePopUpEnters", CueInfo,
     {keys("1M2"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"), kTab, kTab,
      kTab, kReturn},
     nullptr, false, "1M1 1M2", 0},
    {"CueInfoLetterOfEnterChecksTheFieldStillTypedIn", CueInfo,
     {keys("1M2"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"),
      kLetterOfDefault},
     nullptr, false, "1M1 1M2", 0},
    {"CueInfoLetterOfEnterWithARefusedFieldKeepsTheKeyboardThere", CueInfo,
     {click("inSmpteFld"), keys("99999999"), kLetterOfDefault}, "inSmpteFld", false, "1M1", 1},
    {"CueInfoLetterOfEnterFromABoxEnters", CueInfo,
     {keys("1M2"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"),
      click("srcChkBox"), kLetterOfDefault},
     nullptr, false, "1M1 1M2", 0},
    {"CueInfoRefusedTimecodeKeepsTheTab", CueInfo,
     {click("inSmpteFld"), keys("99999999"), kTab}, "inSmpteFld", false, "1M1", 1},
    {"CueInfoRefusedTimecodeKeepsTheClick", CueInfo,
     {click("inSmpteFld"), keys("99999999"), click("titleFld")}, "titleFld", false, "1M1", 1},
    {"CueInfoClickOnEnterChecksTheFieldFirst", CueInfo,
     {keys("1M2"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"),
      click("titleFld"), click("outSmpteFld"), kSelectAll, keys("99999999"), kClickDefault},
     "outSmpteFld", false, "1M1", 1},
    {"CueInfoReturnInTitleEnters", CueInfo,
     {keys("1M2"), click("inSmpteFld"), keys("01010000"), click("outSmpteFld"), keys("01011000"),
      click("titleFld"), keys("Heron"), kReturn},
     nullptr, false, "1M1 1M2", 0},

    // ---- cue editor ----
    {"CueEditorClickOnTitleKeepsTheKeyboardThere", CueEditor,
     {click("tc1"), kSelectAll, keys("00004200"), click("titleFld"), keys("Q")},
     "titleFld", true, "Cue 1/in", 0},
    {"CueEditorTextTypedAfterTheClickGoesToTheTitle", CueEditor,
     {click("tc1"), kSelectAll, keys("00004200"), click("titleFld"), keys("Q"), kReturn},
     nullptr, false, "Cue 1Q/in", 0},
    {"CueEditorRefusedTimecodeKeepsTheTab", CueEditor,
     {click("tc3"), kSelectAll, keys("00000099"), kTab}, "tc3", false, "Cue 1/in", 1},
    {"CueEditorRefusedTimecodeKeepsTheClick", CueEditor,
     {click("tc3"), kSelectAll, keys("00000099"), click("titleFld")}, "titleFld", false, "Cue 1/in", 1},
    {"CueEditorCueIdLeftByAClickIsChecked", CueEditor,
     {click("editQIdBtn"), kSelectAll, keys("X"), click("titleFld")}, "titleFld", false, "Cue 1/in", 1},
    {"CueEditorRefusedCueIdEndsTheReturn", CueEditor,
     {click("editQIdBtn"), kSelectAll, keys("X"), kReturn}, "cueIdFld", false, "Cue 1/in", 1},
    {"CueEditorTabFromAnAcceptedCueIdGoesToTheTitle", CueEditor,
     {click("editQIdBtn"), kSelectAll, keys("1M3"), kTab}, "titleFld", true, "Cue 1/in", 0},
    {"CueEditorBacktabFromAnAcceptedCueIdGoesBack", CueEditor,
     {click("editQIdBtn"), kSelectAll, keys("1M3"), kBacktab}, "enterBtn", true, "Cue 1/in", 0},
    {"CueEditorVisitToAnUnchangedTimecodeKeepsTheScope", CueEditorTimes,
     {click("tc1"), kSelectAll, keys("00004200"), kTab, click("restOfQbtn"), click("tc3"), click("titleFld"),
      kReturn},
     nullptr, false, "00:00:42:00-00:01:02:20", 0},
    {"CueEditorEnterClickedFromAnUnchangedTimecodeKeepsTheScope", CueEditorTimes,
     {click("tc1"), kSelectAll, keys("00004200"), kTab, click("restOfQbtn"), click("tc3"), kClickDefault},
     nullptr, false, "00:00:42:00-00:01:02:20", 0},
    {"CueEditorLetterOfEnterChecksTheTimecodeStillTypedIn", CueEditorTimes,
     {click("tc1"), kSelectAll, keys("00004200"), kLetterOfDefault}, nullptr, false, "00:00:42:00-00:01:02:12",
     0},
    {"CueEditorReturnOnTheSourceBoxEnters", CueEditor,
     {click("titleFld"), keys("Q"), click("srcChkBox"), kReturn}, nullptr, false, "Cue 1Q/in", 0},
    {"CueEditorReturnInTheUsageBoxEnters", CueEditor,
     {click("titleFld"), keys("Q"), click("usageFld"), keys("X"), kReturn}, nullptr, false, "Cue 1Q/in", 0},

    // ---- event sheet ----
    {"EventSheetReturnInBeatEntersTheEvent", EventSheet,
     {click("beatFld"), keys("9"), kReturn}, "smpteFld", false, "4 events", 0},
    {"EventSheetReturnInTimecodeEntersTheEvent", EventSheet,
     {click("smpteFld"), keys("00:00:42:00"), kReturn}, "smpteFld", false, "4 events", 0},
    {"EventSheetLetterOfEnterChecksTheTimecodeStillTypedIn", EventSheet,
     {click("smpteFld"), keys("00:00:42:00"), kLetterOfDefault}, "smpteFld", false, "4 events", 0},
    {"EventSheetBeatLeftByTabOffersMeterThenBarsWithoutMovingAField", EventSheet,
     {click("beatFld"), keys("9"), kTab, keys("3/4"), kTab}, "mtrDuratnFld", true, "3 events", 0},
    {"EventSheetReturnInBarsEntersTheMeter", EventSheet,
     {click("beatFld"), keys("9"), kTab, keys("3/4"), kTab, kReturn}, "smpteFld", false, "5 events", 0},
    {"EventSheetVisitToTheMeterKeepsTheBars", EventSheetBeats,
     {click("beatFld"), keys("9"), kTab, keys("3/4"), kTab, kSelectAll, keys("4"), click("meterFld"),
      click("mtrDuratnFld"), kReturn},
     "smpteFld", false, "1:4/4 9:3/4 21.00:4/4", 0},
    {"EventSheetVisitToAnEditedMeterKeepsTheBars", EventSheetEdit,
     {click("meterFld"), kSelectAll, keys("2/4"), kTab, kSelectAll, keys("4"), click("meterFld"),
      click("mtrDuratnFld"), kReturn},
     nullptr, false, "1:4/4 9:2/4 17.00:4/4", 0},
    {"EventSheetRefusedMeterEndsTheReturn", EventSheet,
     {click("beatFld"), keys("9"), kTab, keys("7/16"), kReturn}, "meterFld", false, "3 events", 1},
    {"EventSheetReturnOnThePictureEditEnters", EventSheet,
     {click("smpteFld"), keys("00:00:42:00"), kTab, kReturn}, "smpteFld", false, "4 events", 0},
    // A meter off a bar line is refused with one alert; Enter waits until the entry is typed again.
    {"EventSheetMeterOffTheBarLineIsRefusedWhereTheKeyboardIs", EventSheet,
     {click("beatFld"), keys("10"), kTab, keys("3/4"), kReturn}, "meterFld", false, "3 events", 1},
    {"EventSheetMeterOffTheBarLineRefusedThenLeft", EventSheet,
     {click("beatFld"), keys("10"), kTab, keys("3/4"), kReturn, kTab}, "tempoFld", true, "3 events", 1},
    {"EventSheetRefusedTimecodeKeepsTheTab", EventSheet,
     {click("smpteFld"), keys("25:00:00:00"), kTab}, "smpteFld", false, "3 events", 1},
    {"EventSheetRefusedTimecodeKeepsTheClick", EventSheet,
     {click("smpteFld"), keys("25:00:00:00"), click("beatFld")}, "beatFld", false, "3 events", 1},

    // ---- the sheets ----
    {"NoteItemReturnAddsTheNameOnce", NoteItems,
     {click("noteItemField"), keys("Mood"), kReturn}, "noteItemField", true, "Mood", 0},
    {"MemberReturnAddsTheMember", Member,
     {click("nameFld"), keys("Ann"), kTab, keys("Editor"), kReturn}, "nameFld", true, "Ann", 0},
    {"TaskReturnAddsTheTask", Task, {click("taskFld"), keys("Mix"), kReturn}, "taskFld", true, "Mix", 0},
    {"InstrumentReturnAddsTheInstrument", Instrument,
     {click("instrmntFld"), keys("Flute"), kReturn}, "instrmntFld", true, "Flute", 0},
    {"InstrumentSectionBoxPutsPlayersNext", InstrumentPlayers,
     {click("instrmntFld"), keys("Violins"), kTab, kSpace, kTab, keys("8"), kReturn}, "instrmntFld", true,
     "Violins:8", 0},
    {"InstrumentButtonsAreReachedByTabAndPressedWithSpace", InstrumentPlayers,
     {click("instrmntFld"), keys("Flute"), kBacktab, kSpace}, "instrmntFld", true, "Flute:1", 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Forms, FormTable, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
