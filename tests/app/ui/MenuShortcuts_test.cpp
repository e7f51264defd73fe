// Every key shown beside a menu item works from the window whose menu shows it: pressed in that window,
// it reaches that item whenever the menu, opened at that moment, would show the item enabled, and never
// reaches it when the menu would show it disabled. The windows are walked in the states that enable
// their items, and each item with a key must have been reached in one of them.

#include "ShellFixture.h"

#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "platform/UndoManager.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenu>
#include <QShortcutEvent>
#include <QTableView>
#include <QTest>
#include <map>
#include <set>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Takes every shortcut event before the item sees it: the walk learns which item a key reaches without
// running the command (no dialog opens, nothing is deleted).
class ShortcutCatcher : public QObject {
public:
    std::vector<QObject*> reached;
    bool ambiguous = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        ambiguous = ambiguous || static_cast<QShortcutEvent*>(event)->isAmbiguous();
        reached.push_back(watched);
        return true;
    }
};

std::string describe(const QAction& action, const QKeySequence& key) {
    return QString("%1 [%2]").arg(QString(action.text()).remove('&'), key.toString()).toStdString();
}

class MenuShortcutsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        qApp->installEventFilter(&catcher);
    }
    void TearDown() override {
        qApp->removeEventFilter(&catcher);
        ShellTest::TearDown();
    }

    // The items with keys in the window's menus (its menu bar's and its context menus).
    static std::vector<QAction*> itemsWithKeys(QMainWindow& window) {
        std::vector<QAction*> items;
        std::set<QAction*> seen;
        for (QMenu* menu : window.findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (!action->menu() && !action->shortcuts().isEmpty() && seen.insert(action).second)
                    items.push_back(action);
        return items;
    }

    // Whether the item shows enabled in a menu of the window opened now.
    static bool shownEnabled(QMainWindow& window, QAction& action) {
        for (QMenu* menu : window.findChildren<QMenu*>())
            if (menu->actions().contains(&action))
                emit menu->aboutToShow();
        return action.isEnabled();
    }

    // Presses every item's keys in `window`, the focus on its list (a text field would keep some keys).
    void walk(QMainWindow& window, const std::string& state) {
        window.show();
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << state;
        const auto lists = window.findChildren<QAbstractItemView*>();
        QWidget* focus = lists.isEmpty() ? static_cast<QWidget*>(&window) : lists.front();
        focus->setFocus();
        for (QAction* action : itemsWithKeys(window)) {
            for (const QKeySequence& key : action->shortcuts()) {
                catcher.reached.clear();
                catcher.ambiguous = false;
                QTest::keySequence(focus, key);
                const bool enabled = shownEnabled(window, *action);
                const std::string where = state + ": " + describe(*action, key);
                const bool hit = std::find(catcher.reached.begin(), catcher.reached.end(), action) !=
                                 catcher.reached.end();
                if (enabled) {
                    EXPECT_TRUE(hit && catcher.reached.size() == 1) << where << " does not reach its item";
                    EXPECT_FALSE(catcher.ambiguous) << where << " is taken by another item too";
                    reachedOnce[&window].insert(action);
                } else {
                    EXPECT_FALSE(hit) << where << " runs while its item shows disabled";
                }
            }
        }
    }

    // Every item with a key was reached in one of the states walked.
    void expectAllReached(QMainWindow& window, const char* name) {
        for (QAction* action : itemsWithKeys(window))
            EXPECT_TRUE(reachedOnce[&window].count(action))
                << name << ": " << describe(*action, action->shortcut()) << " never reached";
    }

    ShortcutCatcher catcher;
    std::map<QMainWindow*, std::set<QAction*>> reachedOnce;
};

