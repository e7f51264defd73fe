// Tab and Shift+Tab walk the controls of a window the keyboard can use, and only those: each stop is a
// visible, enabled control that shows the keyboard is in it (an empty table shows nothing), and the
// window's buttons are among them. Real windows, the shell's keys.

#include "ShellFixture.h"

#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class TabStopsTest : public ShellTest {
protected:
    static std::string describe(const QWidget* widget) {
        if (!widget)
            return "none";
        return widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString();
    }

    // Whether the keyboard can be seen where it is.
    static bool showsKeyboard(const QWidget* widget) {
        if (!widget || !widget->isVisible() || !widget->isEnabled())
            return false;
        const auto* list = qobject_cast<const QAbstractItemView*>(widget);
        return !list || (list->model() && list->model()->rowCount() > 0);
    }
};

TEST_F(TabStopsTest, EveryStopShowsTheKeyboardAndTheButtonsAreReachedBothWays) {
    struct Case {
        const char* window;
        // Opens the window and answers it with the button Tab must reach.
        std::function<std::pair<QWidget*, QWidget*>(Document&)> open;
    };
    const Case cases[] = {
        {"Project Management on the first visit",
         [](Document& doc) {
             doc.showWfWindow();
             WfWindow& wf = *doc.wfWindow();
             return std::pair<QWidget*, QWidget*>{&wf, wf.taskButton()};
         }},
        {"Project Management after the task sheet is closed with Escape",
         [](Document& doc) {
             doc.showWfWindow();
             WfWindow& wf = *doc.wfWindow();
             QTimer::singleShot(0, [] {
                 if (QWidget* sheet = QApplication::activeModalWidget())
                     QTest::keyClick(sheet, Qt::Key_Escape);
             });
             wf.taskButton()->click();
             return std::pair<QWidget*, QWidget*>{&wf, wf.taskButton()};
         }},
        {"Timing Notes",
         [](Document& doc) {
             SnWindow& sn = *doc.snViewCntrlrDoc();
             sn.controller().slctTbleRows(0);
             sn.controller().showTimingNotes();
             TnWindow& tn = *doc.tnWindow();
             return std::pair<QWidget*, QWidget*>{&tn, tn.addEditButton()};
         }},
    };
    for (const Case& c : cases) {
        for (Qt::KeyboardModifiers direction : {Qt::NoModifier, Qt::ShiftModifier}) {
            const std::string way = std::string(c.window) + (direction ? ", Shift+Tab" : ", Tab");
            Document* doc = open(makeTimingNotesDocument("tabs.tavrine", 3));
            ASSERT_NE(doc, nullptr) << way;
            auto [window, button] = c.open(*doc);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << way;
            std::set<QWidget*> reached;
            for (int i = 0; i < 24; ++i) {
                QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab, direction);
                QWidget* stop = QApplication::focusWidget();
                reached.insert(stop);
                EXPECT_TRUE(showsKeyboard(stop) && stop->window() == window)
                    << way << ": stop " << i + 1 << " is " << describe(stop);
            }
            EXPECT_TRUE(reached.count(button)) << way << ": never reaches " << describe(button);
            doc->close();
            flushDeletes();
        }
    }
}

} // namespace
