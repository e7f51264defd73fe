// The task sheet, the member sheet, and session names linked to global tasks.

#include "WfFixture.h"

#include "projects/WfSheets.h"

using namespace tavrine;
using namespace tavrine::wftest;

namespace {

class WfSheetsTest : public WfTest {
protected:
    void SetUp() override {
        WfTest::SetUp();
        setCueList({"1M01", "1M02"});
        openWindow();
    }
    // A sheet takes its mode from shared state as it opens, so a test that wants to edit has to
    // click the cell before calling this.
    AddTaskSheet openTaskSheet() {
        AddTaskSheet sheet;
        sheet.viewDidLoad();
        sheet.viewWillAppear();
        return sheet;
    }
};

TEST_F(WfSheetsTest, TaskNames) {
    // The list has one slot per session, and an empty text marks a session without a name.
    inA.ssnNmeArray = {"Strings", "", "", "Brass"};
    auto sheet = openTaskSheet();
    struct Case {
        std::string name;
        bool global;
        bool added;
        std::string informative; // of the alert, when refused
    };
    // The cases run in order on one sheet and build on each other: the second "Orchestrate" is
    // refused because the first was added. An empty name is refused without an alert, spaces count
    // as a name, and "orchestrate" differs from "Orchestrate". The timing notes name is reserved
    // even while no such task exists.
    const Case cases[] = {
        {"", false, false, ""},
        {"   ", false, true, ""},
        {kTimingNotesTask, false, false, "Cue-based task names must be unique."},
        {"Orchestrate", false, true, ""},
        {"Orchestrate", false, false, "Cue-based task names must be unique."},
        {"orchestrate", false, true, ""},
        {"Strings", false, true, ""}, // a cue-based task may bear a session's name
        {"Brass", true, false,
         "Session names and Global Task names must be unique, since a session stays linked to its Global "
         "Task by name."},
        {"Orchestrate", true, true, ""}, // and a global task a cue-based task's
    };
    for (const Case& c : cases) {
        // Dropping the alerts of earlier cases lets the check below expect exactly one.
        alerts.clear();
        EXPECT_EQ(sheet.addTaskBttn(c.name, c.global), c.added) << c.name;
        if (c.informative.empty()) {
            EXPECT_TRUE(alerts.shown().empty()) << c.name;
        } else {
            ASSERT_EQ(alerts.shown().size(), 1u) << c.name;
            EXPECT_EQ(alerts.shown()[0].messageText, "\u201C" + c.name + "\u201D is already in use.");
            EXPECT_EQ(alerts.shown()[0].informativeText, c.informative);
        }
    }
    EXPECT_FALSE(sheet.face().globalOn) << "after a global add the box is off again";
    EXPECT_EQ(sheet.face().cancelTitle, "Done");
    // Four cue-based names were accepted, and over two cues they make 4 × 2 = 8 rows. The global
    // "Orchestrate" adds none of these, but as the last step it names the undo action.
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"   ", "Orchestrate", "orchestrate", "Strings"}));
    EXPECT_EQ(wFA.allQsTsksArray.size(), 8u);
    EXPECT_TRUE(sOTO.qTsksPopulated);
    EXPECT_EQ(undo.undoActionName(), "Add Global Task");
}

// A global task and a session are linked by bearing the same name, so renaming the one has to
// rename the other in the same step.
TEST_F(WfSheetsTest, RenamingTasks) {
    wFA.addQsTask("Orchestrate");
    wFA.addGlblTask("Strings");
    wFA.addGlblTask("Day");
    // "Strings" is both session 0 and global task 0, so they are linked; "Brass" is a session with
    // no task.
    inA.ssnNmeArray = {"Strings", "", "Brass", ""};
    vc->wfCleanUp();

    vc->clkdWfCell(0, 0, true, false);
    auto sheet = openTaskSheet();
    EXPECT_EQ(sheet.face().windowTitle, "Edit Task");
    EXPECT_EQ(sheet.face().name, "Orchestrate");
    // The uniqueness check leaves out the task being edited, otherwise pressing Enter on an
    // unchanged name would be refused.
    EXPECT_TRUE(sheet.addTaskBttn("Orchestrate", false)) << "its own name passes";
    EXPECT_EQ(undo.undoActionName(), "Edit Task");
    EXPECT_TRUE(sheet.face().closed);

    vc->clkdGlblCell(0, true);
    auto global = openTaskSheet();
    // A session's name is taken for global tasks even when no global task bears it.
    EXPECT_FALSE(global.addTaskBttn("Brass", true));
    EXPECT_TRUE(global.addTaskBttn("Violins", true));
    EXPECT_EQ(inA.ssnNmeArray[0], "Violins") << "the linked session takes the new name";
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::Name], "Violins");
    // A single undo has to restore both names, or the link between session and task would be lost.
    undo.undo();
    EXPECT_EQ(inA.ssnNmeArray[0], "Strings");
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::Name], "Strings");
}