TEST_F(MenuShortcutsTest, EveryWindowsKeysReachTheirItems) {
    // Three cues with timing notes and a note item "A".
    Document* document = open(makeTimingNotesDocument("keys.tavrine", 3, "A\u2192 a\r***\rfree"));
    ASSERT_NE(document, nullptr);
    SnWindow& sn = *document->snViewCntrlrDoc();
    UndoManager& undo = document->undoManager();

    // The spotting notes: nothing selected with an undo step, then a cue selected with a redo step.
    enterComposer(*document, "Ada");
    walk(sn, "spotting notes, nothing selected");
    undo.undo();
    sn.controller().slctTbleRows(5);
    walk(sn, "spotting notes, a cue selected");
    expectAllReached(sn, "spotting notes");

    // The Timing Notes window of the selected cue, and its timeline.
    sn.controller().showTimingNotes();
    TnWindow* tn = document->tnWindow();
    ASSERT_TRUE(tn && tn->isVisible());
    walk(*tn, "timing notes, no event selected");
    enterComposer(*document, "Ada");
    tn->table()->selectionModel()->select(tn->table()->model()->index(1, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    walk(*tn, "timing notes, an event selected");
    // The Window menu's Timing Notes items wait for a cue chosen in the spotting notes.
    sn.controller().slctTbleRows(5);
    walk(*tn, "timing notes, a cue selected in the spotting notes");
    sn.controller().unselectCue();
    expectAllReached(*tn, "timing notes");
    tn->controller().showTnLayout();
    ASSERT_NE(tn->layoutWindow(), nullptr);
    walk(*tn->layoutWindow(), "timeline, an undo step");
    undo.undo();
    walk(*tn->layoutWindow(), "timeline, a redo step");
    sn.controller().slctTbleRows(5);
    walk(*tn->layoutWindow(), "timeline, a cue selected in the spotting notes");
    sn.controller().unselectCue();
    expectAllReached(*tn->layoutWindow(), "timeline");

    // The cue-list windows.
    document->showSclWindow();
    document->showMqlWindow();
    document->showInstWindow();
    document->showWfWindow();
    std::vector<std::pair<QMainWindow*, const char*>> lists = {{document->sclWindow(), "Super Cue List"},
                                                               {document->mqlWindow(), "master cue list"},
                                                               {document->instWindow(), "instrumentation"},
                                                               {document->wfWindow(), "project management"}};
    for (auto [window, name] : lists) {
        ASSERT_NE(window, nullptr) << name;
        enterComposer(*document, "Ada");
        walk(*window, std::string(name) + ", an undo step");
        undo.undo();
        walk(*window, std::string(name) + ", a redo step");
        sn.controller().slctTbleRows(5);
        walk(*window, std::string(name) + ", a cue selected in the spotting notes");
        sn.controller().unselectCue();
        if (window == document->sclWindow()) {
            // A click on the note item's column header picks it.
            QHeaderView* header = document->sclWindow()->table()->horizontalHeader();
            const int column = header->count() - 1;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
            ASSERT_TRUE(sOTO.noteItmSlctd);
            walk(*window, std::string(name) + ", a note item picked");
        }
        expectAllReached(*window, name);
    }
}

// The key of Delete Cue deletes the selected cue from the spotting notes' list, as the menu item does.
TEST_F(MenuShortcutsTest, CtrlBackspaceDeletesTheCueSelectedInTheList) {
    qApp->removeEventFilter(&catcher); // the command runs
    Document* document = open(makeDocument("delete.tavrine", 2));
    SnWindow& sn = *document->snViewCntrlrDoc();
    sn.show();
    sn.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sn));
    QTableView* table = sn.table();
    table->setFocus();
    // A click on the second cue's line, as the user selects it.
    const int y = table->rowViewportPosition(5 + 1) + 1;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    ASSERT_TRUE(sOTO.slctnExsts);
    QTest::keyClick(table, Qt::Key_Backspace, Qt::ControlModifier);
    ASSERT_EQ(sNA.spNtArray.size(), 1u) << "the last cue goes without a question";
    EXPECT_EQ(cueCell(sNA.spNtArray[0], cue::CueId), "1M1");
    EXPECT_EQ(document->undoManager().undoActionName(), "Delete Cue");
}

} // namespace
