#include "app/AppDelegate.h"

#include "app/Document.h"
#include "app/MenuTags.h"
#include "app/MxDocumentController.h"
#include "app/ShellRules.h"
#include "app/ShellServices.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/BringForward.h"
#include "platform/ui/LocalFileNames.h"
#include "platform/ui/MenuLetters.h"
#include "platform/ui/MenuShortcuts.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/SavePanelFolders.h"
#include "platform/ui/WindowCommands.h"
#include "spotting/ui/SnWindow.h"
#include "state/SpottingNotesArrays.h"
#include "state/StateOfTheOnion.h"
#include "timingwindows/ui/TnWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace tavrine {

namespace {

AppDelegate* currentDelegate = nullptr;
// How often a termination request looks again for dialogs still returning.
constexpr int kTerminationRetryMs = 20;

QMenu* topMenu(QMenuBar& bar, const QString& title) {
    for (QAction* action : bar.actions())
        if (action->menu() && action->text().remove('&') == title)
            return action->menu();
    return nullptr;
}

QAction* itemTitled(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
        if (action->text().remove('&') == title)
            return action;
    return nullptr;
}

QAction* itemTagged(QMenu& menu, int tag) {
    for (QAction* action : menu.actions())
        if (action->data().isValid() && action->data().toInt() == tag)
            return action;
    return nullptr;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {
    currentDelegate = this;
}

AppDelegate::~AppDelegate() {
    savepanel::setDocumentFile(nullptr);
    controller_.reset();
    if (currentDelegate == this)
        currentDelegate = nullptr;
}

AppDelegate* AppDelegate::current() {
    return currentDelegate;
}

// ---- launch ----------------------------------------------------------------------------------------

void AppDelegate::applicationWillFinishLaunching() {
    if (!controller_)
        controller_ = std::make_unique<MxDocumentController>();
    keepKeyboardInShownWindows();
    // Save panels open beside the open document.
    savepanel::setDocumentFile([this] {
        const Document* document = controller_ ? controller_->currentDocument() : nullptr;
        return document ? document->fileUrl() : QString();
    });
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& files) {
    sOTO.doingTimngNotes = false;
    for (const QString& file : files) {
        if (terminationRequested_)
            return; // asked to end during an alert: no further file, no untitled document
        applicationOpenFile(file);
    }
    if (!terminationRequested_ && !controller_->currentDocument())
        controller_->openUntitledDocument(true, false, /*hiddenWindowsLater=*/true);
}

bool AppDelegate::applicationOpenFile(const QString& path) {
    // The open reports its own failure (file and reason); the document that was open stays.
    return controller_->openDocument(path) != nullptr;
}

// ---- menus -----------------------------------------------------------------------------------------

void AppDelegate::installMainMenu(QMainWindow& window, Document& document) {
    QMenuBar* bar = window.menuBar();
    const MainMenus menus = makeMainMenus(window, *bar, document);
    QAction* ownFirst = bar->actions().value(0);
    for (QMenu* menu : {menus.file, menus.edit})
        bar->insertMenu(ownFirst, menu);
    for (QMenu* menu : {menus.window, menus.help})
        bar->addMenu(menu);
    for (QMenu* menu : {menus.file, menus.edit, menus.window})
        connect(menu, &QMenu::aboutToShow, this,
                [this, bar, &document] { applicationWillUpdate(*bar, &document); });
    validateMenusBeforeShortcuts(window);
}

void AppDelegate::installMainKeys(QWidget& window, Document& document) {
    // The menus never show, and nothing disables their items: each command with a key checks for itself
    // whether it applies (Undo with nothing to undo does nothing), and the Window items are the spotting
    // notes' own, which those keep current. Validating every menu of the window before each key would
    // also judge the window's context menu long before it shows.
    const MainMenus menus = makeMainMenus(window, window, document);
    for (QMenu* menu : {menus.file, menus.edit, menus.window, menus.help})
        for (QAction* action : menu->actions())
            if (!action->menu() && !action->shortcuts().isEmpty())
                window.addAction(action);
}

AppDelegate::MainMenus AppDelegate::makeMainMenus(QWidget& window, QWidget& owner, Document& document) {
    const MainMenus menus{new QMenu("&File", &owner), new QMenu("&Edit", &owner),
                          new QMenu("&Window", &owner), new QMenu("&Help", &owner)};
    fillFileMenu(*menus.file, document);
    // Closing the spotting notes would quit: Ctrl+W there must not end the program, so only the other
    // windows have the item.
    if (!qobject_cast<SnWindow*>(&window)) {
        QAction* quit = itemTitled(*menus.file, "Quit Tavrine");
        menus.file->insertAction(quit, addCloseWindowCommand(window));
        menus.file->insertSeparator(quit);
    }
    fillEditMenu(*menus.edit, document);
    fillWindowMenu(*menus.window, window, document);
    // F1 on every desktop, as the manual says (not every platform theme gives the help key one).
    menus.help->addAction("Tavrine User &Manual", QKeySequence(Qt::Key_F1), this,
                          &AppDelegate::openUserManual);
    return menus;
}

void AppDelegate::fillFileMenu(QMenu& menu, Document& document) {
    menu.addAction("&New", QKeySequence::New, &document, &Document::preNew);
    menu.addAction("&Open\u2026", QKeySequence::Open, &document, &Document::preOpen);
    QMenu* recent = menu.addMenu("Open &Recent");
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentMenu(*recent); });
    fillRecentMenu(*recent);
    menu.addSeparator();
    menu.addAction("&Save", QKeySequence::Save, &document, [&document] { document.save(); });
    // Ctrl+Shift+S everywhere: some platform themes give Save As no key at all.
    menu.addAction("Save &As\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &document,
                   [&document] { document.saveAs(); });
    menu.addAction("&Duplicate", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &document,
                   &Document::duplicateDocument);
    menu.addSeparator();
    menu.addAction("Send by &Email\u2026", &document, &Document::shareByMail);
    menu.addAction("Show in &File Manager", &document, &Document::showInFileManager);
    menu.addSeparator();
    // Ctrl+Q everywhere, as the manual says: not every platform theme gives Quit a key.
    QAction* quit =
        menu.addAction("&Quit Tavrine", QKeySequence(Qt::CTRL | Qt::Key_Q), this, &AppDelegate::quitPlease);
    quit->setMenuRole(QAction::QuitRole);
}

