// Every window of the document answers the application's commands: the File, Edit, Window and Help menus
// where it has a menu bar, their keys where it has none. Ctrl+S saves, Ctrl+Q asks to quit and F1 opens
// the manual from each of them, the Window menu of each leads to the document's other windows, and no
// window has two commands on one key (Qt would then run neither). Every item of every menu has a letter of
// its own within its menu, and typing it in the open menu runs the item.

#include "ShellFixture.h"

#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/ui/MvWindow.h"
#include "platform/ui/DocumentWindows.h"
#include "platform/ui/MenuLetters.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/NoteTextEdit.h"
#include "spotting/ui/QInfoWindow.h"
#include "temposearch/ui/TempoSearchWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnInfoSheet.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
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

// ---- letters ------------------------------------------------------------------------------------------

// The letter an open menu answers for `item` (Qt reads it from the title's "&"), upper case; none when
// the title has none.
QChar letterOf(const QAction& item) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(item.text());
    return mnemonic.isEmpty() ? QChar() : QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper();
}

// Adds to `faults` what is wrong with the letters of the items `items` of the menu at `path` and of the
// submenus they lead to, each opened as the user opens it; `walked` gets every menu looked at.
void checkLetters(const QString& path, const QList<QAction*>& items, std::set<QMenu*>& walked,
                  QStringList& faults) {
    std::map<QChar, QStringList> byLetter;
    for (QAction* item : items) {
        if (item->isSeparator() || !item->isVisible())
            continue;
        const QString title = shownTitle(item->text());
        const QChar letter = letterOf(*item);
        if (letter.isNull())
            faults << path + " \u203A " + title + ": no letter";
        else
            byLetter[letter] << title;
        QMenu* submenu = item->menu();
        if (!submenu || !walked.insert(submenu).second)
            continue;
        emit submenu->aboutToShow();
        checkLetters(path + " \u203A " + title, submenu->actions(), walked, faults);
    }
    for (const auto& [letter, titles] : byLetter)
        if (titles.size() > 1)
            faults << path + ": " + titles.join(" and ") + " share the letter " + letter;
}

// Whether `widget` is `ancestor` or lies inside it, a menu inside the widget it pops up from.
bool inside(const QWidget* widget, const QWidget* ancestor) {
    for (; widget; widget = widget->parentWidget())
        if (widget == ancestor)
            return true;
    return false;
}

// What is wrong with the letters of the menus `window` shows: its menu bar and every menu reached from it,
// and every other menu of its own (a context menu) with the menus reached from it.
QStringList letterFaults(QWidget& window, const QString& name) {
    QStringList faults;
    std::set<QMenu*> walked;
    QMenuBar* bar = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        bar = main->menuBar();
        const QList<QAction*> tops = bar->actions();
        for (QAction* top : tops)
            if (top->menu())
                walked.insert(top->menu());
        checkLetters(name + " menu bar", tops, walked, faults);
        for (QAction* top : tops)
            if (QMenu* menu = top->menu()) {
                emit menu->aboutToShow();
                checkLetters(name + " \u203A " + shownTitle(top->text()), menu->actions(), walked, faults);
            }
    }
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        // The bar's own overflow menu repeats the bar.
        if (walked.count(menu) || owningWindow(menu) != &window || inside(menu, bar))
            continue;
        walked.insert(menu);
        emit menu->aboutToShow();
        checkLetters(name + " menu " + menu->objectName(), menu->actions(), walked, faults);
    }
    return faults;
}

// The note field's own context menu, made as it opens: opened from the keyboard, looked at and closed.
QStringList noteMenuFaults(NoteTextEdit& note, const QString& name) {
    QStringList faults{name + ": the note's context menu did not open"};
    QTimer look; // gone with this function: it looks only while the menu runs
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        std::set<QMenu*> walked{menu};
        faults.clear();
        checkLetters(name + " note menu", menu->actions(), walked, faults);
        menu->close();
    });
    look.start(0);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), note.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&note, &event);
    return faults;
}

