// The instrumentation window end to end, offscreen: instruments added through the sheet, boxes toggled,
// a session sorted, a custom order dragged, a session named, Alt+Down twice, each undone; save and
// reopen keep orders, names and custom orders.

#include "app/ui/ShellFixture.h"

#include "instrumentation/InstrumentationArrays.h"
#include "instrumentation/ui/InstSheetDialog.h"
#include "instrumentation/ui/InstWindow.h"
#include "projects/WorkFlowArrays.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class InstWindowUiTest : public ShellTest {
protected:
    InstWindow& windowOf(Document& document) {
        document.showInstWindow();
        return *document.instWindow();
    }
    static void addInstruments(InstWindow& window, const std::vector<std::pair<QString, QString>>& entries,
                               bool added = true) {
        window.runInstSheet = [&window, entries, added] {
            InstSheetDialog sheet(&window);
            QTimer::singleShot(0, &sheet, [&] {
                for (const auto& [name, players] : entries) {
                    sheet.nameField()->setText(name);
                    sheet.controller().setName(name.toStdString());
                    if (players == "0") {
                        sheet.seqTrackBox()->setChecked(true);
                    } else if (players != "1") {
                        sheet.sectionBox()->setChecked(true);
                        sheet.playersField()->setText(players);
                        sheet.controller().setPlayers(players.toStdString());
                    }
                    sheet.commitButton()->click();
                }
                EXPECT_EQ(sheet.cancelButton()->text(), added ? "Done" : "Cancel");
                EXPECT_FALSE(sheet.seqTrackBox()->isChecked());
                if (sheet.isVisible())
                    sheet.reject();
            });
            sheet.exec();
        };
        window.addButton()->click();
    }
    static void altKey(InstWindow& window, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QCoreApplication::sendEvent(window.instTable(), &press);
    }
    static void toggle(InstWindow& window, int session, int row, int column) {
        QAbstractItemModel* model = window.ssnTable(session)->model();
        const QModelIndex index = model->index(row, column);
        const bool on = model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // An item of the Instruments menu, validated as the menu does when it opens.
    static QAction* instrumentsItem(InstWindow& window, const QString& title) {
        for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
            if (menu->title() != "&Instruments")
                continue;
            emit menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (action->text().remove('&') == title)
                    return action;
        }
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    // The Edit menu's Undo and Redo items as the menu shows them when it opens.
    static std::pair<QString, QString> undoRedoItems(InstWindow& window) {
        for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
            if (menu->title() != "&Edit" || menu->actions().size() < 2)
                continue;
            emit menu->aboutToShow();
            return {menu->actions()[0]->text().remove('&'), menu->actions()[1]->text().remove('&')};
        }
        ADD_FAILURE() << "no Edit menu";
        return {};
    }
    static void clickRow(QTableView* table, int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Runs the instrument sheet as the window opens it and tells what it showed.
    static void watchSheet(InstWindow& window, QString& commitTitle, QString& name) {
        window.runInstSheet = [&window, &commitTitle, &name] {
            InstSheetDialog sheet(&window);
            QTimer::singleShot(0, &sheet, [&] {
                commitTitle = sheet.commitButton()->text();
                name = sheet.nameField()->text();
                sheet.reject();
            });
            sheet.exec();
        };
    }
    static std::vector<std::string> headers(InstWindow& window, int session) {
        std::vector<std::string> out;
        QAbstractItemModel* model = window.ssnTable(session)->model();
        for (int c = 0; c < model->columnCount(); ++c)
            out.push_back(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return out;
    }
};

TEST_F(InstWindowUiTest, SheetBoxesOrdersDragsNamesMovesUndoAndSave) {
    Document* document = open(makeDocument("score.tavrine", 3));
    ASSERT_NE(document, nullptr);
    InstWindow& window = windowOf(*document);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Picture: Instrumentation");
    UndoManager& undo = document->undoManager();

    addInstruments(window, {{"Flute", "1"}, {"Horns", "4"}, {"Click", "0"}});
    ASSERT_EQ(inA.mvInstArray, (std::vector<InstMvRow>{{"Flute", "1"}, {"Horns", "4"}, {"Click", "0"}}));
    EXPECT_EQ(window.ssnTable(0)->model()->rowCount(), 3);
    EXPECT_EQ(window.ssnTable(0)->model()->columnCount(), 3);
    EXPECT_EQ(undo.undoActionName(), "Add Instrument");

    // Boxes: Horns in 1M2, Flute in 1M3.
    toggle(window, 0, 1, 1);
    toggle(window, 0, 0, 2);
    EXPECT_EQ(headers(window, 0), (std::vector<std::string>{"1M1 (00)", "1M2 (04)", "1M3 (01)"}));
    EXPECT_EQ(undo.undoActionName(), "Instrument On/Off");
    using Items = std::pair<QString, QString>;
    EXPECT_EQ(undoRedoItems(window), (Items{"Undo Instrument On/Off", "Redo"})) << "the step's name";
    undo.undo();
    EXPECT_EQ(headers(window, 0), (std::vector<std::string>{"1M1 (00)", "1M2 (04)", "1M3 (00)"}));
    EXPECT_EQ(undoRedoItems(window), (Items{"Undo Instrument On/Off", "Redo Instrument On/Off"}));
    undo.redo();
    EXPECT_TRUE(window.orderButton(0, 1)->isEnabled());

    // Sort the main session.
    window.orderButton(0, 1)->click();
    EXPECT_EQ(headers(window, 0), (std::vector<std::string>{"1M2 (04)", "1M3 (01)", "1M1 (00)"}));
    EXPECT_EQ(window.ssnTable(0)
                  ->model()
                  ->data(window.ssnTable(0)->model()->index(1, 0), Qt::CheckStateRole)
                  .toInt(),
              Qt::Checked);

    // A custom order: the last column dragged to the front.
    window.orderButton(0, 2)->click();
    QHeaderView* header = window.ssnTable(0)->horizontalHeader();
    header->moveSection(2, 0);
    EXPECT_EQ(headers(window, 0), (std::vector<std::string>{"1M3 (01)", "1M1 (00)", "1M2 (04)"}));
    EXPECT_EQ(header->logicalIndex(0), 0); // the columns stay in place; the cells follow the order
    EXPECT_EQ(undo.undoActionName(), "Custom Cue Order");
    undo.undo();
    EXPECT_EQ(headers(window, 0), (std::vector<std::string>{"1M1 (00)", "1M2 (04)", "1M3 (01)"}));
    undo.redo();
    EXPECT_EQ(headers(window, 0), (std::vector<std::string>{"1M3 (01)", "1M1 (00)", "1M2 (04)"}));

    // Name the main session: its global task appears.
    window.nameField(0)->setText("Orchestra");
    emit window.nameField(0)->editingFinished();
    EXPECT_EQ(inA.ssnNmeArray[0], "Orchestra");
    ASSERT_EQ(wFA.mstrGlblTaskArray.size(), 1u);
    EXPECT_EQ(wFA.mstrGlblTaskArray[0][wftask::Name], "Orchestra");
    EXPECT_EQ(undo.undoActionName(), "Name Session");
    undo.undo();
    EXPECT_TRUE(wFA.mstrGlblTaskArray.empty());
    undo.redo();
    EXPECT_EQ(wFA.mstrGlblTaskArray.size(), 1u);

    // Choose Flute, Alt+Down twice: one step; undo puts it back.
    window.clickInstTable(0);
    EXPECT_EQ(window.addButton()->text(), "Edit Instrument or Section");
    altKey(window, Qt::Key_Down);
    altKey(window, Qt::Key_Down);
    altKey(window, Qt::Key_Down); // the last row goes no further
    EXPECT_EQ(inA.mvInstArray[2][instmv::Name], "Flute");
    EXPECT_EQ(undo.undoActionName(), "Change Instrument Order");
    undo.undo();
    EXPECT_EQ(inA.mvInstArray[0][instmv::Name], "Flute");
    EXPECT_EQ(inA.mainArraysArr[0][2][instssn::Plays], "1");

    // The context menu over no session disables the resets.
    window.prepareContextMenu(std::nullopt);
    for (QAction* a : window.contextMenu()->actions())
        if (a->data().toInt() == 115 || a->data().toInt() == 116) {
            EXPECT_FALSE(a->isEnabled());
        }

    // Sorted again, the custom order kept; save and reopen.
    window.orderButton(0, 1)->click();
    const auto customTexts = (*inA.flatCstmHdrArrays)[0];
    ASSERT_TRUE((*inA.hasCstmOrderArr)[0]);
    window.close();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(document->writeToFile(path("score.tavrine"), SaveOperation::Save, nullptr));
    const auto rows = inA.mainArraysArr;
    document->close();
    flushDeletes();
    Document* again = open(path("score.tavrine"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(sOTO.qInstPopulated);
    EXPECT_EQ(inA.mainArraysArr, rows);
    EXPECT_EQ(inA.whichOrderArr[0], instorder::Sorted);
    EXPECT_EQ(inA.ssnNmeArray[0], "Orchestra");
    InstWindow& reopened = windowOf(*again);
    EXPECT_EQ(headers(reopened, 0), (std::vector<std::string>{"1M2 (04)", "1M3 (01)", "1M1 (00)"}));
    EXPECT_EQ(reopened.nameField(0)->text(), "Orchestra");
    reopened.orderButton(0, 2)->click();
    EXPECT_EQ(headers(reopened, 0), (std::vector<std::string>{"1M3 (01)", "1M1 (00)", "1M2 (04)"}));
    EXPECT_EQ((*inA.flatCstmHdrArrays)[0], customTexts);
}

// Ticking Section, by mouse or by keyboard, leaves the keyboard on the box, and the players field is the
// next Tab: it comes with its text selected, so the count typed next replaces the "1" rather than being
// lost or appended to it.
TEST_F(InstWindowUiTest, TickingSectionTakesThePlayerCountTypedNext) {
    Document* document = open(makeDocument("section.tavrine", 2));
    ASSERT_NE(document, nullptr);
    InstWindow& window = windowOf(*document);
    const struct {
        const char* name;
        bool byMouse;
    } cases[] = {{"Violins", true}, {"Violas", false}};
    for (const auto& c : cases) {
        window.runInstSheet = [&window, &c] {
            InstSheetDialog sheet(&window);
            QTimer::singleShot(0, &sheet, [&] {
                EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
                sheet.nameField()->setFocus();
                QTest::keyClicks(sheet.nameField(), c.name);
                if (c.byMouse) {
                    QTest::mouseClick(sheet.sectionBox(), Qt::LeftButton);
                } else {
                    QTest::keyClick(sheet.nameField(), Qt::Key_Tab);
                    EXPECT_EQ(QApplication::focusWidget(), sheet.sectionBox()) << c.name;
                    QTest::keyClick(sheet.sectionBox(), Qt::Key_Space);
                }
                EXPECT_TRUE(sheet.sectionBox()->isChecked()) << c.name;
                EXPECT_EQ(QApplication::focusWidget(), sheet.sectionBox()) << c.name;
                QTest::keyClick(sheet.sectionBox(), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), sheet.playersField()) << c.name;
                if (QWidget* focus = QApplication::focusWidget())
                    QTest::keyClicks(focus, "12");
                sheet.commitButton()->click();
                sheet.reject(); // whatever went wrong above, the sheet closes
            });
            sheet.exec();
        };
        window.addButton()->click();
        ASSERT_FALSE(inA.mvInstArray.empty()) << c.name;
        EXPECT_EQ(inA.mvInstArray.back(), (InstMvRow{c.name, "12"})) << (c.byMouse ? "mouse" : "keyboard");
    }
}

TEST_F(InstWindowUiTest, TheSheetRefusesAPlayersTextThatIsNoWholeNumber) {
    Document* document = open(makeDocument("refuse.tavrine", 2));
    ASSERT_NE(document, nullptr);
    InstWindow& window = windowOf(*document);
    alerts.answer(0);
    addInstruments(window, {{"Violins", "many"}}, false);
    EXPECT_TRUE(inA.mvInstArray.empty());
    ASSERT_FALSE(alerts.shown().empty());
    EXPECT_NE(alerts.shown().back().messageText.find("many"), std::string::npos);
    EXPECT_EQ(document->undoManager().undoCount(), 0u);
}

TEST_F(InstWindowUiTest, TheSelectedRowIsTheChosenInstrumentWithoutAltClick) {
    Document* document = open(makeDocument("choose.tavrine", 3));
    ASSERT_NE(document, nullptr);
    InstWindow& window = windowOf(*document);
    UndoManager& undo = document->undoManager();
    addInstruments(window, {{"Flute", "1"}, {"Horns", "4"}, {"Click", "0"}});
    QTableView* list = window.instTable();
    EXPECT_FALSE(instrumentsItem(window, "Edit Instrument or Section")->isEnabled());

    // With nothing chosen, the first Down in the list chooses its first row.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->selectionModel()->selectedRows().value(0).row(), 0);
    EXPECT_TRUE(instrumentsItem(window, "Edit Instrument or Section")->isEnabled());

    // A plain click chooses the row: the button, Edit and Remove follow it.
    clickRow(list, 1);
    EXPECT_EQ(window.addButton()->text(), "Edit Instrument or Section");
    EXPECT_TRUE(instrumentsItem(window, "Edit Instrument or Section")->isEnabled());
    EXPECT_TRUE(instrumentsItem(window, "Remove Instrument or Section")->isEnabled());

    // The arrow key moves the choice; Alt+Up then moves the chosen instrument, which stays selected.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->selectionModel()->selectedRows().value(0).row(), 2);
    altKey(window, Qt::Key_Up);
    EXPECT_EQ(inA.mvInstArray, (std::vector<InstMvRow>{{"Flute", "1"}, {"Click", "0"}, {"Horns", "4"}}));
    EXPECT_EQ(list->selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(undo.undoActionName(), "Change Instrument Order");

    // Edit opens the sheet on the chosen instrument; Add opens it empty whatever is selected.
    QString commitTitle, name;
    watchSheet(window, commitTitle, name);
    instrumentsItem(window, "Edit Instrument or Section")->trigger();
    EXPECT_EQ(commitTitle, "Apply Edit");
    EXPECT_EQ(name, "Click");
    clickRow(list, 0);
    instrumentsItem(window, "Add Instrument or Section")->trigger();
    EXPECT_NE(commitTitle, "Apply Edit");
    EXPECT_EQ(name, "");
    EXPECT_EQ(window.addButton()->text(), "Add Instrument or Section");

    // Remove takes the chosen one; undo brings it back.
    clickRow(list, 2);
    instrumentsItem(window, "Remove Instrument or Section")->trigger();
    EXPECT_EQ(inA.mvInstArray, (std::vector<InstMvRow>{{"Flute", "1"}, {"Click", "0"}}));
    EXPECT_EQ(window.addButton()->text(), "Add Instrument or Section");
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    undo.undo();
    EXPECT_EQ(inA.mvInstArray.size(), 3u);

    // A click in a session table ends the choice.
    clickRow(list, 0);
    clickRow(window.ssnTable(0), 0);
    EXPECT_EQ(window.addButton()->text(), "Add Instrument or Section");
    EXPECT_FALSE(instrumentsItem(window, "Remove Instrument or Section")->isEnabled());
}

TEST_F(InstWindowUiTest, TabLeavesTheTablesAndSpaceTicksTheCurrentGridCell) {
    Document* document = open(makeDocument("gridkeys.tavrine", 3));
    ASSERT_NE(document, nullptr);
    InstWindow& window = windowOf(*document);
    addInstruments(window, {{"Flute", "1"}, {"Horns", "4"}});
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Tab and Shift+Tab leave the instrument table and a session grid for the controls around them.
    for (QTableView* table : {window.instTable(), window.ssnTable(0)}) {
        for (const int key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            table->setFocus();
            // A cell with others after it for Tab and before it for Shift+Tab.
            const int column = key == Qt::Key_Tab ? 0 : table->model()->columnCount() - 1;
            table->setCurrentIndex(table->model()->index(0, column));
            ASSERT_EQ(QApplication::focusWidget(), table) << table->objectName().toStdString();
            QTest::keyClick(table, static_cast<Qt::Key>(key));
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && focus != table && !table->isAncestorOf(focus))
                << table->objectName().toStdString() << (key == Qt::Key_Tab ? " Tab" : " Shift+Tab");
        }
    }

    // Space on the grid's current cell ticks it and, as a click there does, lets the chosen instrument go.
    clickRow(window.instTable(), 0);
    ASSERT_EQ(window.addButton()->text(), "Edit Instrument or Section");
    QTableView* grid = window.ssnTable(0);
    const QModelIndex cell = grid->model()->index(1, 0);
    const auto stateOf = [grid, cell] { return grid->model()->data(cell, Qt::CheckStateRole).toInt(); };
    const int before = stateOf();
    const int flipped = before == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    grid->setFocus();
    grid->setCurrentIndex(cell);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(stateOf(), flipped);
    EXPECT_EQ(window.addButton()->text(), "Add Instrument or Section");
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(stateOf(), before);
}

// Alt with a box's underlined letter ticks it from the name field, as in any dialog.
TEST_F(InstWindowUiTest, AltWithABoxsUnderlinedLetterTicksIt) {
    Document* document = open(makeDocument("boxes.tavrine", 1));
    ASSERT_NE(document, nullptr);
    InstWindow& window = windowOf(*document);
    std::vector<std::string> ticked;
    window.runInstSheet = [&window, &ticked] {
        InstSheetDialog sheet(&window);
        QTimer::singleShot(0, &sheet, [&] {
            sheet.activateWindow();
            if (QTest::qWaitForWindowActive(&sheet)) {
                sheet.nameField()->setFocus();
                const std::pair<Qt::Key, QCheckBox*> boxes[] = {{Qt::Key_S, sheet.sectionBox()},
                                                                {Qt::Key_Q, sheet.seqTrackBox()},
                                                                {Qt::Key_U, sheet.audTrackBox()}};
                for (const auto& [key, box] : boxes) {
                    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
                    if (QTest::qWaitFor([box = box] { return box->isChecked(); }))
                        ticked.push_back(box->objectName().toStdString());
                }
            }
            sheet.reject();
        });
        sheet.exec();
    };
    window.addButton()->click();
    EXPECT_EQ(ticked, (std::vector<std::string>{"sectionChkBx", "seqTrkChkBx", "audTrksChkBx"}));
}

} // namespace