void AppDelegate::fillEditMenu(QMenu& menu, Document& document) {
    QAction* undo = menu.addAction("&Undo", QKeySequence::Undo, &document,
                                   [&document] { document.undoManager().undo(); });
    undo->setObjectName("undoItem");
    QAction* redo = menu.addAction("&Redo", QKeySequence::Redo, &document,
                                   [&document] { document.undoManager().redo(); });
    redo->setObjectName("redoItem");
}

void AppDelegate::fillWindowMenu(QMenu& menu, QWidget& window, Document& document) {
    QAction* minimize = menu.addAction("Mi&nimize", &window, &QWidget::showMinimized);
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // The spotting notes add their own items to their own menu.
    SnWindow* spotting = document.snViewCntrlrDoc();
    if (!spotting || qobject_cast<SnWindow*>(&window))
        return;
    menu.addSeparator();
    QPointer<SnWindow> target(spotting);
    QAction* front = menu.addAction("&Spotting Notes", &window, [target] {
        if (target)
            bringForward(*target);
    });
    front->setObjectName("showSpottingNotesItem");
    // The very items of the spotting notes' Window menu: their commands and their enabling are theirs.
    menu.addActions(spotting->windowCommands());
    // A disabled Timing Notes item says what it waits for.
    menu.setToolTipsVisible(true);
    connect(&menu, &QMenu::aboutToShow, spotting, [target] {
        if (target)
            target->validateWindowCommands();
    });
}

