// Whichever way a window comes forward, by a menu item, a key, the removal of the movie or the close of
// the window in front of it, the keyboard is in a visible control of the window that is then active: the
// one the user left it in. Real windows, a fake movie player, the shell's menus and keys.

#include "LinkedMovie.h"
#include "ShellFixture.h"

#include "movie/MovieFindAndOpen.h"
#include "movie/ui/MvWindow.h"
#include "platform/ui/DocumentWindows.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "timeline/ui/TimelineCanvas.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

struct ReelChooser : MovieFileChooser {
    std::string file;
    std::optional<std::string> chooseMovie(const std::string&) override { return file; }
};

class KeyboardPlaceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        useFakeMovieAt(path("reel.mov"));
        chooser.file = path("reel.mov").toStdString();
    }
    void TearDown() override {
        mFAO.chooser = nullptr;
        MvWindow::setPlayerFactory(nullptr);
        ShellTest::TearDown();
    }

    static QAction* item(QWidget& window, const char* name) { return window.findChild<QAction*>(name); }

    // The item of the window's menu bar, validated as its menu opens, then chosen.
    static void chooseMenuItem(QMainWindow& window, const char* menuTitle, const char* name) {
        for (QAction* top : window.menuBar()->actions())
            if (top->menu() && top->text().remove('&') == menuTitle) {
                emit top->menu()->aboutToShow();
                QAction* action = item(*top->menu(), name);
                ASSERT_TRUE(action && action->isEnabled()) << menuTitle << " > " << name;
                action->trigger();
                return;
            }
        FAIL() << "no menu " << menuTitle;
    }

    // `window` active, with the keyboard put in `control` as the user puts it there.
    static void leaveKeyboardIn(QWidget& window, QWidget& control) {
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        control.setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), &control);
    }

    // The Timing Notes window open on the first cue, the keyboard left in its table; the spotting notes
    // active again with the keyboard in the cue list and the first cue selected.
    static void openNotesAndComeBack(Document& doc) {
        SnWindow& sn = *doc.snViewCntrlrDoc();
        sn.controller().slctTbleRows(0);
        item(sn, "showTimingNotesItem")->trigger();
        TnWindow& tn = *doc.tnWindow();
        leaveKeyboardIn(tn, *tn.table());
        leaveKeyboardIn(sn, *sn.table());
        sn.controller().slctTbleRows(0);
    }

    // A key typed on the keyboard: it goes to whatever has the keyboard, an open menu or the focus of the
    // window in front, as the desktop delivers it.
    static void typeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }

    static std::string describe(QWidget* widget) {
        if (!widget)
            return "none";
        return widget->metaObject()->className() + std::string(" ") + widget->objectName().toStdString() +
               " of " + widget->window()->metaObject()->className() +
               (widget->isVisible() ? "" : " (hidden)");
    }

    ReelChooser chooser;
};

