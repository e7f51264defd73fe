// Every window of the document answers the application's commands: the File, Edit, Window and Help menus
// where it has a menu bar, their keys where it has none. Ctrl+S saves, Ctrl+Q asks to quit and F1 opens
// the manual from each of them, the Window menu of each leads to the document's other windows, and no
// window has two commands on one key (Qt would then run neither).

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

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <functional>
#include <map>
#include <set>

using namespace tavrine;
using namespace tavrine::testing;

namespace {

// A window of the document, as a test asks for it: made, shown and returned.
struct Place {
    const char* name;
    std::function<QWidget*()> show;
};

QMenu* sharedMenuTitled(QMenuBar& bar, const QString& title) {
    for (QAction* top : bar.actions())
        if (top->menu() && top->text().remove('&') == title)
            return top->menu();
    return nullptr;
}

// The item as its menu shows it now: validated first, as the menu is when it opens.
QAction* windowItem(QMainWindow& window, const QString& title) {
    QMenu* menu = sharedMenuTitled(*window.menuBar(), "Window");
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* item : menu->actions())
        if (item->text().remove('&') == title)
            return item;
    return nullptr;
}

// The window that owns `widget`: a menu is a window of its own, so its owner is the window of the first
// widget above it that is not a menu.
QWidget* owningWindow(QWidget* widget) {
    while (qobject_cast<QMenu*>(widget) && widget->parentWidget())
        widget = widget->parentWidget();
    return widget->window();
}

class SharedMenusTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        document = open(makeTimingNotesDocument("menus.tavrine", 2));
        ASSERT_NE(document, nullptr);
        sn = document->snViewCntrlrDoc();
        sn->show();
        sn->controller().slctTbleRows(0);
        sn->controller().showTimingNotes();
        tn = document->tnWindow();
        ASSERT_TRUE(tn && tn->isVisible());
    }

    // Every window of the document, in a table; the movie window and Tempo Search have no menu bar.
    std::vector<Place> places() {
        return {
            {"Spotting Notes", [this] { return static_cast<QWidget*>(sn); }},
            {"Timing Notes",
             [this] {
                 tn->show();
                 return static_cast<QWidget*>(tn);
             }},
            {"timeline",
             [this] {
                 tn->controller().showTnLayout();
                 return static_cast<QWidget*>(tn->layoutWindow());
             }},
            {"Tempo Search",
             [this] {
                 tn->performSegue("tmpoSrchSeg");
                 return static_cast<QWidget*>(tn->tempoSearchWindow());
             }},
            {"Project Management",
             [this] {
                 document->showWfWindow();
                 return static_cast<QWidget*>(document->wfWindow());
             }},
            {"Instrumentation",
             [this] {
                 document->showInstWindow();
                 return static_cast<QWidget*>(document->instWindow());
             }},
            {"movie",
             [this] {
                 QWidget* movie = document->window(DocumentWindow::Movie);
                 movie->show();
                 return movie;
             }},
            {"Super Cue List",
             [this] {
                 document->showSclWindow();
                 return static_cast<QWidget*>(document->sclWindow());
             }},
            {"Master Cue List",
             [this] {
                 document->showMqlWindow();
                 return static_cast<QWidget*>(document->mqlWindow());
             }},
        };
    }

    // The window in front with the keyboard, where the user's keys go.
    static QWidget* activate(QWidget& window) {
        window.show();
        window.raise();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << window.objectName().toStdString();
        return window.focusWidget() ? window.focusWidget() : &window;
    }

    // The key sequence typed into the focus widget of the active window.
    static void press(QWidget& window, const QKeySequence& key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus && focus->window() == &window ? focus : &window, key);
    }

    Document* document = nullptr;
    SnWindow* sn = nullptr;
    TnWindow* tn = nullptr;
};

TEST_F(SharedMenusTest, EveryWindowSavesAsksToQuitAndOpensTheManualByItsKeys) {
    int edits = 0;
    for (const Place& place : places()) {
        QWidget* window = place.show();
        ASSERT_NE(window, nullptr) << place.name;
        activate(*window);

        enterComposer(*document, "Ada " + std::to_string(++edits));
        ASSERT_TRUE(document->isDocumentEdited());
        press(*window, QKeySequence(Qt::CTRL | Qt::Key_S));
        EXPECT_FALSE(document->isDocumentEdited()) << place.name << ": Ctrl+S saved nothing";

        enterComposer(*document, "Ada " + std::to_string(++edits));
        alerts.clear(); // answers "Cancel Quit"
        press(*window, QKeySequence(Qt::CTRL | Qt::Key_Q));
        EXPECT_EQ(alerts.shown().size(), 1u) << place.name << ": Ctrl+Q did not ask to quit";
        if (!alerts.shown().empty())
            EXPECT_EQ(alerts.shown()[0].messageText, "There are unsaved changes.") << place.name;
        EXPECT_FALSE(app->isTerminating()) << place.name;

        const qsizetype opened = services.opened.size();
        press(*window, QKeySequence(Qt::Key_F1));
        EXPECT_EQ(services.opened.size(), opened + 1) << place.name << ": F1 did not open the manual";
        EXPECT_EQ(QApplication::activeWindow(), window) << place.name << ": a key moved the focus away";
    }
}

