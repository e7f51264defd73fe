// The project-management window's Project menu: Add Task… is there whenever the window is, enabled as
// its button below the tables is, on Ctrl+Shift+N, and opens the task sheet, from the menu and from the
// keys alike, wherever the keyboard is in the window.

#include "app/ui/ShellFixture.h"

#include "projects/WorkFlowArrays.h"
#include "projects/ui/WfSheetDialogs.h"
#include "projects/ui/WfWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class WfProjectMenuTest : public ShellTest {
protected:
    // The window of a fresh document with two cues, active.
    WfWindow* activeWindow() {
        Document* document = open(makeDocument("tasks.tavrine", 2));
        if (!document)
            return nullptr;
        document->showWfWindow();
        WfWindow* window = document->wfWindow();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }

    // The item of the window's Project menu named `name`, or null.
    static QAction* projectItem(WfWindow& window, const char* name) {
        auto* menu = window.findChild<QMenu*>("projectMenu");
        if (!menu)
            return nullptr;
        const QList<QAction*> items = menu->actions();
        const auto found =
            std::find_if(items.begin(), items.end(), [name](QAction* a) { return a->objectName() == name; });
        return found == items.end() ? nullptr : *found;
    }

    // Runs `route`; the task sheet it opens, if any, adds the task `name`. Whether the sheet opened.
    static bool sheetAddsTask(const std::function<void()>& route, const QString& name) {
        bool opened = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* sheet = dynamic_cast<AddTaskDialog*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            opened = true;
            sheet->nameField()->setText(name);
            sheet->globalBox()->setChecked(false);
            sheet->commitButton()->click();
            if (sheet->isVisible())
                sheet->reject();
        });
        timer.start(0);
        route();
        return opened;
    }
};

TEST_F(WfProjectMenuTest, AddTaskIsEnabledOnCtrlShiftNAndOpensTheTaskSheet) {
    WfWindow* window = activeWindow();
    ASSERT_NE(window, nullptr);
    QAction* item = projectItem(*window, "addTaskItem");
    ASSERT_NE(item, nullptr) << "Project › Add Task…";
    EXPECT_EQ(item->text(), "Add &Task\u2026");
    EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), "Ctrl+Shift+N");

    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Route {
        const char* what;
        QWidget* focus; // what has the keyboard when the menu shows or the keys are pressed
        std::function<void()> run;
    };
    const Route routes[] = {
        {"the menu item, a table having the keyboard", window->table(WfTable::Tasks),
         [item] { item->trigger(); }},
        {"the menu item, the task button having the keyboard", window->taskButton(),
         [item] { item->trigger(); }},
        {"Ctrl+Shift+N in the team table", window->table(WfTable::Team),
         [&] { QTest::keyClick(window->table(WfTable::Team), Qt::Key_N, ctrlShift); }},
        {"Ctrl+Shift+N in the global tasks", window->table(WfTable::Globals),
         [&] { QTest::keyClick(window->table(WfTable::Globals), Qt::Key_N, ctrlShift); }},
        {"Ctrl+Shift+N on the task button", window->taskButton(),
         [&] { QTest::keyClick(window->taskButton(), Qt::Key_N, ctrlShift); }},
    };
    std::vector<std::string> added;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        route.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), route.focus);
        // A task can be added whatever has the keyboard, as with the button below the tables.
        emit window->findChild<QMenu*>("projectMenu")->aboutToShow();
        EXPECT_TRUE(item->isEnabled());
        const QString name = QString("Task %1").arg(added.size() + 1);
        const bool opened = sheetAddsTask(route.run, name);
        EXPECT_TRUE(opened) << "the task sheet opens";
        if (opened)
            added.push_back(name.toStdString());
        EXPECT_EQ(wFA.justTsksArray, added);
    }
}

} // namespace
