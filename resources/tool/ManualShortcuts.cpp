// The manual's table of keyboard shortcuts, read from the menus of the document's windows as they are
// built, so that the manual names exactly the keys the program answers to.

#include "ManualTool.h"

#include "app/Document.h"
#include "exports/ui/MqlWindow.h"
#include "exports/ui/SclWindow.h"
#include "instrumentation/ui/InstWindow.h"
#include "movie/ui/MvWindow.h"
#include "projects/ui/WfWindow.h"
#include "spotting/ui/SnWindow.h"
#include "timeline/ui/TnLayoutWindow.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <vector>

namespace tavrine::manual {

namespace {

struct Place {
    QString window;
    QMainWindow* main = nullptr; // its menu bar
    QMenu* contextMenu = nullptr;
};

struct Entry {
    QString keys;
    QString command; // the menu path, "Cue › New Cue…"
    QStringList windows;
};

QString plainTitle(QString title) {
    title.remove('&');
    // Undo and Redo carry the name of the step they would undo at the moment: the command is the same.
    for (const QString& command : {QString("Undo"), QString("Redo")})
        if (title.startsWith(command + " "))
            return command;
    // The movie item reads Hide Movie while the movie is shown; the manual names it by its other title.
    if (title == "Hide Movie")
        return "Show Movie";
    return title;
}

// The keys of an item as the program has them on a Linux desktop. The menus use Qt's standard keys, which
// Qt resolves through the platform's theme: every desktop theme (X11 or Wayland, GNOME, KDE or none)
// follows the X11 key scheme, but the offscreen platform this table is made on follows the Windows one,
// which puts Redo on Ctrl+Y. An item that carries the offscreen binding of such a standard key carries
// the desktop's binding on the desktop.
QKeySequence desktopKeys(const QAction& action, const QString& title) {
    const QKeySequence keys = action.shortcut();
    if (title == "Redo" && keys == QKeySequence(QKeySequence::Redo))
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    return keys;
}

// Every item with a shortcut under `menu`, with its path.
void collect(QMenu& menu, const QString& path, const QString& window, std::vector<Entry>& entries) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QString title = plainTitle(action->text());
        const QString itemPath = path.isEmpty() ? title : path + " \u203A " + title;
        if (action->menu()) {
            collect(*action->menu(), itemPath, window, entries);
            continue;
        }
        const QString keys = desktopKeys(*action, title).toString(QKeySequence::NativeText);
        if (keys.isEmpty())
            continue;
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) { return e.keys == keys && e.command == itemPath; });
        if (same == entries.end())
            entries.push_back({keys, itemPath, {window}});
        else if (!same->windows.contains(window))
            same->windows << window;
    }
}

std::vector<Place> places(Document& document) {
    std::vector<Place> out;
    out.push_back({"Spotting Notes", document.snViewCntrlrDoc(), nullptr});
    if (TnWindow* notes = document.tnWindow()) {
        out.push_back({"Timing Notes", notes, notes->contextMenu()});
        if (auto* layout = notes->layoutWindow())
            out.push_back({"Timeline", layout, layout->contextMenu()});
    }
    out.push_back({"Super Cue List", document.sclWindow(), nullptr});
    out.push_back({"Master Cue List", document.mqlWindow(), nullptr});
    out.push_back({"Instrumentation", document.instWindow(), nullptr});
    out.push_back({"Project Management", document.wfWindow(), nullptr});
    if (MvWindow* movie = document.mvWindow())
        out.push_back({"Movie", nullptr, movie->contextMenu()});
    return out;
}

QString escaped(QString text) {
    return text.replace('|', "\\|");
}

} // namespace

QString shortcutTable(Document& document) {
    std::vector<Entry> entries;
    QStringList withFileMenu; // the windows that carry the program's menus
    for (const Place& place : places(document)) {
        if (place.main) {
            for (QAction* top : place.main->menuBar()->actions()) {
                if (!top->menu())
                    continue;
                if (plainTitle(top->text()) == "File")
                    withFileMenu << place.window;
                collect(*top->menu(), plainTitle(top->text()), place.window, entries);
            }
        }
        if (place.contextMenu)
            collect(*place.contextMenu, "context menu", place.window, entries);
    }
    QString table = "| Keys | Command | Window |\n|---|---|---|\n";
    for (const Entry& entry : entries) {
        const bool everywhere = std::all_of(withFileMenu.begin(), withFileMenu.end(),
                                            [&](const QString& w) { return entry.windows.contains(w); });
        const QString where =
            everywhere ? QString("every window with a File menu") : entry.windows.join(", ");
        table +=
            "| " + escaped(entry.keys) + " | " + escaped(entry.command) + " | " + escaped(where) + " |\n";
    }
    return table;
}

} // namespace tavrine::manual