void AppDelegate::fillRecentMenu(QMenu& menu) {
    menu.clear();
    const QStringList paths = controller_ ? controller_->recentDocumentPaths() : QStringList();
    // Numbered: the number is the letter of a file's item, whatever its name.
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        menu.addAction(numberedTitle(i, shownFileName(QFileInfo(path).fileName())), this, [this, path] {
            if (!controller_->openDocument(path) && !fileExists(path))
                controller_->forgetRecentDocument(path);
        });
    }
    if (!paths.isEmpty())
        menu.addSeparator();
    QAction* clear = menu.addAction("&Clear Menu", this, [this] { controller_->clearRecentDocuments(); });
    clear->setEnabled(!paths.isEmpty());
}

void AppDelegate::addTnVersionMenuItem(QMenuBar& bar) {
    QMenu* window = topMenu(bar, "Window");
    if (!window || itemTagged(*window, menutag::TnVersion))
        return;
    QAction* anchor = itemTagged(*window, menutag::TimingNotesWindow);
    if (!anchor)
        return;
    const QList<QAction*> items = window->actions();
    const qsizetype at = items.indexOf(anchor) + 1;
    auto* submenu = new QMenu("TN &Version", window);
    QAction* item = submenu->menuAction();
    item->setData(menutag::TnVersion);
    window->insertAction(at < items.size() ? items[at] : nullptr, item);
}

void AppDelegate::refreshTnVersionMenu(QMenuBar& bar, Document* document) {
    QMenu* window = topMenu(bar, "Window");
    QAction* item = window ? itemTagged(*window, menutag::TnVersion) : nullptr;
    QMenu* submenu = item ? item->menu() : nullptr;
    if (!submenu)
        return;
    // The cue of a Timing Notes window on screen; none while it is hidden.
    TnWindow* notes = document ? document->tnWindow() : nullptr;
    TimeNotesViewController* controller = notes && notes->isVisible() ? &notes->controller() : nullptr;
    const int cue = controller ? controller->mSR() : -1;
    const std::vector<TnVersionMenuItem> items =
        controller ? controller->buildTnVersionMenu(cue) : std::vector<TnVersionMenuItem>{};
    // An empty list would be a submenu that does nothing.
    item->setEnabled(!items.empty());
    std::vector<int> versions;
    int live = 0;
    std::string names;
    for (const auto& version : items) {
        versions.push_back(version.tag);
        if (version.on)
            live = version.tag;
        names += "|" + version.title;
    }
    // A rename changes no number: the names are part of what the menu shows.
    const std::string fingerprint = shell::tnVersionMenuFingerprint(cue, versions, live) + names;
    if (fingerprint == tnVersionMenuFingerprint &&
        submenu->actions().size() == static_cast<qsizetype>(items.size()))
        return;
    tnVersionMenuFingerprint = fingerprint;
    submenu->clear();
    // The versions are the user's names: each is reached by its number, as the recent documents are.
    for (const auto& version : items) {
        const auto index = static_cast<int>(&version - items.data());
        QAction* choice = submenu->addAction(numberedTitle(index, QString::fromStdString(version.title)));
        choice->setData(version.tag);
        choice->setCheckable(true);
        choice->setChecked(version.on);
        QPointer<TnWindow> target(notes);
        connect(choice, &QAction::triggered, this, [target, number = version.tag] {
            if (target)
                target->controller().switchTnVersion(target->controller().mSR(), number);
        });
    }
}

void AppDelegate::applicationWillUpdate(QMenuBar& bar, Document* document) {
    const bool edited = document && document->isDocumentEdited();
    const bool hasFile = document && !document->fileUrl().isEmpty();
    const size_t cues = sNA.spNtArray.size();
    if (QMenu* file = topMenu(bar, "File")) {
        if (QAction* mail = itemTitled(*file, "Send by Email\u2026"))
            mail->setEnabled(shell::sendByMailEnabled(cues, sOTO.editQVisible, edited, hasFile));
        if (QAction* recent = itemTitled(*file, "Open Recent"))
            recent->setEnabled(shell::openRecentEnabled(cues, edited));
        if (QAction* reveal = itemTitled(*file, "Show in File Manager"))
            reveal->setEnabled(hasFile);
        for (QAction* action : file->actions())
            if (action->data().isValid() && document)
                action->setEnabled(document->validateMenuItem(action->data().toInt()));
    }
    if (QMenu* edit = topMenu(bar, "Edit"); edit && document) {
        UndoManager& undo = document->undoManager();
        for (QAction* action : edit->actions()) {
            if (action->objectName() == "undoItem") {
                action->setEnabled(undo.canUndo());
                retitleKeepingLetter(*action, QString::fromStdString(undo.undoMenuItemTitle()));
            } else if (action->objectName() == "redoItem") {
                action->setEnabled(undo.canRedo());
                retitleKeepingLetter(*action, QString::fromStdString(undo.redoMenuItemTitle()));
            }
        }
    }
    refreshTnVersionMenu(bar, document);
}

