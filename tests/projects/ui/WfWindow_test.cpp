// The project-management window end to end, offscreen: members and tasks through the sheets, the task
// editor, a group, Alt+Down, removals with undo and redo, a session named and unnamed through its
// global task, save and reopen.

#include "app/ui/ShellFixture.h"

#include "instrumentation/InstrumentationArrays.h"
#include "instrumentation/ui/InstWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/KeyModifiers.h"
#include "projects/WfCommands.h"
#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfSheetDialogs.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "state/NotificationNames.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class WfWindowUiTest : public ShellTest {
protected:
    WfWindow& windowOf(Document& document) {
        document.showWfWindow();
        return *document.wfWindow();
    }
    // Runs a sheet as the window does, filling it in from a timer once it is modal.
    template <class Dialog> static void runSheet(QWidget* parent, const std::function<void(Dialog&)>& fill) {
        Dialog dialog(parent);
        QTimer::singleShot(0, &dialog, [&] {
            fill(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
    }
    static void addMembers(WfWindow& window, const std::vector<std::pair<QString, QString>>& members) {
        window.runMemberSheet = [&window, members] {
            runSheet<AddMmbrDialog>(&window, [&](AddMmbrDialog& sheet) {
                for (const auto& [name, role] : members) {
                    sheet.nameField()->setText(name);
                    sheet.roleField()->setText(role);
                    sheet.commitButton()->click();
                }
                EXPECT_EQ(sheet.cancelButton()->text(), "Done");
            });
        };
        window.memberButton()->click();
    }
    static void addTask(WfWindow& window, const QString& name, bool global) {
        window.runTaskSheet = [&window, name, global] {
            runSheet<AddTaskDialog>(&window, [&](AddTaskDialog& sheet) {
                sheet.nameField()->setText(name);
                sheet.globalBox()->setChecked(global);
                sheet.commitButton()->click();
            });
        };
        window.taskButton()->click();
    }
    static void click(WfWindow& window, WfTable table, int row, int column, Qt::KeyboardModifiers mods = {}) {
        window.clickCell(table, row, column, mods);
    }
    static void altKey(WfWindow& window, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QCoreApplication::sendEvent(window.table(WfTable::Tasks), &press);
    }
    // The window with a member, a cue task and a global task, active; null when it does not open.
    WfWindow* activeWindowWithARowInEachTable(const char* file) {
        Document* document = open(makeDocument(file, 2));
        if (!document)
            return nullptr;
        WfWindow& window = windowOf(*document);
        addMembers(window, {{"Ann", "Editor"}});
        addTask(window, "Mix", false);
        addTask(window, "Print", true);
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window) ? &window : nullptr;
    }
};

TEST_F(WfWindowUiTest, SheetsEditorGroupMovesRemovalsUndoSessionsAndSave) {
    Document* document = open(makeDocument("picture.tavrine", 3));
    ASSERT_NE(document, nullptr);
    WfWindow& window = windowOf(*document);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Picture: Project Management");
    UndoManager& undo = document->undoManager();

    addMembers(window, {{"Ann", "orchestrator"}, {"Ben", "copyist"}});
    addTask(window, "Orchestrate", false);
    addTask(window, "Copy", false);
    addTask(window, "Orchestra Day", true);
    ASSERT_EQ(wFA.teamArray.size(), 2u);
    ASSERT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Orchestrate", "Copy"}));
    ASSERT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    QTableView* tasks = window.table(WfTable::Tasks);
    EXPECT_EQ(tasks->model()->rowCount(), 2);
    EXPECT_EQ(tasks->model()->columnCount(), 3);

    // Load a cell, give it a note and a due date.
    click(window, WfTable::Tasks, 0, 0);
    ASSERT_TRUE(window.enterButton()->isEnabled());
    window.noteEdit()->setPlainText("strings only");
    window.dueBox()->click();
    EXPECT_TRUE(window.dueEdit()->isVisible());
    EXPECT_EQ(window.dueEdit()->displayFormat(), "MM-dd-yyyy HH:mm");
    window.enterButton()->click();
    EXPECT_EQ(wFA.allQsTsksArray[0][wftask::Note], "strings only");
    EXPECT_EQ(wFA.allQsTsksArray[0][wftask::Due], "dYes");
    const std::string dueText = wFA.allQsTsksArray[0][wftask::DueDate];
    EXPECT_EQ(undo.undoActionName(), "Assignment");

    // A group of three: only a member is set; notes and dates stay each cell's own.
    click(window, WfTable::Tasks, 0, 0);
    click(window, WfTable::Tasks, 0, 1, Qt::ShiftModifier);
    click(window, WfTable::Tasks, 1, 2, Qt::ShiftModifier);
    QAbstractItemModel* team = window.table(WfTable::Team)->model();
    ASSERT_TRUE(team->flags(team->index(1, 2)).testFlag(Qt::ItemIsEnabled));
    team->setData(team->index(1, 2), Qt::Checked, Qt::CheckStateRole);
    window.enterButton()->click();
    EXPECT_EQ(wFA.allQsTsksArray[0],
              (WfTaskRow{"1M1", "Orchestrate", "01", "strings only", "dYes", dueText, "cNo", ""}));
    EXPECT_EQ(wFA.allQsTsksArray[1][wftask::Assignment], "01");
    EXPECT_EQ(wFA.allQsTsksArray[5][wftask::Assignment], "01");
    EXPECT_EQ(wFA.allQsTsksArray[2][wftask::Assignment], "00");

    // Alt-click picks a row; Alt+Down moves it; undo puts it back, redo moves it again.
    click(window, WfTable::Tasks, 0, 0, Qt::AltModifier);
    EXPECT_EQ(window.taskButton()->text(), "Edit Task");
    altKey(window, Qt::Key_Down);
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy", "Orchestrate"}));
    altKey(window, Qt::Key_Down); // the last row goes no further
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy", "Orchestrate"}));
    EXPECT_EQ(undo.undoActionName(), "Move Task");
    undo.undo();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Orchestrate", "Copy"}));
    undo.redo();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy", "Orchestrate"}));

    // Remove a member, a task and a global task; undo and redo each.
    click(window, WfTable::Team, 0, 0, Qt::AltModifier);
    window.controller().dltSlctdMmbr();
    EXPECT_EQ(wFA.teamArray.size(), 1u);
    undo.undo();
    EXPECT_EQ(wFA.teamArray.size(), 2u);
    undo.redo();
    EXPECT_EQ(wFA.teamArray.size(), 1u);
    click(window, WfTable::Tasks, 1, 0, Qt::AltModifier);
    window.controller().dltSlctdTsk();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy"}));
    undo.undo();
    EXPECT_EQ(wFA.justTsksArray.size(), 2u);
    undo.redo();
    EXPECT_EQ(wFA.justTsksArray, (std::vector<std::string>{"Copy"}));
    click(window, WfTable::Globals, 0, 0, Qt::AltModifier);
    window.controller().dltSlctdGlbl();
    EXPECT_TRUE(wFA.mstrGlblTaskArray.empty());
    undo.undo();
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    undo.redo();
    EXPECT_TRUE(wFA.mstrGlblTaskArray.empty());

    // The context menu reaches what Alt-click does.
    QMenu* menu = window.contextMenu();
    ASSERT_NE(menu->findChild<QAction*>("pickRowItem"), nullptr);

    // Closing hides the window; it keeps its state.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(document->wfWindow(), &window);

    // Save and reopen.
    ASSERT_TRUE(document->writeToFile(path("picture.tavrine"), SaveOperation::Save, nullptr));
    const auto rows = wFA.allQsTsksArray;
    const auto teamRows = wFA.teamArray;
    document->close();
    flushDeletes();
    Document* again = open(path("picture.tavrine"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(wFA.allQsTsksArray, rows);
    EXPECT_EQ(wFA.teamArray, teamRows);
}

// One cell as a step of a case: a plain click, or the last step's Alt- or Shift-gesture.
struct WfCell {
    WfTable table;
    int row, column;
};

// What a pick or a group leaves behind, and what Enter then writes with the second member ticked.
struct WfOutcome {
    int member, task, global;
    std::string taskButton, memberButton, editorTask;
    bool enterEnabled;
    std::vector<WfTaskRow> cueTasks;
    bool operator==(const WfOutcome&) const = default;
};

struct WfRouteCase {
    const char* what;
    std::vector<WfCell> before; // plain clicks first
    WfCell cell;
    Qt::KeyboardModifier gesture;
    Qt::KeyboardModifier returnKey; // with Return, on the cell that has the keyboard
};

class WfKeyRouteTest : public WfWindowUiTest {
protected:
    // A fresh document with two members, two cue tasks and a global task, the window active.
    WfWindow& prepared() {
        if (file_.isEmpty())
            file_ = makeDocument("route.tavrine", 3);
        // The same file each time, the last run's edits discarded.
        Document* document = controller().openDocument(file_, true, /*discardChanges=*/true);
        flushDeletes();
        EXPECT_NE(document, nullptr);
        WfWindow& window = windowOf(*document);
        addMembers(window, {{"Ann", "orchestrator"}, {"Ben", "copyist"}});
        addTask(window, "Orchestrate", false);
        addTask(window, "Copy", false);
        addTask(window, "Orchestra Day", true);
        addTask(window, "Mix Day", true);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        document_ = document;
        return window;
    }
    Document& document() const { return *document_; }
    static WfOutcome outcome(WfWindow& window) {
        WrkFloViewController& c = window.controller();
        WfOutcome seen{c.slctdTmTblRow,
                       c.slctdWfTblRow,
                       c.slctdGlbTblRow(),
                       window.taskButton()->text().toStdString(),
                       window.memberButton()->text().toStdString(),
                       c.editor().task,
                       window.enterButton()->isEnabled(),
                       {}};
        QAbstractItemModel* team = window.table(WfTable::Team)->model();
        if (team->flags(team->index(1, 2)).testFlag(Qt::ItemIsEnabled) && seen.enterEnabled) {
            team->setData(team->index(1, 2), Qt::Checked, Qt::CheckStateRole);
            window.enterButton()->click();
        }
        seen.cueTasks = wFA.allQsTsksArray;
        return seen;
    }

private:
    QString file_;
    Document* document_ = nullptr;
};

// Alt-click and Shift-click have a keyboard route in the window's Project menu: the same cell reached by
// the keyboard, with Alt+Return or Shift+Return, leaves the window as the click does.
TEST_F(WfKeyRouteTest, PickAndGroupByKeyboardDoWhatTheModifierClicksDo) {
    const WfRouteCase cases[] = {
        {"pick a member", {}, {WfTable::Team, 1, 0}, keys::kOption, Qt::AltModifier},
        {"pick a cue task", {}, {WfTable::Tasks, 1, 2}, keys::kOption, Qt::AltModifier},
        {"pick a global task", {}, {WfTable::Globals, 0, 0}, keys::kOption, Qt::AltModifier},
        {"a pick while a cell is loaded deselects",
         {{WfTable::Tasks, 0, 0}},
         {WfTable::Tasks, 1, 0},
         keys::kOption,
         Qt::AltModifier},
        {"a member pick while a cell is loaded deselects too",
         {{WfTable::Tasks, 0, 0}},
         {WfTable::Team, 1, 0},
         keys::kOption,
         Qt::AltModifier},
        {"gather a group",
         {{WfTable::Tasks, 0, 0}, {WfTable::Tasks, 0, 1}},
         {WfTable::Tasks, 1, 2},
         keys::kShift,
         Qt::ShiftModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WfWindow& before = prepared();
        for (const WfCell& step : c.before)
            click(before, step.table, step.row, step.column);
        const WfOutcome untouched = outcome(before);
        WfWindow& again = prepared();
        for (const WfCell& step : c.before)
            click(again, step.table, step.row, step.column);
        click(again, c.cell.table, c.cell.row, c.cell.column, c.gesture);
        const WfOutcome byClick = outcome(again);
        EXPECT_NE(byClick, untouched) << "the gesture changes something to compare";

        WfWindow& keyed = prepared();
        for (const WfCell& step : c.before)
            click(keyed, step.table, step.row, step.column);
        QTableView* table = keyed.table(c.cell.table);
        table->setFocus();
        table->setCurrentIndex(table->model()->index(c.cell.row, c.cell.column));
        QTest::keyClick(table, Qt::Key_Return, c.returnKey);
        EXPECT_EQ(outcome(keyed), byClick);
    }

    // The menu items are the same route, for the cell that has the keyboard.
    WfWindow& window = prepared();
    QTableView* tasks = window.table(WfTable::Tasks);
    tasks->setFocus();
    tasks->setCurrentIndex(tasks->model()->index(1, 0));
    ASSERT_NE(window.projectMenu(), nullptr);
    QAction* pick = window.projectMenu()->findChild<QAction*>("pickKeyboardRow");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    pick->trigger();
    EXPECT_EQ(window.controller().slctdWfTblRow, 1);
    EXPECT_EQ(window.taskButton()->text(), "Edit Task");
}

// ---- the whole job by keys alone ---------------------------------------------------------------------

// Where a step's keys go: the control that has the keyboard, or a control reached first by Tab.
enum class Reach { Here, Team, Tasks, Globals, Note, Enter };

struct KeyStep {
    Reach reach;
    Qt::Key key; // Qt::Key_unknown: only reach, or only type `text`
    Qt::KeyboardModifiers modifiers = {};
    const char* text = nullptr;
};

class WfKeysAloneTest : public WfKeyRouteTest {
protected:
    static QWidget* target(WfWindow& window, Reach reach) {
        switch (reach) {
        case Reach::Team:
            return window.table(WfTable::Team);
        case Reach::Tasks:
            return window.table(WfTable::Tasks);
        case Reach::Globals:
            return window.table(WfTable::Globals);
        case Reach::Note:
            return window.noteEdit();
        case Reach::Enter:
            return window.enterButton();
        case Reach::Here:
            break;
        }
        return nullptr;
    }
    // Tab until `reach` has the keyboard, as a user would go round the window.
    static bool tabTo(WfWindow& window, Reach reach) {
        QWidget* wanted = target(window, reach);
        for (int presses = 0; wanted && QApplication::focusWidget() != wanted && presses < 40; ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        return !wanted || QApplication::focusWidget() == wanted;
    }
    static void run(WfWindow& window, const std::vector<KeyStep>& steps) {
        for (const KeyStep& step : steps) {
            ASSERT_TRUE(tabTo(window, step.reach)) << "Tab reaches " << static_cast<int>(step.reach);
            if (step.text)
                QTest::keyClicks(QApplication::focusWidget(), step.text);
            if (step.key != Qt::Key_unknown)
                QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        }
    }
    // The task the editor shows, with its cue: "Copy@1M2", "Mix Day@Global"; empty when idle.
    static std::string shown(WfWindow& window) {
        const WfEditorFace& face = window.controller().editor();
        return face.task.empty() ? std::string() : face.task + "@" + face.cueId.string();
    }
};

// Load a task with the arrows, Shift+Tab... Tab round to the team, tick a member with Space, enter it with
// Return; undo takes it back. No click, no call into the window.
TEST_F(WfKeysAloneTest, AMemberIsAssignedEnteredAndUndoneByKeysAlone) {
    WfWindow& window = prepared();
    window.table(WfTable::Team)->setFocus(Qt::ActiveWindowFocusReason);
    const auto cueRows = wFA.allQsTsksArray;
    run(window, {{Reach::Tasks, Qt::Key_unknown}});
    EXPECT_EQ(shown(window), "") << "the keyboard coming into the table loads nothing";
    run(window, {{Reach::Here, Qt::Key_Down}});
    EXPECT_EQ(shown(window), "Copy@1M1");
    run(window, {{Reach::Here, Qt::Key_Right}});
    EXPECT_EQ(shown(window), "Copy@1M2");
    run(window, {{Reach::Team, Qt::Key_Down}, {Reach::Here, Qt::Key_Space}});
    EXPECT_EQ(shown(window), "Copy@1M2") << "moving in the team keeps the task";
    QAbstractItemModel* team = window.table(WfTable::Team)->model();
    EXPECT_EQ(team->data(team->index(1, 2), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(team->data(team->index(0, 2), Qt::CheckStateRole), Qt::Unchecked);
    run(window, {{Reach::Here, Qt::Key_Return}});

    auto assigned = cueRows;
    assigned[4][wftask::Assignment] = "01"; // task 1, cue 2
    EXPECT_EQ(wFA.allQsTsksArray, assigned);
    UndoManager& undo = document().undoManager();
    EXPECT_EQ(undo.undoActionName(), "Assignment");
    undo.undo();
    EXPECT_EQ(wFA.allQsTsksArray, cueRows);
    undo.redo();
    EXPECT_EQ(wFA.allQsTsksArray, assigned);
}

struct FollowCase {
    const char* what;
    std::vector<KeyStep> keys;
    std::string shown; // what the editor shows after the keys
    // The stored rows once the note "brass" is typed and Enter pressed (the last steps of every case).
    std::function<void(std::vector<WfTaskRow>& cue, std::vector<WfTaskRow>& global)> stored;
};

// The editor follows the cell the arrows move to, as a click on it does, but only while it holds nothing
// the user would lose: a change not entered yet, or a group gathered cell by cell. The keyboard coming
// into a table, and an arrow held with Ctrl, load nothing.
TEST_F(WfKeysAloneTest, TheEditorFollowsTheArrowsUnlessItHoldsUnenteredWork) {
    const std::vector<KeyStep> enterNote = {{Reach::Note, Qt::Key_unknown, {}, "brass"},
                                            {Reach::Enter, Qt::Key_Space}};
    const FollowCase cases[] = {
        {"the arrows carry the editor",
         {{Reach::Tasks, Qt::Key_Down}, {Reach::Here, Qt::Key_Right}, {Reach::Here, Qt::Key_End}},
         "Copy@1M3",
         [](auto& cue, auto&) { cue[5][wftask::Note] = "brass"; }},
        {"a typed note holds the editor on its task",
         {{Reach::Tasks, Qt::Key_Down},
          {Reach::Note, Qt::Key_unknown, {}, "brass"},
          {Reach::Tasks, Qt::Key_Right},
          {Reach::Here, Qt::Key_Up}},
         "Copy@1M1",
         [](auto& cue, auto&) { cue[3][wftask::Note] = "brassbrass"; }},
        {"the keyboard coming into a table loads nothing",
         {{Reach::Globals, Qt::Key_Return}, {Reach::Tasks, Qt::Key_unknown}},
         "Orchestra Day@Global",
         [](auto&, auto& global) { global[0][wftask::Note] = "brass"; }},
        {"the global tasks follow too",
         {{Reach::Globals, Qt::Key_Down}},
         "Mix Day@Global",
         [](auto&, auto& global) { global[1][wftask::Note] = "brass"; }},
        {"Ctrl with an arrow moves the keyboard only",
         {{Reach::Tasks, Qt::Key_Down}, {Reach::Here, Qt::Key_Right, Qt::ControlModifier}},
         "Copy@1M1",
         [](auto& cue, auto&) { cue[3][wftask::Note] = "brass"; }},
        {"a gathered group stays while the arrows move on",
         {{Reach::Tasks, Qt::Key_Down},
          {Reach::Here, Qt::Key_Right, Qt::ControlModifier},
          {Reach::Here, Qt::Key_Return, Qt::ShiftModifier},
          {Reach::Here, Qt::Key_Right},
          {Reach::Here, Qt::Key_Return, Qt::ShiftModifier},
          {Reach::Team, Qt::Key_Down},
          {Reach::Here, Qt::Key_Space}},
         "Copy@1M1",
         [](auto& cue, auto&) {
             for (const size_t row : {size_t{3}, size_t{4}, size_t{5}}) {
                 cue[row][wftask::Note] = "brass";
                 cue[row][wftask::Assignment] = "01";
             }
         }},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.what);
        WfWindow& window = prepared();
        window.table(WfTable::Team)->setFocus(Qt::ActiveWindowFocusReason);
        auto cue = wFA.allQsTsksArray;
        auto global = wFA.mstrGlblTaskArray;
        run(window, c.keys);
        EXPECT_EQ(shown(window), c.shown);
        run(window, enterNote);
        c.stored(cue, global);
        EXPECT_EQ(wFA.allQsTsksArray, cue);
        EXPECT_EQ(wFA.mstrGlblTaskArray, global);
    }
}

// The desktop's window keys reach the window from every control of it: no table, date or text takes
// Ctrl+Q, Ctrl+S or Ctrl+W for itself.
TEST_F(WfKeysAloneTest, WindowKeysReachTheWindowFromEveryControl) {
    WfWindow& window = prepared();
    run(window, {{Reach::Tasks, Qt::Key_Down}});
    window.dueBox()->click(); // the due date shows
    ASSERT_TRUE(window.dueEdit()->isVisible());
    // Stand-ins for the items of the shared menus, which hold these keys in every window (the desktop's
    // Quit key, Ctrl+Q, is spelled out: the offscreen platform binds none). The real items give up their
    // keys meanwhile, so that each key has one owner, and take them back afterwards.
    int quit = 0, save = 0, closed = 0;
    const struct {
        QKeySequence keys;
        int* count;
    } items[] = {{QKeySequence(Qt::CTRL | Qt::Key_Q), &quit},
                 {QKeySequence(Qt::CTRL | Qt::Key_S), &save},
                 {QKeySequence(Qt::CTRL | Qt::Key_W), &closed}};
    QList<std::pair<QAction*, QList<QKeySequence>>> heldKeys;
    for (QAction* action : window.findChildren<QAction*>()) {
        const QList<QKeySequence> keys = action->shortcuts();
        const bool held = std::any_of(std::begin(items), std::end(items),
                                      [&keys](const auto& item) { return keys.contains(item.keys); });
        if (held) {
            heldKeys.append({action, keys});
            action->setShortcuts({});
        }
    }
    ASSERT_FALSE(heldKeys.isEmpty()) << "the window's own Close Window item holds Ctrl+W";
    for (const auto& item : items) {
        auto* action = new QAction(&window);
        action->setShortcut(item.keys);
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [count = item.count] { ++*count; });
    }
    const QList<QWidget*> controls = {window.table(WfTable::Team),
                                      window.table(WfTable::Tasks),
                                      window.table(WfTable::Globals),
                                      window.dueBox(),
                                      window.dueEdit(),
                                      window.noteEdit(),
                                      window.enterButton(),
                                      window.taskButton()};
    for (QWidget* control : controls) {
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
        QTest::keyClick(control, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(control, Qt::Key_W, Qt::ControlModifier);
    }
    for (const auto& [action, keys] : heldKeys)
        action->setShortcuts(keys);
    const int expected = static_cast<int>(controls.size());
    EXPECT_EQ(quit, expected);
    EXPECT_EQ(save, expected);
    EXPECT_EQ(closed, expected);
}

TEST_F(WfWindowUiTest, ASessionsGlobalTaskRemovedWithTheWindowNeverShown) {
    Document* document = open(makeDocument("sessions.tavrine", 2));
    ASSERT_NE(document, nullptr);
    UndoManager& undo = document->undoManager();
    ASSERT_TRUE(inA.nameSession(2, "Brass"));
    ASSERT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    wFA.mstrGlblTaskArray[0][wftask::Due] = "dYes";
    wFA.mstrGlblTaskArray[0][wftask::DueDate] = "03-10-2025 09:00";
    inA.ssnDatesFromGlbls();
    EXPECT_EQ(inA.ssnDateArray[2], "03-10-2025 09:00");
    EXPECT_FALSE(document->wfWindow()->isVisible());

    ASSERT_TRUE(dltSlctdGlbl(0, GlobalRemoval::FromWindow));
    EXPECT_EQ(inA.ssnNmeArray[2], "");
    EXPECT_EQ(inA.ssnDateArray[2], "");
    undo.undo();
    EXPECT_EQ(inA.ssnNmeArray[2], "Brass");
    EXPECT_EQ(inA.ssnDateArray[2], "03-10-2025 09:00");
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
}

TEST_F(WfWindowUiTest, TabTakesTheFocusOutOfEachTable) {
    WfWindow* active = activeWindowWithARowInEachTable("tabout.tavrine");
    ASSERT_NE(active, nullptr);
    WfWindow& window = *active;
    for (const WfTable which : {WfTable::Team, WfTable::Tasks, WfTable::Globals}) {
        QTableView* view = window.table(which);
        for (const int key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            view->setFocus();
            // A cell with others after it for Tab and before it for Shift+Tab.
            ASSERT_GT(view->model()->rowCount(), 0) << view->objectName().toStdString();
            const int column = key == Qt::Key_Tab ? 0 : view->model()->columnCount() - 1;
            view->setCurrentIndex(view->model()->index(0, column));
            ASSERT_EQ(QApplication::focusWidget(), view) << view->objectName().toStdString();
            QTest::keyClick(view, static_cast<Qt::Key>(key));
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && focus != view && !view->isAncestorOf(focus))
                << view->objectName().toStdString() << (key == Qt::Key_Tab ? " Tab" : " Shift+Tab");
        }
    }
}

// Tab goes through the window as it reads: the team and the global tasks side by side, the cue tasks
// below them, then the buttons; Shift+Tab comes back the same way.
TEST_F(WfWindowUiTest, TabFollowsTheReadingOrder) {
    WfWindow* active = activeWindowWithARowInEachTable("taborder.tavrine");
    ASSERT_NE(active, nullptr);
    WfWindow& window = *active;
    const QStringList order{"teamTableView", "glblTableView", "wfTableView",
                            "addMmbrBttn",   "addEdtTskBttn", "tsksToCalendarBttn"};
    window.table(WfTable::Team)->setFocus(Qt::TabFocusReason);
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(forward.join(", ").toStdString(), order.join(", ").toStdString());
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward.prepend(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(backward.join(", ").toStdString(), order.join(", ").toStdString());
}

// Counts the times a window is shown.
class WfRefreshShows : public QObject {
public:
    WfRefreshShows(QWidget& window, int& count) : window_(window), count_(count) {
        window_.installEventFilter(this);
    }
    ~WfRefreshShows() override { window_.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count_ += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }

private:
    QWidget& window_;
    int& count_;
};

// A change to the cues (a cue entered in Cue Info, an edit in the cue editor) refreshes project
// management and instrumentation where they stand: the window the user works in stays in front with the
// keyboard, and the refreshed windows show the new state.
TEST_F(WfWindowUiTest, ARefreshLeavesTheWindowTheUserWorksInActive) {
    Document* opened = open(makeDocument("refresh.tavrine", 2));
    ASSERT_NE(opened, nullptr);
    Document& document = *opened;
    WfWindow& window = windowOf(document);
    addTask(window, "Mix", false);
    document.showInstWindow();
    InstWindow* inst = document.instWindow();
    ASSERT_NE(inst, nullptr);
    SnWindow* sn = document.snViewCntrlrDoc();
    sn->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sn));
    const int cueTasks = window.table(WfTable::Tasks)->model()->rowCount();
    int shown = 0;
    WfRefreshShows shows(window, shown);
    NotificationCenter::defaultCenter().post(notification::updateMe);
    // A window shown again would take the front once the window system has answered; none is.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(QApplication::activeWindow(), sn);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(inst->isVisible());
    EXPECT_EQ(window.table(WfTable::Tasks)->model()->rowCount(), cueTasks);
}

} // namespace
