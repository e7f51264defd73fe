#pragma once
// Starts the application, builds the menus, opens files named on the command line, opens the user
// manual and asks before quitting.

#include <QObject>
#include <QStringList>
#include <memory>
#include <string>

class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace tavrine {

class Document;
class MxDocumentController;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr const char* userManualName = "Tavrine User Manual";
    static constexpr const char* iconName = "tavrine icon-512";

    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;
    // The delegate of the running application; none in tests that do not make one.
    static AppDelegate* current();

    // ---- launch ----
    void applicationWillFinishLaunching();
    // Opens the files named on the command line (each replaces the one before), or an untitled
    // document; a file that cannot be opened leaves an untitled document on screen.
    void applicationDidFinishLaunching(const QStringList& files);
    MxDocumentController* documentController() const { return controller_.get(); }

    // ---- menus ----
    // The application's File, Edit, Window and Help menus on `window`'s menu bar, acting on `document`:
    // File and Edit before the menus the window has already, Window and Help after them. The Window menu
    // of every window but the spotting notes leads to the spotting notes and to the document's other
    // windows through the spotting notes' own items, so each window is reached by one route everywhere.
    void installMainMenu(QMainWindow& window, Document& document);
    // The same commands by their keys alone, for a window without a menu bar.
    void installMainKeys(QWidget& window, Document& document);
    void addTnVersionMenuItem(QMenuBar& bar);
    // Lists the versions of the cue the document's Timing Notes window shows; choosing one makes it live.
    void refreshTnVersionMenu(QMenuBar& bar, Document* document = nullptr);
    // Enabling that depends on the document's state, before a menu shows.
    void applicationWillUpdate(QMenuBar& bar, Document* document);
    std::string tnVersionMenuFingerprint;

    // ---- files and help ----
    bool applicationOpenFile(const QString& path);
    void openUserManual();
    // A resource of the application: next to the executable (build tree) or in share/tavrine.
    static QString resourcePath(const QString& fileName);

    // ---- quitting ----
    enum class TerminateReply { Cancel, Now };
    TerminateReply applicationShouldTerminate();
    void applicationWillTerminate();
    // The program must quit (for instance when another writer changed the frame rate): marks it, then
    // asks to terminate like the Quit command.
    void QuitTavrine();
    // The Quit command and the main window's close button.
    void quitPlease();
    // The session ends (logout, shutdown, a terminal's Ctrl+C): nobody can answer a question, so an
    // edited document that has a file is saved in place before the program goes.
    void sessionEnding();
    bool isTerminating() const { return terminating_; }
    // A termination request (SIGTERM, SIGINT): every open dialog is closed as cancelled, no further
    // question is shown, and once those dialogs have returned the session-end path runs and the
    // application leaves its event loop. Works during start-up alerts and during the quit question.
    void requestTermination();

signals:
    // The application should leave its event loop.
    void terminateRequested();

private:
    struct MainMenus {
        QMenu* file;
        QMenu* edit;
        QMenu* window;
        QMenu* help;
    };
    // The menus for `window`, owned by `owner` (its menu bar, or the window itself where it has none).
    MainMenus makeMainMenus(QWidget& window, QWidget& owner, Document& document);
    void fillRecentMenu(QMenu& menu);
    void fillFileMenu(QMenu& menu, Document& document);
    void fillEditMenu(QMenu& menu, Document& document);
    void fillWindowMenu(QMenu& menu, QWidget& window, Document& document);

    void closeOpenDialogs();
    void finishTerminationWhenUnwound();

    std::unique_ptr<MxDocumentController> controller_;
    bool terminating_ = false;
    bool terminationRequested_ = false;
};

} // namespace tavrine