// ---- help ------------------------------------------------------------------------------------------

QString AppDelegate::resourcePath(const QString& fileName) {
    const QDir appDir(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {appDir.filePath(fileName), appDir.filePath("../share/tavrine/" + fileName)})
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    return {};
}

void AppDelegate::openUserManual() {
    const QString fileName = QString(userManualName) + ".pdf";
    const QString path = resourcePath(fileName);
    if (path.isEmpty()) {
        Alert alert{"The user manual isn\u2019t available.",
                    "\u201C" + fileName.toStdString() + "\u201D wasn\u2019t found in the app.",
                    {}};
        alert.warning = true;
        AlertPresenter::current().runAlert(alert);
        return;
    }
    ShellServices::current().openWithDefaultApplication(path, [path] {
        AlertPresenter::current().runAlert(
            Alert{"The user manual couldn\u2019t be opened.",
                  "No application is set up to show \u201C" + path.toStdString() + "\u201D.",
                  {}});
    });
}

// ---- quitting --------------------------------------------------------------------------------------

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate() {
    Document* document = controller_ ? controller_->currentDocument() : nullptr;
    if (document)
        document->commitEditing();
    const bool edited = document && document->isDocumentEdited();
    if (auto question = shell::quitQuestion(sOTO.unsavedGlblData, edited)) {
        if (AlertPresenter::current().runAlert(*question) == shell::kCancelQuit) {
            sOTO.willQuit = false; // the program goes on: nothing is about to quit
            return TerminateReply::Cancel;
        }
    }
    sOTO.willQuit = true;
    return TerminateReply::Now;
}

void AppDelegate::applicationWillTerminate() {
    terminating_ = true;
    sOTO.quittingNow = true;
    if (controller_)
        for (Document* document : controller_->documents())
            document->close();
}

void AppDelegate::sessionEnding() {
    if (terminating_)
        return;
    Document* document = controller_ ? controller_->currentDocument() : nullptr;
    if (document)
        document->commitEditing();
    if (document && document->isDocumentEdited() && !document->fileUrl().isEmpty())
        document->autosave(); // a failure is shown; the session goes on ending all the same
    sOTO.willQuit = true;
    applicationWillTerminate();
}

void AppDelegate::requestTermination() {
    if (terminationRequested_ || terminating_)
        return;
    terminationRequested_ = true;
    QtAlertPresenter::setAnswerNothing(true);
    closeOpenDialogs();
    finishTerminationWhenUnwound();
}

void AppDelegate::closeOpenDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
}

void AppDelegate::finishTerminationWhenUnwound() {
    // The code that opened a dialog must see it return (as cancelled) before the documents close under
    // it: wait until no dialog of the program runs its own event loop.
    QTimer::singleShot(0, this, [this] {
        if (ModalScope::depth() > 0) {
            closeOpenDialogs();
            QTimer::singleShot(kTerminationRetryMs, this, [this] { finishTerminationWhenUnwound(); });
            return;
        }
        sessionEnding();
        emit terminateRequested();
    });
}

void AppDelegate::QuitTavrine() {
    sOTO.willQuit = true;
    quitPlease();
}

void AppDelegate::quitPlease() {
    if (terminating_)
        return;
    if (applicationShouldTerminate() == TerminateReply::Cancel)
        return;
    applicationWillTerminate();
    emit terminateRequested();
}

} // namespace tavrine