// Each window's own menus stand between the application's File and Edit and its Window and Help, and the
// document's Undo is in one Edit menu only.
TEST_F(SharedMenusTest, EveryMenuBarHasTheApplicationsMenusAroundTheWindowsOwn) {
    const std::map<std::string, QStringList> bars = {
        {"Spotting Notes", {"File", "Edit", "Cue", "Movie", "Window", "Help"}},
        {"Timing Notes", {"File", "Edit", "Timing Notes", "Window", "Help"}},
        {"timeline", {"File", "Edit", "Window", "Help"}},
        {"Project Management", {"File", "Edit", "Project", "Window", "Help"}},
        {"Instrumentation", {"File", "Edit", "Instruments", "Window", "Help"}},
        {"Super Cue List", {"File", "Edit", "Super Cue List", "Window", "Help"}},
        {"Master Cue List", {"File", "Edit", "Master Cue List", "Window", "Help"}},
    };
    for (const Place& place : places()) {
        auto* window = qobject_cast<QMainWindow*>(place.show());
        if (!window)
            continue;
        QStringList titles;
        for (QAction* top : window->menuBar()->actions())
            titles << top->text().remove('&');
        EXPECT_EQ(titles.join(", ").toStdString(), bars.at(place.name).join(", ").toStdString())
            << place.name;
    }
}

// The Window menu of every window but the spotting notes lists the document's windows and brings the
// chosen one forward, hidden or not, by the spotting notes' own items.
TEST_F(SharedMenusTest, EachWindowMenuBringsTheChosenWindowForward) {
    const QStringList items = {
        "Minimize",           "Spotting Notes",  "Timing Notes", "Timing Notes and Timeline",
        "Project Management", "Instrumentation", "Show Movie",   "Super Cue List",
        "Master Cue List"};
    struct Target {
        const char* item;
        std::function<QWidget*()> window; // looked up after the item ran: a closed master list is made anew
    };
    const Target targets[] = {
        {"Spotting Notes", [this] { return static_cast<QWidget*>(sn); }},
        {"Project Management", [this] { return document->window(DocumentWindow::ProjectManagement); }},
        {"Instrumentation", [this] { return document->window(DocumentWindow::Instrumentation); }},
        {"Super Cue List", [this] { return document->window(DocumentWindow::SuperCueList); }},
        {"Master Cue List", [this] { return document->window(DocumentWindow::MasterCueList); }},
    };
    for (const Place& place : places()) {
        QPointer<QWidget> shown = place.show();
        auto* window = qobject_cast<QMainWindow*>(shown.data());
        if (!window || window == sn)
            continue;
        QStringList titles;
        for (QAction* item : sharedMenuTitled(*window->menuBar(), "Window")->actions())
            if (!item->isSeparator())
                titles << item->text().remove('&');
        EXPECT_EQ(titles.join(", ").toStdString(), items.join(", ").toStdString()) << place.name;

        for (const Target& target : targets) {
            QWidget* before = target.window();
            if (before && before != window && before != sn)
                before->hide();
            activate(*window);
            QAction* item = windowItem(*window, target.item);
            ASSERT_NE(item, nullptr) << place.name << ": " << target.item;
            ASSERT_TRUE(item->isEnabled()) << place.name << ": " << target.item;
            item->trigger();
            QWidget* after = target.window();
            ASSERT_NE(after, nullptr) << place.name << ": " << target.item;
            EXPECT_TRUE(QTest::qWaitForWindowActive(after))
                << place.name << ": " << target.item << " did not come forward";
        }

        // Timing Notes waits for a cue chosen in the spotting notes, and then comes forward on it.
        sn->controller().unselectCue();
        EXPECT_FALSE(windowItem(*window, "Timing Notes")->isEnabled()) << place.name;
        const int cue = tn->controller().mSR();
        if (window != tn)
            tn->hide();
        activate(*window);
        sn->controller().slctTbleRows(cue * static_cast<int>(snGrid::LinesPerCue));
        QAction* notes = windowItem(*window, "Timing Notes");
        ASSERT_TRUE(notes->isEnabled()) << place.name;
        notes->trigger();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tn)) << place.name << ": Timing Notes did not come forward";
        EXPECT_EQ(tn->controller().mSR(), cue) << place.name;

        // The movie item shows or hides the movie, and says which.
        QWidget* movie = document->window(DocumentWindow::Movie);
        movie->show();
        activate(*window);
        QAction* hide = windowItem(*window, "Hide Movie");
        ASSERT_NE(hide, nullptr) << place.name << ": the item reads Hide Movie while the movie shows";
        hide->trigger();
        EXPECT_FALSE(movie->isVisible()) << place.name;
        EXPECT_NE(windowItem(*window, "Show Movie"), nullptr) << place.name;
    }
}

