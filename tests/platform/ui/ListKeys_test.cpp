// A list of rows with no move of its own moves its selection by the list rules: from the selected row,
// and with none selected the first key selects the first row (End the last), however the list came to
// the keyboard. Home and End go to the first and last rows, not along the row.

#include "platform/ui/ListKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tavrine;

namespace {

constexpr int kRows = 6;
constexpr int kNothing = -1;

// A window with a row-selecting table of `kRows` rows, shown and active.
class ListKeysTable : public ::testing::Test {
protected:
    void SetUp() override {
        model_.setColumnCount(2);
        for (int row = 0; row < kRows; ++row)
            model_.appendRow({new QStandardItem(QString("cue %1").arg(row)), new QStandardItem("text")});
        table_ = new QTableView(&window_);
        table_->setModel(&model_);
        table_->setSelectionBehavior(QAbstractItemView::SelectRows);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(table_);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : table_->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    }

    QWidget window_;
    QStandardItemModel model_;
    QTableView* table_ = nullptr;
};

// How the table came to have no row selected when the key arrives.
enum class Start {
    TabbedIn,          // Tab gave it the keyboard: Qt makes the first row current, unselected
    CurrentLowerDown,  // a row further down is current but not selected (its selection was cleared)
    NothingCurrent,    // no current row at all
    SelectedLowerDown, // a row is selected: the move goes on from it
};

TEST_F(ListKeysTable, EachMoveLandsOnTheRowTheListRulesName) {
    installListKeys(*table_, {.move = {}, .toggle = {}, .activate = {}});
    struct Case {
        const char* what;
        Start start;
        Qt::Key key;
        int selected;
    };
    const Case cases[] = {
        {"Tab, Down", Start::TabbedIn, Qt::Key_Down, 0},
        {"Tab, Up", Start::TabbedIn, Qt::Key_Up, 0},
        {"Tab, Home", Start::TabbedIn, Qt::Key_Home, 0},
        {"Tab, End", Start::TabbedIn, Qt::Key_End, kRows - 1},
        {"row 3 current, Down", Start::CurrentLowerDown, Qt::Key_Down, 0},
        {"row 3 current, Up", Start::CurrentLowerDown, Qt::Key_Up, 0},
        {"row 3 current, End", Start::CurrentLowerDown, Qt::Key_End, kRows - 1},
        {"nothing current, Down", Start::NothingCurrent, Qt::Key_Down, 0},
        {"nothing current, End", Start::NothingCurrent, Qt::Key_End, kRows - 1},
        {"row 3 selected, Down", Start::SelectedLowerDown, Qt::Key_Down, 4},
        {"row 3 selected, Up", Start::SelectedLowerDown, Qt::Key_Up, 2},
        {"row 3 selected, Home", Start::SelectedLowerDown, Qt::Key_Home, 0},
        {"row 3 selected, End", Start::SelectedLowerDown, Qt::Key_End, kRows - 1},
    };
    for (const Case& c : cases) {
        QItemSelectionModel& selection = *table_->selectionModel();
        selection.clear();
        table_->clearFocus();
        switch (c.start) {
        case Start::TabbedIn:
            table_->setFocus(Qt::TabFocusReason);
            break;
        case Start::CurrentLowerDown:
            table_->setFocus(Qt::TabFocusReason);
            selection.setCurrentIndex(model_.index(3, 0), QItemSelectionModel::NoUpdate);
            break;
        case Start::NothingCurrent:
            table_->setFocus(Qt::TabFocusReason);
            selection.clearCurrentIndex();
            break;
        case Start::SelectedLowerDown:
            table_->setFocus(Qt::TabFocusReason);
            selection.setCurrentIndex(model_.index(3, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
        ASSERT_TRUE(table_->hasFocus()) << c.what;
        QTest::keyClick(table_, c.key);
        EXPECT_EQ(selectedRows(), std::vector<int>{c.selected}) << c.what;
        EXPECT_EQ(table_->currentIndex().row(), c.selected) << c.what << ": the current row follows";
    }
}

// The current row moves with the first key too, so a list that acts on its current row (as Tempo
// Search's do) acts on the row it shows selected.
TEST_F(ListKeysTable, TheFirstMoveMakesItsRowCurrentOnce) {
    installListKeys(*table_, {.move = {}, .toggle = {}, .activate = {}});
    std::vector<int> madeCurrent;
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, table_,
                     [&](const QModelIndex& now) {
                         if (now.isValid())
                             madeCurrent.push_back(now.row());
                     });
    table_->setFocus(Qt::TabFocusReason);
    madeCurrent.clear(); // Tab made the first row current, as Qt does
    QTest::keyClick(table_, Qt::Key_Down);
    QTest::keyClick(table_, Qt::Key_Down);
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    EXPECT_EQ(madeCurrent, (std::vector<int>{0, 1}));
}

// A grid that selects nothing keeps its cell cursor: the arrows move the cursor as Qt's do.
TEST_F(ListKeysTable, AGridThatSelectsNothingKeepsItsCursor) {
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    installListKeys(*table_, {.move = {}, .toggle = {}, .activate = {}});
    table_->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table_, Qt::Key_Right);
    QTest::keyClick(table_, Qt::Key_Down);
    QTest::keyClick(table_, Qt::Key_Down);
    EXPECT_EQ(table_->currentIndex(), model_.index(2, 1));
    EXPECT_TRUE(selectedRows().empty());
}

// Every table opens its context menu from the keyboard by the Menu key and by Shift+F10 alike: each asks
// for the menu at its current cell, as the desktop's Menu key does.
TEST_F(ListKeysTable, ShiftF10AsksForTheContextMenuAsTheMenuKeyDoes) {
    tabLeavesTable(*table_);
    // Keys that other handlers of the list take first leave Shift+F10 alone.
    installListKeys(*table_, {});
    limitSelectedRowsByKeys(*table_, 2);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->setFocus();
    table_->setCurrentIndex(model_.index(3, 1));
    QSignalSpy asked(table_, &QWidget::customContextMenuRequested);
    // The Menu key, as the desktop hands it over: to the widget with the keyboard, at its text cursor.
    const QPoint cursor = table_->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cursor, table_->mapToGlobal(cursor));
    QApplication::sendEvent(table_, &menuKey);
    ASSERT_EQ(asked.size(), 1);
    QTest::keyClick(table_, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EQ(asked.size(), 2) << "Shift+F10";
    EXPECT_EQ(asked[1][0].toPoint(), asked[0][0].toPoint());
    EXPECT_EQ(asked[1][0].toPoint(), table_->visualRect(model_.index(3, 1)).center());
    // F10 alone and with another modifier are not the menu's.
    QTest::keyClick(table_, Qt::Key_F10);
    QTest::keyClick(table_, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
