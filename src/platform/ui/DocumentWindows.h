#pragma once
// What a window asks of the document it belongs to: the undo manager, the name and file its title
// shows, typing committed before a command reads the models, the document's other windows, and the
// application's menus and quitting, which act on the document. The application shell makes every
// window of a document and implements this for them, so no window sees the shell's classes.

#include <QString>
#include <functional>

class QMainWindow;
class QMenuBar;
class QObject;
class QWidget;

namespace tavrine {

class UndoManager;

// The windows a document makes beside its spotting notes, as another window asks for them.
enum class DocumentWindow {
    TimingNotes, // for the cue the spotting notes have chosen
    Movie,
    ProjectManagement,
    Instrumentation,
    SuperCueList,
    MasterCueList,
};

class DocumentWindows {
public:
    virtual ~DocumentWindows() = default;

    // ---- the document ----
    virtual UndoManager& undoManager() = 0;
    // The name shown in window titles: the file name without its extension, or "Untitled".
    virtual QString displayName() const = 0;
    // The file the document was read from or last saved to; empty while untitled.
    virtual const QString& fileUrl() const = 0;
    // Unsaved changes: an undo step since the last save, or data entered that were never saved.
    virtual bool isDocumentEdited() const = 0;
    // Text typed into the main window and not yet committed becomes an edit (with its undo step).
    virtual void commitEditing() = 0;
    // Runs `changed` whenever the file, the display name or the edited state changes, for as long as
    // `receiver` lives.
    virtual void whenStateChanges(QObject* receiver, std::function<void()> changed) = 0;

    // ---- the document's other windows ----
    // Shows that window as the spotting notes ask for it.
    virtual void showWindow(DocumentWindow which) = 0;
    // The window as it stands; null until it is made.
    virtual QWidget* window(DocumentWindow which) const = 0;

    // ---- the application ----
    // The application's File, Edit, Window and Help menus on `window`, around the menus it has already,
    // acting on this document; none where no application runs (a test of one window).
    virtual void installMainMenu(QMainWindow& window) = 0;
    // The same commands by their keys alone (Ctrl+S, Ctrl+Q, F1, the Window menu's keys…), for a window
    // without a menu bar.
    virtual void installMainKeys(QWidget& window) = 0;
    // The Window menu's "TN Version" submenu, after its Timing Notes item.
    virtual void addTnVersionMenuItem(QMenuBar& bar) = 0;
    // The Quit command: unsaved changes are asked about first.
    virtual void quitPlease() = 0;
    // The program must quit (another writer changed the frame rate): marked, then quit as above.
    virtual void quitTavrine() = 0;
};

} // namespace tavrine
