// The Super Cue List window offscreen, reached from the spotting-notes window's menu in a new document
// that has never been saved.

#include "app/ui/ShellFixture.h"

#include "exports/CsvArray.h"
#include "exports/ui/SclWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "state/CueRow.h"
#include "state/NotificationNames.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// Stands between an item's name and its value in a note, as in "A→ a1".
const std::string kArrow = "\u2192 ";

// Works on the note items as columns of the list. Columns 0 to 6 are fixed, and the four items
// follow as 7 to 10, so a column number less 7 is the item's place in giveMeNoteHdrs.
class SclWindowTest : public ShellTest {
protected:
    // A new document with three cues whose notes carry the items A, B, C and "TN Version".
    Document* newDocumentWithItems() {
        Document* document = controller().openUntitledDocument();
        sOTO.tcType = rate::Fps24;
        sOTO.prdctnInfo = "Picture";
        sOTO.hasNoteItems = true;
        std::vector<CueRow> rows;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            // Note items are lines ended by a carriage return. The "***" line closes them, and the
            // text after it is free: it yields no column, which is why four headers are expected
            // from this note.
            const std::string note = "A" + kArrow + "a" + n + "\rB" + kArrow + "b" + n + "\rC" + kArrow +
                                     "c" + n + "\r" + tnVersionItemName + kArrow + "v.1\r***\rfree " + n;
            sNA.buildCueArray(1000 + 1000 * i, 1500 + 1000 * i, "1M" + n, "Cue " + n, "in", "out", note, "BI",
                              0, "", false, "cU", 2);
            rows.push_back(sNA.cueArray);
        }
        sNA.sortSpNtArray(rows);
        return document;
    }

    static SclWindow* showScl(Document& document) {
        auto* item = document.snViewCntrlrDoc()->findChild<QAction*>("showSprQListItem");
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        return document.sclWindow();
    }

    static void clickHeader(SclWindow& scl, int column) {
        QHeaderView* header = scl.table()->horizontalHeader();
        // The section is scrolled into view first, since a click at a position outside the
        // viewport would miss it.
        scl.table()->scrollTo(scl.table()->model()->index(0, column));
        // The header's viewport is the widget that receives mouse events, and the point is the
        // middle of the section in the viewport's own coordinates.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    static std::vector<std::string> notes() {
        std::vector<std::string> out;
        for (const auto& row : sNA.spNtArray)
            out.push_back(row[cue::Note]);
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST_F(SclWindowTest, NoteItemsMoveAndDeleteAsOneUndoStepEachInANewDocument) {
    Document* document = newDocumentWithItems();
    ASSERT_NE(document, nullptr);
    SclWindow* scl = showScl(*document);
    ASSERT_NE(scl, nullptr);
    ASSERT_TRUE(scl->isVisible());
    EXPECT_EQ(scl->windowTitle(), "Picture: Super Cue List");
    ASSERT_EQ(scl->table()->model()->columnCount(), 11);
    UndoManager& undo = document->undoManager();
    // Clears the steps left from opening and filling, so the counts below start from zero.
    undo.removeAllActions();

    clickHeader(*scl, 7); // "A"
    ASSERT_TRUE(sOTO.noteItmSlctd);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(scl->table(), Qt::Key_Right);
    // The third key goes to the viewport and not to the table, and has to move the item just the
    // same.
    QTest::keyClick(scl->table()->viewport(), Qt::Key_Right);
    // Three moves take A from column 7 to column 10, the last one. They are undone together, so
    // the undo count is 1.
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"B", "C", tnVersionItemName, "A"}));
    EXPECT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), "Move Note Item");
    EXPECT_TRUE(scl->table()->selectionModel()->isColumnSelected(10, {}));
    QTest::keyClick(scl->table(), Qt::Key_Right); // past the end
    EXPECT_EQ(scl->beepCount(), 1);
    EXPECT_EQ(undo.undoCount(), 1u);

    undo.undo();
    queue.drain();
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "B", "C", tnVersionItemName}));

    // Taken after the move was undone and before B is removed, so one undo of the removal has to
    // give back exactly these notes.
    const Texts before = notes();
    clickHeader(*scl, 8); // "B"
    QAction* remove = scl->sclMenu()->findChild<QAction*>("removeNoteItemItem");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "C", tnVersionItemName}));
    EXPECT_EQ(undo.undoActionName(), "Remove Note Item");
    undo.undo();
    queue.drain();
    EXPECT_EQ(notes(), before) << "every cue's value is back";
    // Row 2 is the third cue and column 8 is B, so the table shows the restored value as well as
    // the model.
    EXPECT_EQ(scl->table()->model()->data(scl->table()->model()->index(2, 8)).toString(), "b3");
}

