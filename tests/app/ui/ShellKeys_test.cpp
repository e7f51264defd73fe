// The keys the manual names work on every desktop, and Ctrl+Z in a header field undoes the field's own
// typing while it has some, the document's last step otherwise.

#include "ShellFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

class ShellKeysTest : public ShellTest {
protected:
    QAction* menuItem(SnWindow& window, const QString& menuTitle, const QString& itemTitle) {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == menuTitle)
                for (QAction* item : top->menu()->actions())
                    if (item->text() == itemTitle)
                        return item;
        return nullptr;
    }

    // The window on screen and active, the composer field focused.
    QLineEdit* focusComposer(Document& document) {
        SnWindow* window = document.snViewCntrlrDoc();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        auto* field = window->findChild<QLineEdit*>("composerFld");
        field->setFocus();
        field->end(false);
        return field;
    }
};

TEST_F(ShellKeysTest, SaveAsAndTheManualHaveTheirKeysOnEveryDesktop) {
    Document* document = controller().openUntitledDocument();
    SnWindow* window = document->snViewCntrlrDoc();
    QAction* saveAs = menuItem(*window, "File", "Save As\u2026");
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QAction* manual = menuItem(*window, "Help", "Tavrine User Manual");
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->shortcut(), QKeySequence(Qt::Key_F1));

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(services.opened.size(), 1) << "F1 opens the manual";
}

TEST_F(ShellKeysTest, CtrlZUndoesTheFieldsTypingFirstThenTheDocumentsStep) {
    Document* document = open(makeDocument("Keys.tavrine", 2));
    QLineEdit* field = focusComposer(*document);

    QTest::keyClicks(field, "Ada");
    QTest::keyClick(field, Qt::Key_Return); // committed: one "Composer Info" step
    ASSERT_EQ(sOTO.cmpsrInfo, "Ada");

    QTest::keyClicks(field, "x");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Ada") << "the field's own typing goes first";
    EXPECT_EQ(sOTO.cmpsrInfo, "Ada");
    EXPECT_TRUE(document->undoManager().canUndo()) << "the document's step is still there";

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); // nothing left of the field's own typing
    EXPECT_EQ(sOTO.cmpsrInfo, "") << "typing entered with Return is the document's step to undo";
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(ShellKeysTest, CtrlZInAFieldWithoutTypingUndoesTheDocument) {
    Document* document = open(makeDocument("Keys2.tavrine", 2));
    QLineEdit* field = focusComposer(*document);
    QTest::keyClicks(field, "Ada");
    QTest::keyClick(field, Qt::Key_Tab); // committed, and the focus moves on
    ASSERT_EQ(sOTO.cmpsrInfo, "Ada");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sOTO.cmpsrInfo, "");
    EXPECT_EQ(field->text(), "") << "the window shows the text the undo brought back";
    EXPECT_FALSE(document->undoManager().canUndo());
}

} // namespace
