/*
 * These tests drive the timing notes window through a real document: a fixture fills the
 * program-wide stores, writes them to a file and opens it again. One test follows a whole session
 * of selecting, editing, switching cue, undoing, redoing and closing. Two more feed tables of key
 * presses to the event table, and the last checks the end of the context menu. Results are read
 * both from what the window displays and from the shared stores behind it, so each test starts by
 * resetting those stores.
 */
#include "app/ui/ShellFixture.h"

#include "app/AppDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "spotting/ui/SnWindow.h"
#include "state/NotificationNames.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Cue rows and timing notes are compared as one value, so an undo that restores one but not the
// other fails the test.
struct Stores {
    std::vector<CueRow> cues;
    TnSnapshot notes;
    bool operator==(const Stores&) const = default;
};

// The cue rows are copied, so a later edit to the live array leaves an earlier result as it was.
Stores stores() {
    return {sNA.spNtArray, tNA.tnSnapshot()};
}

class TnWindowUiTest : public ShellTest {
protected:
    // Three cues with their default timing notes: M at Mx In, T at the sync point, T at Mx Out.
    Document* openThreeCues() {
        // The stores are shared by the whole process, so whatever an earlier test left there has
        // to go before the cues are built.
        resetProgramWide();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        std::vector<CueRow> rows;
        const int64_t ins[] = {1000, 3000, 5000};
        for (int k = 0; k < 3; ++k) {
            // buildCueArray leaves its row in sNA.cueArray, which the next round overwrites, hence
            // the copy into rows. For k = 1 the cue is 1M02, in at 3000 and out at 3600.
            sNA.buildCueArray(ins[k], ins[k] + 600, "1M0" + std::to_string(k + 1),
                              "Cue " + std::to_string(k + 1), "in", "out", "", "BI", ins[k] + 48, "hit", true,
                              "cU", 3);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        sOTO.hasTimingNotes = true;
        // This takes no arguments and works from the shared stores, so the sorted cues have to be
        // in place before it.
        tNA.makeAllDefaultTn();
        sOTO.buildFileArray(sNA.spNtArray);
        writeBytes(path("three.tavrine"), *aTSL.encode().bytes);
        // Clearing the stores again means that what the tests see has come from the file and is
        // not left over from building it.
        resetProgramWide();
        return open(path("three.tavrine"));
    }

    static QAction* action(QWidget& window, const char* name) { return window.findChild<QAction*>(name); }

    // The Timing Notes window of the second cue, active, its table of three events with the keyboard;
    // null when any of that fails.
    TnWindow* timingNotesOfTheSecondCueWithTheKeyboard() {
        Document* document = openThreeCues();
        if (!document)
            return nullptr;
        TnWindow* tn = document->tnWindow();
        SnWindow* sn = document->snViewCntrlrDoc();
        sn->controller().slctTbleRows(5);
        // The window is opened by the same action a user would trigger, after the cue is selected,
        // because the window takes its cue from that selection.
        action(*sn, "showTimingNotesItem")->trigger();
        tn->activateWindow();
        if (!tn->isVisible() || !QTest::qWaitForWindowActive(tn))
            return nullptr;
        tn->table()->setFocus(Qt::TabFocusReason);
        return tn->table()->model()->rowCount() == 3 ? tn : nullptr;
    }

    // A key on the table, the rows selected after it and what the Add/Edit button then reads.
    struct KeyStep {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> rows;
        const char* button;
    };
    // The steps form one sequence: each key acts on the selection and current event left by the
    // step before, so inserting or moving a step changes what the later ones should expect. The
    // array is taken by reference so that its length is deduced.
    template <size_t N> static void runKeySteps(TnWindow& tn, const KeyStep (&steps)[N]) {
        QTableView* table = tn.table();
        for (const KeyStep& step : steps) {
            QTest::keyClick(table, step.key, step.modifiers);
            std::vector<int> rows;
            for (const QModelIndex& index : table->selectionModel()->selectedRows())
                rows.push_back(index.row());
            // selectedRows promises no order, while the expected rows are listed in ascending
            // order.
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, step.rows) << step.what;
            EXPECT_EQ(tn.addEditButton()->text(), step.button) << step.what;
        }
    }
    // Rows are added one at a time, so {0, 1, 2} passes through the pair {0, 1} before the third
    // arrives. The Rows flag widens each index to its full row, as selectedRows reports only rows
    // selected in every column.
    static void selectRows(QTableView& table, std::vector<int> rows) {
        table.clearSelection();
        for (int r : rows)
            table.selectionModel()->select(table.model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Returns the item's text without mnemonic marks, so "&Undo" would read "Undo", or a null
    // string when the menu or item is absent.
    static QString editMenuText(QMainWindow& window, const char* item) {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == "Edit") {
                // The menu is never really opened here, so the signal is sent by hand to let the
                // window bring its item texts up to date before they are read.
                emit top->menu()->aboutToShow();
                return top->menu()->findChild<QAction*>(item)
                           ? top->menu()->findChild<QAction*>(item)->text().remove('&')
                           : QString();
            }
        return {};
    }
};

TEST_F(TnWindowUiTest, OpenSelectEditSwitchUndoRedoAndClose) {
    Document* document = openThreeCues();
    ASSERT_NE(document, nullptr);
    TnWindow* tn = document->tnWindow();
    SnWindow* sn = document->snViewCntrlrDoc();
    ASSERT_NE(tn, nullptr);
    // The window exists as soon as the document is open, but stays hidden until asked for.
    EXPECT_FALSE(tn->isVisible());
    EXPECT_FALSE(sOTO.doingTimngNotes);

    sn->controller().slctTbleRows(5); // cue 2
    action(*sn, "showTimingNotesItem")->trigger();
    ASSERT_TRUE(tn->isVisible());
    // The title joins the production name set in openThreeCues with the id of the selected cue.
    EXPECT_EQ(tn->windowTitle(), "Picture: Timing Notes \u2014 1M02");
    EXPECT_EQ(tn->findChild<QLineEdit*>("cueIdFld")->text(), "1M02");
    QTableView* table = tn->table();
    ASSERT_EQ(table->model()->rowCount(), 3);

    selectRows(*table, {1});
    EXPECT_EQ(tn->addEditButton()->text(), "Edit Event");
    selectRows(*table, {0, 2});
    EXPECT_EQ(tn->addEditButton()->text(), "Find Tempo");
    EXPECT_TRUE(tn->addEditButton()->isEnabled());
    // Selecting a third event from code empties the selection, unlike a third one picked by key,
    // which is refused and leaves the pair.
    selectRows(*table, {0, 1, 2});
    EXPECT_EQ(tn->addEditButton()->text(), "Add Event");
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());