// The manual's "Windows and menus" names every item of every Window menu, as the menu reads it, in bold.
TEST_F(SharedMenusTest, TheManualNamesEveryItemOfEachWindowMenu) {
    QFile file(QStringLiteral(TAVRINE_TEST_DATA "/../../resources/Tavrine User Manual.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString manual = QString::fromUtf8(file.readAll());
    const qsizetype from = manual.indexOf("### Windows and menus");
    ASSERT_GE(from, 0);
    // A name may run over a line's end.
    const QString section = manual.mid(from, manual.indexOf("\n## ", from) - from).simplified();
    // The movie item reads Hide Movie while the movie shows.
    QWidget* movie = document->window(DocumentWindow::Movie);
    for (bool movieShown : {false, true}) {
        movie->setVisible(movieShown);
        for (const Place& place : places()) {
            auto* window = qobject_cast<QMainWindow*>(place.show());
            if (!window)
                continue;
            QMenu* menu = sharedMenuTitled(*window->menuBar(), "Window");
            ASSERT_NE(menu, nullptr) << place.name;
            emit menu->aboutToShow();
            for (QAction* item : menu->actions())
                if (!item->isSeparator() && item->isVisible())
                    EXPECT_TRUE(section.contains("**" + item->text().remove('&') + "**"))
                        << place.name << ": " << item->text().toStdString();
        }
    }
}

// The commands whose keys work in `window`, by key and by where they work: a widget shortcut only in its
// widget, every other one in the whole window. Two commands on one key in one place are ambiguous.
std::map<std::pair<QString, QObject*>, std::set<QObject*>> commandsByKey(QWidget& window) {
    std::map<std::pair<QString, QObject*>, std::set<QObject*>> byKey;
    auto note = [&](QObject* command, const QList<QKeySequence>& keys, Qt::ShortcutContext context,
                    QWidget* widget) {
        // A widget's own shortcut does not work from a menu that shows it.
        if (context == Qt::WidgetShortcut && qobject_cast<QMenu*>(widget))
            return;
        QObject* where = context == Qt::WidgetShortcut ? static_cast<QObject*>(widget) : &window;
        for (const QKeySequence& key : keys)
            byKey[{key.toString(), where}].insert(command);
    };
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets << &window;
    for (QWidget* widget : widgets) {
        if (owningWindow(widget) != &window)
            continue; // a window of its own inside this one (Tempo Search in the Timing Notes window)
        for (QAction* action : widget->actions())
            if (!action->menu())
                note(action, action->shortcuts(), action->shortcutContext(), widget);
    }
    for (QShortcut* shortcut : window.findChildren<QShortcut*>())
        if (auto* parent = qobject_cast<QWidget*>(shortcut->parent());
            parent && owningWindow(parent) == &window)
            note(shortcut, shortcut->keys(), shortcut->context(), parent);
    return byKey;
}

TEST_F(SharedMenusTest, NoWindowHasTwoCommandsOnOneKey) {
    std::vector<std::pair<const char*, QPointer<QWidget>>> windows;
    for (const Place& place : places())
        windows.emplace_back(place.name, place.show());
    for (const auto& [name, window] : windows) {
        ASSERT_TRUE(window) << name;
        for (const auto& [key, commands] : commandsByKey(*window)) {
            QStringList titles;
            for (QObject* command : commands)
                if (auto* action = qobject_cast<QAction*>(command))
                    titles << action->text().remove('&');
                else
                    titles << command->objectName();
            EXPECT_EQ(commands.size(), 1u)
                << name << ": " << key.first.toStdString() << " is on " << titles.join(", ").toStdString();
        }
    }
}

} // namespace
