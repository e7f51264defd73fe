// The master cue list and the Super Cue List take the keyboard as every list does: Up and Down go from
// cue to cue, Home and End to the first and last, and the selected cue's line scrolls into view.

#include "app/ui/ShellFixture.h"
#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

using CueListKeysTest = ShellTest;

// Runs the same key steps on both lists. After each key exactly one row must be selected, the
// expected one, and it must lie wholly inside the viewport.
TEST_F(CueListKeysTest, KeysSelectOneCueLineAndScrollItIntoView) {
    Document* document = open(makeDocument("keys.tavrine", 60));
    ASSERT_NE(document, nullptr);
    struct List {
        const char* name;
        std::function<QMainWindow*()> show;
        std::function<QTableView*()> table;
    };
    // The table is fetched through a function because it is asked for only after show has brought
    // up its window.
    const List lists[] = {
        {"master cue list",
         [&] {
             document->showMqlWindow();
             return document->mqlWindow();
         },
         [&] { return document->mqlWindow()->table(); }},
        {"Super Cue List",
         [&] {
             document->showSclWindow();
             return document->sclWindow();
         },
         [&] { return document->sclWindow()->table(); }},
    };
    struct Step {
        const char* what;
        Qt::Key key;
        int row;
    };
    // Rows count from 0, so the last of the 60 cues is 59. The first Down selects row 0 because
    // nothing is selected yet, and Up on the first row stays there.
    const Step steps[] = {{"Down", Qt::Key_Down, 0}, {"Down", Qt::Key_Down, 1},
                          {"End", Qt::Key_End, 59},  {"Up", Qt::Key_Up, 58},
                          {"Home", Qt::Key_Home, 0}, {"Up at the first", Qt::Key_Up, 0}};
    for (const List& list : lists) {
        QMainWindow* window = list.show();
        ASSERT_NE(window, nullptr) << list.name;
        window->activateWindow();
        // Keyboard focus needs an active window, and activation may arrive later than the request.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << list.name;
        QTableView* table = list.table();
        table->setFocus(Qt::TabFocusReason);
        // Row 59 has to start below the visible area, or End would prove nothing about scrolling.
        ASSERT_GT(table->rowViewportPosition(59), table->viewport()->height()) << list.name << " must scroll";
        for (const Step& step : steps) {
            QTest::keyClick(table, step.key);
            const std::string what = std::string(list.name) + ": " + step.what;
            const QModelIndexList rows = table->selectionModel()->selectedRows();
            ASSERT_EQ(rows.size(), 1) << what;
            EXPECT_EQ(rows.front().row(), step.row) << what;
            // Positions are relative to the viewport: a negative top means the row is cut off
            // above, and the next check covers its bottom edge.
            EXPECT_GE(table->rowViewportPosition(step.row), 0) << what;
            EXPECT_LE(table->rowViewportPosition(step.row) + table->rowHeight(step.row),
                      table->viewport()->height())
                << what;
        }
        window->close();
    }
}

} // namespace