    // Five changes: hit on, picture edit, hit off, hit on, picture edit again.
    std::vector<Stores> before;
    auto* model = table->model();
    // The stores are saved ahead of the edit, so before[k] is the state that undoing change k must
    // bring back. A failed ASSERT here leaves only the lambda, and the test goes on.
    auto change = [&](int column, int row, QVariant value, int role) {
        before.push_back(stores());
        ASSERT_TRUE(model->setData(model->index(row, column), value, role));
    };
    change(TnTableModel::Hit, 1, Qt::Checked, Qt::CheckStateRole);
    // The indexes count from zero: cue 2, then its second event, then the field. Values are stored
    // as text, so a ticked box reads "1".
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][1][tn::Hit], "1");
    change(TnTableModel::PicEdit, 2, 3, Qt::EditRole);
    EXPECT_EQ(tNA.qsEvntsArraysArray[1][2][tn::PicEdtType], "3");
    change(TnTableModel::Hit, 2, Qt::Checked, Qt::CheckStateRole);
    change(TnTableModel::Hit, 1, Qt::Unchecked, Qt::CheckStateRole);
    change(TnTableModel::PicEdit, 1, 1, Qt::EditRole);
    const Stores last = stores();
    EXPECT_EQ(editMenuText(*tn, "undoItem"), "Undo Change Picture Edit");

    // Switching cue from the spotting notes: beside a hidden movie the window stays on its cue, beside a
    // shown one it follows.
    sn->controller().slctTbleRows(-1);
    sn->controller().slctTbleRows(10); // cue 3
    EXPECT_EQ(tn->findChild<QLineEdit*>("cueIdFld")->text(), "1M02");
    EXPECT_EQ(tn->controller().mSR(), 1);
    sOTO.mvVisible = true; // as the movie window sets it while shown
    // The -1 call separates the two calls for row 10, so the second is not a plain repeat of the
    // first.
    sn->controller().slctTbleRows(-1);
    sn->controller().slctTbleRows(10);
    // The flag is shared too, so it goes back at once and the remaining steps run as beside a
    // hidden movie.
    sOTO.mvVisible = false;
    EXPECT_EQ(tn->findChild<QLineEdit*>("cueIdFld")->text(), "1M03");
    EXPECT_EQ(tn->controller().mSR(), 2);

    UndoManager& undo = document->undoManager();
    // Indexed like before: names[k] is the label of change k.
    const char* names[] = {"Change Hit Status", "Change Picture Edit", "Change Hit Status",
                           "Change Hit Status", "Change Picture Edit"};
    // Undo runs while the window is on cue 3 although the edits belong to cue 2, so it must
    // restore the stores whichever cue is displayed.
    for (int k = 4; k >= 1; --k) {
        EXPECT_EQ(editMenuText(*tn, "undoItem"), QString("Undo ") + names[k]);
        undo.undo();
        EXPECT_EQ(stores(), before[k]) << k;
        EXPECT_EQ(editMenuText(*tn, "redoItem"), QString("Redo ") + names[k]);
        EXPECT_EQ(table->model()->rowCount(), 3);
    }
    // Five changes were made but only four can be taken back: the first has dropped out of the
    // history, so before[0] is never reached.
    EXPECT_FALSE(undo.canUndo());
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(editMenuText(*tn, "redoItem"), QString("Redo ") + names[k]);
        undo.redo();
        // Redoing change k gives the state saved ahead of change k + 1: redo 1 must equal
        // before[2]. Nothing was saved after change 4, so that one is compared with last.
        EXPECT_EQ(stores(), k < 4 ? before[static_cast<size_t>(k) + 1] : last) << k;
        EXPECT_EQ(editMenuText(*tn, "undoItem"), QString("Undo ") + names[k]);
        EXPECT_EQ(table->model()->rowCount(), 3);
    }
    EXPECT_EQ(stores(), last);

    auto& center = NotificationCenter::defaultCenter();
    center.post(notification::closeExEditQ);
    EXPECT_FALSE(tn->isVisible());
    EXPECT_FALSE(sOTO.tnDsplyLoaded);
    // Each way of closing needs a visible window to act on, so the window is reopened between
    // them.
    sn->controller().slctTbleRows(-1);
    sn->controller().slctTbleRows(5);
    action(*sn, "showTimingNotesItem")->trigger();
    ASSERT_TRUE(tn->isVisible());
    center.post(notification::closePerCueWindows);
    EXPECT_FALSE(tn->isVisible());
    sn->controller().slctTbleRows(-1);
    sn->controller().slctTbleRows(5);
    action(*sn, "showTimingNotesItem")->trigger();
    ASSERT_TRUE(tn->isVisible());
    // Closing the document may destroy the window or merely hide it. The QPointer turns null in
    // the first case, so the check never touches a deleted object.
    QPointer<TnWindow> watched(tn);
    document->close(); // posts "closingFile"
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
}