TEST_F(SclWindowTest, TheTnVersionItemBeepsAndStays) {
    Document* document = newDocumentWithItems();
    SclWindow* scl = showScl(*document);
    ASSERT_NE(scl, nullptr);
    // Column 10 holds the fourth item, the TN version one. It can be selected like the others but
    // not removed.
    clickHeader(*scl, 10);
    ASSERT_TRUE(scl->controller().tnVersionItemSlctd());
    ASSERT_TRUE(sOTO.noteItmSlctd);
    QAction* remove = scl->sclMenu()->findChild<QAction*>("removeNoteItemItem");
    ASSERT_NE(remove, nullptr);
    emit scl->sclMenu()->aboutToShow();
    EXPECT_FALSE(remove->isEnabled());
    scl->controller().dltSlctdNteItm(); // what the disabled command would do
    EXPECT_EQ(scl->beepCount(), 1);
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "B", "C", tnVersionItemName}));
}

TEST_F(SclWindowTest, ArrowKeysInATextFieldAreTheFieldsOwn) {
    Document* document = newDocumentWithItems();
    // The field needs some text, or its cursor would have nowhere to go.
    sOTO.wrkPrntInfo = "Workprint";
    SclWindow* scl = showScl(*document);
    ASSERT_NE(scl, nullptr);
    // An item is chosen on purpose: an arrow key that went through to the table would move A and
    // change the header order.
    clickHeader(*scl, 7);
    ASSERT_TRUE(sOTO.noteItmSlctd);
    QLineEdit* field = scl->workprintField();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Right);
    EXPECT_EQ(field->cursorPosition(), 1);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "B", "C", tnVersionItemName}));
    // With Shift held the table keeps the key as well.
    QTest::keyClick(scl->table(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(csvA.giveMeNoteHdrs(), (Texts{"A", "B", "C", tnVersionItemName}));
}

// The keyboard reaches the note items as a click does: Ctrl+Left and Ctrl+Right choose a note-item
// column, plain Left and Right move the chosen item, Space lets it go (and takes it back), and Remove
// Note Item then works by its shortcut.
TEST_F(SclWindowTest, TheKeyboardChoosesMovesAndRemovesANoteItem) {
    Document* document = newDocumentWithItems();
    SclWindow* scl = showScl(*document);
    ASSERT_NE(scl, nullptr);
    scl->activateWindow();
    // Keyboard focus and shortcuts depend on the window being active, so the keys wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(scl));
    QTableView* table = scl->table();
    table->setFocus(Qt::TabFocusReason);
    QAction* remove = scl->sclMenu()->findChild<QAction*>("removeNoteItemItem");
    QAction* addItem = scl->sclMenu()->findChild<QAction*>("addNoteItemItem");
    ASSERT_NE(remove, nullptr);
    ASSERT_NE(addItem, nullptr);
    const Texts start{"A", "B", "C", tnVersionItemName};
    // A step's column, items and beeps are what is expected after its key. The beeps are a running
    // total.
    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int column; // the selected note-item column, or none
        Texts items;
        int beeps;
    };
    const int none = SclViewController::noColumn;
    // The steps form a chain, and one starts from what the step before it left. For example, B is
    // chosen at column 8, Right takes it to 9, and Ctrl+Left then chooses C at 8. Adding a step in
    // the middle changes what the later ones should expect.
    const Step steps[] = {
        {"Down: the first cue", Qt::Key_Down, {}, none, start, 0},
        {"Right with no note item chosen", Qt::Key_Right, {}, none, start, 0},
        {"Ctrl+Right: the first note item", Qt::Key_Right, Qt::ControlModifier, 7, start, 0},
        {"Ctrl+Right: the next", Qt::Key_Right, Qt::ControlModifier, 8, start, 0},
        {"Right moves B", Qt::Key_Right, {}, 9, {"A", "C", "B", tnVersionItemName}, 0},
        {"Ctrl+Left chooses C", Qt::Key_Left, Qt::ControlModifier, 8, {"A", "C", "B", tnVersionItemName}, 0},
        {"Left moves C back", Qt::Key_Left, {}, 7, {"C", "A", "B", tnVersionItemName}, 0},
        {"Ctrl+Left at the first",
         Qt::Key_Left,
         Qt::ControlModifier,
         7,
         {"C", "A", "B", tnVersionItemName},
         1},
        {"Space lets it go", Qt::Key_Space, {}, none, {"C", "A", "B", tnVersionItemName}, 1},
        {"Left with none chosen", Qt::Key_Left, {}, none, {"C", "A", "B", tnVersionItemName}, 1},
        {"Ctrl+Left: the last note item",
         Qt::Key_Left,
         Qt::ControlModifier,
         10,
         {"C", "A", "B", tnVersionItemName},
         1},
        {"Ctrl+Right at the last",
         Qt::Key_Right,
         Qt::ControlModifier,
         10,
         {"C", "A", "B", tnVersionItemName},
         2},
        {"Space lets it go", Qt::Key_Space, {}, none, {"C", "A", "B", tnVersionItemName}, 2},
        {"Space takes the current column back", Qt::Key_Space, {}, 10, {"C", "A", "B", tnVersionItemName}, 2},
        {"Ctrl+Left chooses B", Qt::Key_Left, Qt::ControlModifier, 9, {"C", "A", "B", tnVersionItemName}, 2},
        {"Ctrl+Backspace removes B",
         Qt::Key_Backspace,
         Qt::ControlModifier,
         none,
         {"C", "A", tnVersionItemName},
         2},
    };
    for (const Step& step : steps) {
        QTest::keyClick(table, step.key, step.modifiers);
        // One flag drives the checks: with an item chosen, Remove is enabled unless it is the TN
        // version item, and Add is enabled just when none is chosen.
        const bool chosen = step.column != none;
        EXPECT_EQ(csvA.giveMeNoteHdrs(), step.items) << step.what;
        EXPECT_EQ(sOTO.noteItmSlctd, chosen) << step.what;
        if (chosen) {
            EXPECT_EQ(scl->controller().lastClkdClmn(), step.column) << step.what << ": the click's yellow";
            EXPECT_TRUE(table->selectionModel()->isColumnSelected(step.column, {})) << step.what;
        }
        EXPECT_EQ(scl->beepCount(), step.beeps) << step.what;
        // The menu refreshes its items on this signal. The last step depends on Remove being
        // enabled once B is chosen, because Qt does not fire the shortcut of a disabled action.
        emit scl->sclMenu()->aboutToShow();
        const bool tnVersion = chosen && step.column == 10;
        EXPECT_EQ(remove->isEnabled(), chosen && !tnVersion) << step.what;
        EXPECT_EQ(addItem->isEnabled(), !chosen) << step.what;
    }
    EXPECT_EQ(document->undoManager().undoActionName(), "Remove Note Item");
}

TEST_F(SclWindowTest, CloseHidesAndShowingAgainRebuilds) {
    Document* document = newDocumentWithItems();
    SclWindow* scl = showScl(*document);
    ASSERT_NE(scl, nullptr);
    clickHeader(*scl, 7);
    ASSERT_TRUE(sOTO.noteItmSlctd);
    scl->close();
    EXPECT_FALSE(scl->isVisible());
    EXPECT_EQ(document->sclWindow(), scl) << "hidden, not closed";
    EXPECT_FALSE(sOTO.sclVisible);
    // While hidden the notices change nothing; showing it again rebuilds from the models.
    sNA.spNtArray.pop_back();
    NotificationCenter::defaultCenter().post(notification::updateScl);
    EXPECT_EQ(scl->table()->model()->rowCount(), 3);
    EXPECT_EQ(showScl(*document), scl);
    EXPECT_EQ(scl->table()->model()->rowCount(), 2);
    EXPECT_FALSE(sOTO.noteItmSlctd) << "the rebuild drops the old selection";
}

} // namespace
