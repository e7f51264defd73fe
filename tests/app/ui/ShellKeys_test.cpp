// The keys the manual names work on every desktop, and Ctrl+Z in a header field undoes the field's own
// typing while it has some, the document's last step otherwise.

#include "ShellFixture.h"

#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/ui/MvWindow.h"
#include "platform/ui/DocumentWindows.h"
#include "projects/ui/WfWindow.h"
#include "temposearch/ui/TempoSearchWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// The helpers lean on the menu and field objects of a real window, so each test drives the same
// shortcuts and focus handling as a user would. A test that sends keys first brings its window on
// screen and waits until it is active.
class ShellKeysTest : public ShellTest {
protected:
    // Both titles are compared exactly once the mnemonic '&' is removed, so an ellipsis belongs in
    // the title asked for. Only items directly in a menu bar menu are searched, not those in
    // submenus. No match gives null, which a test may also expect as its result.
    QAction* menuItem(QMainWindow& window, const QString& menuTitle, const QString& itemTitle) {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == menuTitle)
                for (QAction* item : top->menu()->actions())
                    if (item->text().remove('&') == itemTitle)
                        return item;
        return nullptr;
    }

    // The window on screen and active, the composer field focused.
    QLineEdit* focusComposer(Document& document) {
        SnWindow* window = document.snViewCntrlrDoc();
        window->show();
        window->activateWindow();
        // Waiting comes before setFocus because a field has the keyboard only while its window is
        // active. This is EXPECT rather than ASSERT because a fatal assertion can't be used in a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        auto* field = window->findChild<QLineEdit*>("composerFld");
        field->setFocus();
        // Puts the caret after the existing text without selecting it, so typed keys append
        // instead of replacing.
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

    // A window shortcut fires only while its window is active, so F1 would go unnoticed without
    // this wait.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F1);
    // The fake services record the path instead of starting a viewer, so one entry means one
    // request.
    EXPECT_EQ(services.opened.size(), 1) << "F1 opens the manual";
}

TEST_F(ShellKeysTest, CtrlZUndoesTheFieldsTypingFirstThenTheDocumentsStep) {
    Document* document = open(makeDocument("Keys.tavrine", 2));
    QLineEdit* field = focusComposer(*document);

    QTest::keyClicks(field, "Ada");
    QTest::keyClick(field, Qt::Key_Return); // committed: one "Composer Info" step
    ASSERT_EQ(sOTO.cmpsrInfo, "Ada");

    // This letter is not committed with Return, so the model keeps "Ada" while the field has
    // typing of its own to undo.
    QTest::keyClicks(field, "x");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Ada") << "the field's own typing goes first";
    EXPECT_EQ(sOTO.cmpsrInfo, "Ada");
    EXPECT_TRUE(document->undoManager().canUndo()) << "the document's step is still there";

    // The same key now reaches the document's undo. Committing "Ada" was the only step, so
    // afterwards the composer is empty and canUndo is false.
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
    // Returning to the field adds no typing, so its own undo has nothing to take back and the key
    // goes to the document.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sOTO.cmpsrInfo, "");
    EXPECT_EQ(field->text(), "") << "the window shows the text the undo brought back";
    EXPECT_FALSE(document->undoManager().canUndo());
}