// Up and Down move the selection by event, Home and End to the first and last; Shift with an arrow
// extends it from there, as in any list.
TEST_F(TnWindowUiTest, KeysMoveTheSelectionByEvent) {
    TnWindow* tn = timingNotesOfTheSecondCueWithTheKeyboard();
    ASSERT_NE(tn, nullptr);
    // The last step starts from the pair {0, 1} with event 1 current, so a plain Down drops both
    // and selects event 2.
    const KeyStep steps[] = {
        {"Down", Qt::Key_Down, {}, {0}, "Edit Event"},
        {"Down", Qt::Key_Down, {}, {1}, "Edit Event"},
        {"End", Qt::Key_End, {}, {2}, "Edit Event"},
        {"Down at the last event", Qt::Key_Down, {}, {2}, "Edit Event"},
        {"Up", Qt::Key_Up, {}, {1}, "Edit Event"},
        {"Home", Qt::Key_Home, {}, {0}, "Edit Event"},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, {0, 1}, "Find Tempo"},
        {"Down from the pair", Qt::Key_Down, {}, {2}, "Edit Event"},
    };
    runKeySteps(*tn, steps);
}

// Two events at most are selected. A key that would select a third (Shift with an arrow past the pair,
// Ctrl+Space on another event) is refused and the pair stays; Ctrl with an arrow moves the current
// event alone, so that Ctrl+Space picks two events apart and lets either go again.
TEST_F(TnWindowUiTest, KeysKeepTheSelectionToTwoEvents) {
    TnWindow* tn = timingNotesOfTheSecondCueWithTheKeyboard();
    ASSERT_NE(tn, nullptr);
    // A refused key must leave the current event alone as well: had the third Shift+Down moved it
    // to event 2, Shift+Up would return to {0, 1} and not {0}. Later, two Ctrl+Down presses take
    // the current event from 0 to 2 while {0} stays selected, and Ctrl+Space then makes {0, 2}.
    const KeyStep steps[] = {
        {"Down", Qt::Key_Down, {}, {0}, "Edit Event"},
        {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, {0, 1}, "Find Tempo"},
        {"a third Shift+Down", Qt::Key_Down, Qt::ShiftModifier, {0, 1}, "Find Tempo"},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, {0, 1}, "Find Tempo"},
        {"Shift+Up gives the second back", Qt::Key_Up, Qt::ShiftModifier, {0}, "Edit Event"},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {0}, "Edit Event"},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, {0}, "Edit Event"},
        {"Ctrl+Space adds the last event", Qt::Key_Space, Qt::ControlModifier, {0, 2}, "Find Tempo"},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, {0, 2}, "Find Tempo"},
        {"Ctrl+Space on a third event", Qt::Key_Space, Qt::ControlModifier, {0, 2}, "Find Tempo"},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {0, 2}, "Find Tempo"},
        {"Ctrl+Space lets the first go", Qt::Key_Space, Qt::ControlModifier, {2}, "Edit Event"},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, {2}, "Edit Event"},
        {"Ctrl+Space lets the last go", Qt::Key_Space, Qt::ControlModifier, {}, "Add Event"},
    };
    runKeySteps(*tn, steps);
}

TEST_F(TnWindowUiTest, ContextMenuEndsWithThePickupItems) {
    Document* document = openThreeCues();
    QMenu* menu = document->tnWindow()->contextMenu();
    const auto items = menu->actions();
    // Items are counted from the end, so entries added earlier in the menu do not disturb the
    // test; with fewer than three, the indexes below would be negative.
    ASSERT_GE(items.size(), 3);
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    EXPECT_EQ(items[items.size() - 2]->text(), "Add &Pickup Bar...");
    EXPECT_EQ(items[items.size() - 2]->data().toInt(), 99);
    EXPECT_EQ(items[items.size() - 1]->text(), "Remove Pickup &Bar");
    EXPECT_EQ(items[items.size() - 1]->data().toInt(), 100);
}

} // namespace