// The button asks first: answer 1 refuses and answer 0 goes ahead.
TEST_F(WfSheetsTest, TimingNotesButton) {
    auto sheet = openTaskSheet();
    EXPECT_TRUE(sheet.face().timingNotesEnabled);
    // A step is put on the undo stack so that its removal can be seen further down.
    undo.registerStep("Something", [] {});
    alerts.answer(1);
    sheet.addTimingNotesBttn();
    EXPECT_TRUE(wFA.justTsksArray.empty()) << "refused";
    alerts.answer(0);
    sheet.addTimingNotesBttn();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{kTimingNotesTask}));
    EXPECT_TRUE(sOTO.hasTimingNotes);
    // Adding timing notes empties the undo stack and registers no step of its own, yet the
    // document must still count as edited.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.isEdited());
    auto again = openTaskSheet();
    EXPECT_FALSE(again.face().timingNotesEnabled);
    EXPECT_EQ(again.face().timingNotesTitle, "Has Timing Notes");
}

// Member names need not be unique, unlike task names: the same name is accepted twice with
// different roles. Only an empty name is refused, and it registers no undo step, which leaves
// three steps for three members.
TEST_F(WfSheetsTest, MemberSheet) {
    AddMmbrSheet sheet;
    sheet.viewDidLoad();
    EXPECT_EQ(sheet.face().windowTitle, "Add Team Member");
    EXPECT_FALSE(sheet.addMmbrBttn("", "role"));
    EXPECT_TRUE(sheet.addMmbrBttn("  ", ""));
    EXPECT_TRUE(sheet.addMmbrBttn("Ann", "orchestrator"));
    EXPECT_TRUE(sheet.addMmbrBttn("Ann", "copyist"));
    EXPECT_EQ(wFA.teamArray.size(), 3u);
    EXPECT_EQ(sheet.face().cancelTitle, "Done");
    EXPECT_TRUE(sheet.face().name.empty());
    EXPECT_EQ(undo.undoCount(), 3u);
    EXPECT_EQ(undo.undoActionName(), "Add Member");

    // Rows 1 and 2 are both "Ann", so the edit has to go by the clicked row; a search by name
    // could not tell them apart.
    vc->teamTableClkd(1, true);
    AddMmbrSheet edit;
    edit.viewDidLoad();
    EXPECT_EQ(edit.face().windowTitle, "Edit Team Member");
    EXPECT_EQ(edit.face().name, "Ann");
    EXPECT_TRUE(edit.addMmbrBttn("Anna", "lead"));
    EXPECT_EQ(wFA.teamArray[1], (WfTeamRow{"Anna", "lead"}));
    EXPECT_EQ(wFA.teamArray[2], (WfTeamRow{"Ann", "copyist"}));
    EXPECT_EQ(undo.undoActionName(), "Edit Member");
    // The edit flag is kept in the shared wFA, not in the sheet, so it outlasts the sheet unless
    // closing clears it.
    edit.viewWillDisappear();
    EXPECT_FALSE(wFA.mmbrEdit);
}

// ---- sessions ----

class SessionNamesTest : public WfTest {};