// Ctrl+W in a secondary window closes or hides it as its close button does, and nothing else: the other
// windows stay as they were. In the spotting notes, whose close button quits, it does nothing.
TEST_F(ShellKeysTest, CtrlWClosesTheActiveSecondaryWindowAsItsCloseButtonDoes) {
    Document* document = open(makeTimingNotesDocument("close.tavrine", 2));
    ASSERT_NE(document, nullptr);
    SnWindow& sn = *document->snViewCntrlrDoc();
    sn.show();
    sn.controller().slctTbleRows(0);
    sn.controller().showTimingNotes();
    TnWindow* tn = document->tnWindow();
    ASSERT_TRUE(tn && tn->isVisible());
    // The opener is stored rather than run, so each window appears only when its turn in the loop
    // comes.
    struct Case {
        const char* name;
        std::function<QWidget*()> show;
    };
    // Tempo Search and the timeline are opened through the timing notes window, so they stand
    // before the case that closes it.
    const Case cases[] = {
        {"Tempo Search",
         [&] {
             tn->performSegue("tmpoSrchSeg");
             return static_cast<QWidget*>(tn->tempoSearchWindow());
         }},
        {"timeline",
         [&] {
             tn->controller().showTnLayout();
             return static_cast<QWidget*>(tn->layoutWindow());
         }},
        {"Timing Notes",
         [&] {
             sn.controller().showTimingNotes();
             return static_cast<QWidget*>(tn);
         }},
        {"Project Management",
         [&] {
             document->showWfWindow();
             return static_cast<QWidget*>(document->wfWindow());
         }},
        {"Instrumentation",
         [&] {
             document->showInstWindow();
             return static_cast<QWidget*>(document->instWindow());
         }},
        {"Super Cue List",
         [&] {
             document->showSclWindow();
             return static_cast<QWidget*>(document->sclWindow());
         }},
        {"Master Cue List",
         [&] {
             document->showMqlWindow();
             return static_cast<QWidget*>(document->mqlWindow());
         }},
        {"movie",
         [&] {
             QWidget* movie = document->window(DocumentWindow::Movie);
             movie->show();
             return movie;
         }},
    };
    for (const Case& c : cases) {
        // QPointer becomes null when the widget is destroyed, so the check below works for windows
        // that are deleted on closing and for those that are only hidden.
        QPointer<QWidget> window = c.show();
        ASSERT_TRUE(window) << c.name;
        window->show();
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.name;
        // Taken before the key press: the windows on screen apart from the one under test, each of
        // which has to survive it.
        std::vector<QPointer<QWidget>> others;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible())
                others.emplace_back(w);
        // The key goes to the widget holding the focus, as real typing does, or to the window
        // itself when no child has it.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window.data();
        QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
        // Deletions posted with deleteLater run here, so a window destroyed by the key shows up as
        // null in the checks that follow.
        flushDeletes();
        EXPECT_TRUE(!window || !window->isVisible()) << c.name << " is still on screen";
        for (const auto& other : others)
            EXPECT_TRUE(other && other->isVisible()) << c.name << ": another window went too";
    }
    EXPECT_TRUE(sn.isVisible());

    // The spotting notes have no such item, and the key leaves the window and the program alone.
    EXPECT_EQ(menuItem(sn, "File", "Close Window"), nullptr);
    // Finding the item here shows that the null just above comes from the menu and not from a
    // mistyped title. The timing notes window was closed in the loop but is still used, so closing
    // must leave the object alive.
    QAction* closeItem = menuItem(*tn, "File", "Close Window");
    ASSERT_NE(closeItem, nullptr) << "the other windows' File menus have it";
    EXPECT_EQ(closeItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W)) << "the item shows Ctrl+W";
    sn.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sn));
    QTest::keyClick(&sn, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(sn.isVisible());
    EXPECT_FALSE(app->isTerminating());
}

// Window › Show Movie reads Hide Movie while the movie is on screen, and then its key hides the movie
// as the movie's close button does.
TEST_F(ShellKeysTest, TheMovieItemHidesAShownMovieAndSaysSo) {
    Document* document = open(makeDocument("movie.tavrine", 2));
    ASSERT_NE(document, nullptr);
    SnWindow& sn = *document->snViewCntrlrDoc();
    QAction* item = sn.findChild<QAction*>("showMvView");
    ASSERT_NE(item, nullptr);
    QWidget* movie = document->window(DocumentWindow::Movie);
    ASSERT_NE(movie, nullptr);
    // The item's text is brought up to date when its menu is about to show, so the signal is
    // emitted by hand before the text is read.
    const auto shownTitle = [&] {
        for (QMenu* menu : sn.findChildren<QMenu*>()) // as the menus open
            if (menu->actions().contains(item))
                emit menu->aboutToShow();
        return item->text().remove('&');
    };
    EXPECT_EQ(shownTitle(), "Show Movie");
    movie->show();
    EXPECT_EQ(shownTitle(), "Hide Movie");
    // Qt still counts a minimized window as visible, so the title can't rest on isVisible alone.
    movie->showMinimized();
    EXPECT_EQ(shownTitle(), "Show Movie") << "a minimized movie is brought back";
    movie->showNormal();
    sn.show();
    sn.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sn));
    // The key is pressed in the spotting notes, not in the movie, since the item belongs to that
    // window.
    QTest::keyClick(&sn, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(movie->isVisible());
    // The shared state has to follow the window, not just the screen.
    EXPECT_FALSE(sOTO.mvVisible);
    EXPECT_EQ(shownTitle(), "Show Movie");
}

} // namespace