// Every visible item of every menu of every window of the document has a letter, and no two items of a
// menu share one; the menus are walked as they show in two states of the document, for the titles that
// change with it (Undo, the movie item, Edit Event and Find Tempo, the recent documents, a cue's versions).
TEST_F(SharedMenusTest, EveryMenuItemHasALetterOfItsOwnWithinItsMenu) {
    const struct {
        const char* name;
        std::function<void()> enter;
    } states[] = {
        {"as opened", [] {}},
        {"with versions, steps to undo and redo, the movie shown, two events chosen and recent documents",
         [this] {
             // Three versions of the shown cue, in the Window menu's and the timeline's version submenus.
             for (int k = 0; k < 2; ++k)
                 tn->controller().duplicateTnVersion(tn->controller().mSR());
             enterComposer(*document, "Ada");
             enterComposer(*document, "Bea");
             document->undoManager().undo();
             document->window(DocumentWindow::Movie)->show();
             tn->show();
             QItemSelectionModel* events = tn->table()->selectionModel();
             for (int row : {0, 1})
                 events->select(tn->table()->model()->index(row, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
             // One more than the list keeps (the first goes), one of them with an "&" in its name.
             for (const char* file : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "Tom & Jerry"})
                 controller().noteRecentDocument(path(QString(file) + ".tavrine"));
         }},
    };
    std::vector<Place> windows = places();
    windows.push_back({"Cue Info", [this] {
                           sn->controller().showView();
                           return static_cast<QWidget*>(sn->cueInfoWindow());
                       }});
    for (const auto& state : states) {
        state.enter();
        for (const Place& place : windows) {
            QWidget* window = place.show();
            ASSERT_NE(window, nullptr) << place.name;
            const QString name = QString("%1 (%2)").arg(place.name, state.name);
            QStringList faults = letterFaults(*window, name);
            for (NoteTextEdit* note : window->findChildren<NoteTextEdit*>())
                faults << noteMenuFaults(*note, name);
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        }
    }
}

// Alt with a letter goes to one control of a window: each label's field and each button has a letter
// of its own, and the Enter button's is E, as the forms' default button is pressed by Alt+E.
TEST_F(SharedMenusTest, EveryLetterOfAWindowGoesToOneControl) {
    std::vector<Place> windows = places();
    windows.push_back({"the event sheet", [this] {
                           tn->show();
                           tn->controller().addOrEditEvnt();
                           return static_cast<QWidget*>(tn->findChild<TnInfoSheet*>());
                       }});
    int enters = 0;
    for (const Place& place : windows) {
        QWidget* window = place.show();
        ASSERT_NE(window, nullptr) << place.name;
        std::map<QString, QStringList> controls; // by letter
        const auto note = [&controls](const QString& title) {
            const QKeySequence letter = QKeySequence::mnemonic(title);
            if (!letter.isEmpty())
                controls[letter.toString()] << shownTitle(title);
        };
        for (QLabel* label : window->findChildren<QLabel*>())
            if (owningWindow(label) == window && label->buddy())
                note(label->text());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (owningWindow(button) != window)
                continue;
            note(button->text());
            if (shownTitle(button->text()) == "Enter") {
                ++enters;
                EXPECT_EQ(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | Qt::Key_E))
                    << place.name;
            }
        }
        for (const auto& [letter, titles] : controls)
            EXPECT_EQ(titles.size(), 1) << place.name << ": " << letter.toStdString() << " goes to "
                                        << titles.join(", ").toStdString();
    }
    EXPECT_GE(enters, 2) << "the event sheet's and Tempo Search's";
}

// Every table has a context menu, and opens it from the keyboard by Shift+F10, as by the Menu key.
TEST_F(SharedMenusTest, EveryTableHasAContextMenuThatShiftF10Opens) {
    int tables = 0;
    for (const Place& place : places()) {
        QWidget* window = place.show();
        ASSERT_NE(window, nullptr) << place.name;
        for (QAbstractItemView* table : window->findChildren<QAbstractItemView*>()) {
            // A table's headers are item views of their own, and belong to the table.
            if (owningWindow(table) != window || !table->isVisible() || qobject_cast<QHeaderView*>(table))
                continue;
            ++tables;
            const std::string name = place.name + std::string(": ") + table->objectName().toStdString();
            EXPECT_EQ(table->contextMenuPolicy(), Qt::CustomContextMenu) << name << " has no context menu";
            table->setFocus();
            QSignalSpy asked(table, &QWidget::customContextMenuRequested);
            QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
            EXPECT_EQ(asked.size(), 1) << name;
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_TRUE(menu && !menu->actions().isEmpty()) << name << ": no menu opened";
            if (menu)
                menu->close();
        }
    }
    EXPECT_GE(tables, 8) << "the spotting notes, Timing Notes, Tempo Search, project management and the "
                            "cue lists";
}

// An open menu runs the item whose letter is typed: Window › Timing Notes brings the window forward, and
// Alt+T, E in the Timing Notes window edits the chosen event (it exported the tempo map).
TEST_F(SharedMenusTest, TheLetterTypedInAnOpenMenuRunsItsItem) {
    // A dialog an item opens is noted and turned down, so that a wrong item shows without waiting.
    QStringList dialogs;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogs << dialog->windowTitle();
            dialog->reject();
        }
    });
    closer.start();
    const struct {
        const char* item;
        std::function<QWidget*()> window;
        char menuLetter, itemLetter;
        std::function<bool()> ran;
    } cases[] = {
        {"Window \u203A Timing Notes from Project Management",
         [this] {
             // The item waits for a cue chosen in the spotting notes.
             const int cue = tn->controller().mSR();
             tn->hide();
             sn->controller().slctTbleRows(cue * static_cast<int>(snGrid::LinesPerCue));
             document->showWfWindow();
             return static_cast<QWidget*>(document->wfWindow());
         },
         'w', 't', [this] { return tn->isVisible() && QTest::qWaitForWindowActive(tn); }},
        {"Timing Notes \u203A Edit Event",
         [this] {
             tn->show();
             tn->table()->selectionModel()->select(tn->table()->model()->index(1, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
             return static_cast<QWidget*>(tn);
         },
         't', 'e', [] { return sOTO.tnInfoVisible; }},
    };
    for (const auto& c : cases) {
        QWidget* window = c.window();
        activate(*window);
        QTest::keyClick(window, c.menuLetter, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << c.item << ": Alt+" << c.menuLetter << " opened no menu";
        QTest::keyClick(menu, c.itemLetter);
        EXPECT_TRUE(c.ran()) << c.item << ": typing " << c.itemLetter << " did not run it";
        EXPECT_TRUE(dialogs.isEmpty()) << c.item << ": opened " << dialogs.join(", ").toStdString();
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
    }
}

} // namespace