TEST_F(KeyboardPlaceTest, EveryWayAWindowComesForwardLeavesTheKeyboardWhereTheUserLeftIt) {
    struct Case {
        const char* way;
        bool movie;
        // Brings the document to the moment before, and answers the window that must come forward and the
        // control the user left the keyboard in there.
        std::function<std::pair<QWidget*, QWidget*>(Document&)> prepare;
        std::function<void(Document&)> bringForward;
    };
    const Case cases[] = {
        {"Window > Spotting Notes from Project Management", false,
         [](Document& doc) {
             SnWindow& sn = *doc.snViewCntrlrDoc();
             leaveKeyboardIn(sn, *sn.table());
             doc.showWfWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(doc.wfWindow()));
             return std::pair<QWidget*, QWidget*>{&sn, sn.table()};
         },
         [](Document& doc) { chooseMenuItem(*doc.wfWindow(), "Window", "showSpottingNotesItem"); }},
        {"Window > Timing Notes", false,
         [](Document& doc) {
             openNotesAndComeBack(doc);
             return std::pair<QWidget*, QWidget*>{doc.tnWindow(), doc.tnWindow()->table()};
         },
         [](Document& doc) { chooseMenuItem(*doc.snViewCntrlrDoc(), "Window", "showTimingNotesItem"); }},
        {"Ctrl+T", false,
         [](Document& doc) {
             openNotesAndComeBack(doc);
             return std::pair<QWidget*, QWidget*>{doc.tnWindow(), doc.tnWindow()->table()};
         },
         [](Document& doc) {
             QTest::keyClick(doc.snViewCntrlrDoc()->table(), Qt::Key_T, Qt::ControlModifier);
         }},
        {"Ctrl+Shift+T", false,
         [](Document& doc) {
             openNotesAndComeBack(doc);
             return std::pair<QWidget*, QWidget*>{nullptr, nullptr}; // the timeline, made by the step
         },
         [](Document& doc) {
             QTest::keyClick(doc.snViewCntrlrDoc()->table(), Qt::Key_T,
                             Qt::ControlModifier | Qt::ShiftModifier);
         }},
        // The desktop may hand the keyboard to the movie as it goes, when an activation asked for before
        // it hid reaches the window manager after: the window the user was in takes it back.
        {"Movie > Remove Movie beside the Timing Notes", true,
         [](Document& doc) {
             openNotesAndComeBack(doc);
             return std::pair<QWidget*, QWidget*>{doc.snViewCntrlrDoc(), doc.snViewCntrlrDoc()->table()};
         },
         [](Document& doc) {
             SnWindow& sn = *doc.snViewCntrlrDoc();
             chooseMenuItem(sn, "Movie", "menuLoseMv");
             ASSERT_FALSE(doc.mvWindow()->isVisible());
             QApplication::setActiveWindow(doc.mvWindow());
         }},
        // The desktop passes the activation to the window behind, which has the keyboard where it was.
        {"Ctrl+W in the Timing Notes in front of the spotting notes", false,
         [](Document& doc) {
             openNotesAndComeBack(doc);
             TnWindow& tn = *doc.tnWindow();
             leaveKeyboardIn(tn, *tn.table());
             return std::pair<QWidget*, QWidget*>{doc.snViewCntrlrDoc(), doc.snViewCntrlrDoc()->table()};
         },
         [](Document& doc) {
             QTest::keyClick(doc.tnWindow()->table(), Qt::Key_W, Qt::ControlModifier);
             ASSERT_FALSE(doc.tnWindow()->isVisible());
             doc.snViewCntrlrDoc()
                 ->activateWindow(); // as the window manager does; the offscreen one does not
         }},
    };
    for (const Case& c : cases) {
        Document* doc = open(makeTimingNotesDocument("keys.tavrine", 3));
        ASSERT_NE(doc, nullptr) << c.way;
        mFAO.chooser = &chooser; // opening a document starts the program-wide models afresh
        if (c.movie)
            linkMovie(*doc);
        auto [window, control] = c.prepare(*doc);
        c.bringForward(*doc);
        queue.drain();
        if (!window) {
            timeline::TnLayoutWindow* timeline = doc->tnWindow()->layoutWindow();
            ASSERT_NE(timeline, nullptr) << c.way;
            window = timeline;
            control = &timeline->canvas();
        }
        const bool placed = QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == window && QApplication::focusWidget() == control; });
        EXPECT_TRUE(placed) << c.way << ": active " << describe(QApplication::activeWindow())
                            << ", keyboard in " << describe(QApplication::focusWidget()) << ", expected "
                            << describe(control);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << c.way;
        EXPECT_TRUE(focus->isVisible() && focus->window() == QApplication::activeWindow()) << c.way;
        doc->close();
        flushDeletes();
    }
}

// The keyboard as the user meets it after a menu command run by its letters: every key goes to whatever
// has the keyboard then, as it does on the desktop, with no window activated by the test. Down, Down, Home
// and End then move the selection of the list the user was in, which keeps the keyboard.
TEST_F(KeyboardPlaceTest, KeysTypedAfterAMenuCommandByItsLettersReachTheListTheUserWasIn) {
    struct Case {
        const char* way;
        bool timingNotes; // the Timing Notes window open behind the spotting notes
        char menuLetter, itemLetter;
    };
    const Case cases[] = {
        {"Movie > Remove Movie with the Timing Notes open", true, 'm', 'm'},
        {"Movie > Remove Movie alone", false, 'm', 'm'},
    };
    for (const Case& c : cases) {
        Document* doc = open(makeTimingNotesDocument("keys.tavrine", 3));
        ASSERT_NE(doc, nullptr) << c.way;
        mFAO.chooser = &chooser;
        linkMovie(*doc);
        SnWindow& sn = *doc->snViewCntrlrDoc();
        if (c.timingNotes)
            openNotesAndComeBack(*doc);
        else
            leaveKeyboardIn(sn, *sn.table());
        sn.controller().slctTbleRows(0);
        queue.drain();
        QApplication::processEvents();
        typeKey(Qt::Key(Qt::Key_A + (c.menuLetter - 'a')), Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << c.way << ": the menu did not open";
        typeKey(Qt::Key(Qt::Key_A + (c.itemLetter - 'a')));
        queue.drain();
        QApplication::processEvents();
        EXPECT_FALSE(doc->mvWindow()->isVisible()) << c.way;
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}) {
            typeKey(key);
            queue.drain();
            QApplication::processEvents();
        }
        EXPECT_EQ(QApplication::focusWidget(), sn.table())
            << c.way << ": active " << describe(QApplication::activeWindow()) << ", keyboard in "
            << describe(QApplication::focusWidget());
        const QModelIndexList selected = sn.table()->selectionModel()->selectedRows();
        const int lastRow = sn.table()->model()->rowCount() - 1;
        EXPECT_TRUE(std::any_of(selected.begin(), selected.end(),
                                [lastRow](const QModelIndex& row) { return row.row() == lastRow; }))
            << c.way << ": End did not select the last cue (" << selected.size() << " rows selected)";
        doc->close();
        flushDeletes();
    }
}

} // namespace