TEST_F(SessionNamesTest, NamesAreOneNameSpace) {
    wFA.addGlblTask("Strings");
    inA.ssnNmeArray = {"", "Brass", "", "Winds"};
    // The optional arguments name a session and a global task to leave out of the search, so that
    // an item does not clash with itself. "Brass" is free when session 1 is left out, and
    // "Strings" when global task 0 is. Case matters.
    EXPECT_TRUE(inA.ssnOrGlblNameUsed("Strings", std::nullopt, std::nullopt));
    EXPECT_FALSE(inA.ssnOrGlblNameUsed("strings", std::nullopt, std::nullopt));
    EXPECT_FALSE(inA.ssnOrGlblNameUsed("Brass", 1, std::nullopt));
    EXPECT_FALSE(inA.ssnOrGlblNameUsed("Strings", std::nullopt, 0));

    EXPECT_FALSE(inA.nameSession(0, "Strings"));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].messageText, "\u201CStrings\u201D is already in use.");
    EXPECT_EQ(inA.ssnNmeArray[0], "");

    // Spaces and tabs at the ends are cut off, which the task sheet does not do. Naming a session
    // also gives it a global task of the same name, and a later rename carries over to that task.
    EXPECT_TRUE(inA.nameSession(0, "  Percussion\t"));
    EXPECT_EQ(inA.ssnNmeArray[0], "Percussion");
    EXPECT_EQ(wFA.mstrGlblTaskArray.back()[wftask::Name], "Percussion");
    EXPECT_EQ(undo.undoActionName(), "Name Session");
    EXPECT_TRUE(inA.nameSession(0, "Drums"));
    EXPECT_EQ(wFA.mstrGlblTaskArray.back()[wftask::Name], "Drums");
    EXPECT_EQ(undo.undoActionName(), "Rename Session");
}

TEST_F(SessionNamesTest, DatesComeFromTheLinkedTask) {
    inA.ssnNmeArray = {"Strings", "Brass", "", ""};
    wFA.mstrGlblTaskArray = {task("Global", "Strings", "", "dYes", "03-10-2025 09:00", "cNo", "")};
    // Session 1 starts with an old date to show that the dates are worked out anew: with no task
    // named "Brass" it ends up empty.
    inA.ssnDateArray = {"", "01-01-2020 10:00", "", ""};
    inA.ssnDatesFromGlbls();
    EXPECT_EQ(inA.ssnDateArray[0], "03-10-2025 09:00");
    EXPECT_EQ(inA.ssnDateArray[1], "") << "a session linked to no task has no date";
    // The completed date wins over the due date. The done cell still holds "cNo" here, so the date
    // cell alone decides.
    wFA.mstrGlblTaskArray[0][wftask::CompletedDate] = "03-12-2025 14:30";
    inA.ssnDatesFromGlbls();
    EXPECT_EQ(inA.ssnDateArray[0], "03-12-2025 14:30");
    EXPECT_EQ(inA.ssnForGlbl(0), 0);
    wFA.addGlblTask("Nobody");
    // -1 stands for a global task whose name no session bears.
    EXPECT_EQ(inA.ssnForGlbl(1), -1);
}

// The window is never opened, so the removal and its undo must work on the shared arrays without a
// controller.
TEST_F(SessionNamesTest, RemovingTheLinkedTaskTakesNameAndDateWithNoWindowOpen) {
    inA.ssnNmeArray = {"", "", "Brass", ""};
    wFA.mstrGlblTaskArray = {task("Global", "Strings"),
                             task("Global", "Brass", "", "dYes", "03-10-2025 09:00")};
    inA.ssnDatesFromGlbls();
    // -1 means that no row is selected; nothing is removed and no undo step is registered.
    EXPECT_FALSE(dltSlctdGlbl(-1, GlobalRemoval::FromWindow));
    EXPECT_FALSE(undo.canUndo());

    // Global row 1 is "Brass", linked to session 2. The session loses its name and date together
    // with the task, and one undo brings the three back.
    EXPECT_TRUE(dltSlctdGlbl(1, GlobalRemoval::FromWindow));
    EXPECT_EQ(undo.undoActionName(), "Remove Global Task");
    EXPECT_EQ(inA.ssnNmeArray[2], "");
    EXPECT_EQ(inA.ssnDateArray[2], "");
    undo.undo();
    EXPECT_EQ(inA.ssnNmeArray[2], "Brass");
    EXPECT_EQ(inA.ssnDateArray[2], "03-10-2025 09:00");
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 2u);

    // Deleting from the session's side takes the linked global task as well, so the list drops
    // from two to one, and the pending index ends at -1.
    inA.deleteSessionNameDate(2);
    EXPECT_EQ(undo.undoActionName(), "Delete Session Name/Date");
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    EXPECT_EQ(inA.ssnNmDtToDelete, -1);
    undo.undo();
    EXPECT_EQ(inA.ssnNmeArray[2], "Brass");
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 2u);

    EXPECT_TRUE(dltSlctdGlbl(0, GlobalRemoval::FromWindow)); // no session bears it
    EXPECT_EQ(inA.ssnNmeArray, (std::vector<std::string>{"", "", "Brass", ""}));
}

} // namespace
