// The movie's menus: the Movie menu of the spotting notes' menu bar and the movie window's context menu,
// made from one list of the movie window's commands. Each item is enabled by the movie window's rules
// for its tag (the Movie menu's items have tags of their own, and none is enabled without a movie window).

#include "movie/ui/MvMenu.h"

#include "movie/ui/MvWindow.h"
#include "platform/ui/DocumentWindows.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

namespace tavrine {

namespace {

// A command of the movie window: in its context menu, and in the Movie menu where it has a tag there.
struct MovieCommand {
    const char* title;
    const char* name; // the context menu item's object name
    int tag;
    const char* menuName; // the Movie menu item's object name; none: not in that menu
    int menuTag;
    void (MvViewLogic::*action)();
};

const MovieCommand kMovieCommands[] = {
    {"&Change Movie Start\u2026", "cntxtMvStart", mvtag::ChangeMovieStart, "menuMvStart",
     mvtag::MenuChangeMovieStart, &MvViewLogic::enterNewMvStart},
    {"Set &Frame Address\u2026", "cntxtSetFrameAddress", mvtag::SetFrameAddress, "menuSetFrameAddress",
     mvtag::MenuSetFrameAddress, &MvViewLogic::setFrameAddress},
    {"Set &Program Start\u2026", "cntxtSetPrgrmStrt", mvtag::SetProgramStart, "menuSetPrgrmStrt",
     mvtag::MenuSetProgramStart, &MvViewLogic::setPrgrmStrt},
    {"&Show Program Start", "ShowProgramStart", mvtag::ShowProgramStart, nullptr, 0,
     &MvViewLogic::showProgramStart},
    {"&Hide Program Start", "hideProgramStart", mvtag::HideProgramStart, nullptr, 0,
     &MvViewLogic::hidePrgrmStuff},
    {"Set Pre-&Roll\u2026", "cntxtSetPreRoll", mvtag::SetPreRoll, "menuSetPreRoll", mvtag::MenuSetPreRoll,
     &MvViewLogic::setPreRoll},
    {"Remove &Movie", "cntxtLoseMv", mvtag::RemoveMovie, "menuLoseMv", mvtag::MenuRemoveMovie,
     &MvViewLogic::cntxtLoseMv},
};

} // namespace

void installMovieMenu(QMenuBar& bar, DocumentWindows& document) {
    auto* menu = new QMenu(QObject::tr("&Movie"), &bar);
    menu->setObjectName("movieMenu");
    // The menu is on a window of the document, which the document outlives.
    auto movieWindow = [doc = &document] {
        return qobject_cast<MvWindow*>(doc->window(DocumentWindow::Movie));
    };
    auto enabled = [movieWindow](int tag) {
        MvWindow* window = movieWindow();
        return window && window->logic().validateMenuItem(tag);
    };
    for (const MovieCommand& item : kMovieCommands) {
        if (!item.menuName)
            continue;
        if (item.menuTag == mvtag::MenuRemoveMovie)
            menu->addSeparator();
        QAction* action = menu->addAction(QObject::tr(item.title));
        action->setObjectName(item.menuName);
        action->setData(item.menuTag);
        const auto run = [movieWindow, enabled, tag = item.menuTag, fn = item.action] {
            // Checked again when it runs: the menu may have been validated before the state changed.
            if (!enabled(tag))
                return;
            MvWindow* window = movieWindow();
            // The commands ask over the movie, which comes forward for them; the movie that goes is not
            // brought forward on its way out, or the desktop would hand it the keyboard as it hides.
            if (tag != mvtag::MenuRemoveMovie)
                window->orderFront();
            (window->logic().*fn)();
        };
        QObject::connect(action, &QAction::triggered, menu, run);
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, enabled] {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                action->setEnabled(enabled(action->data().toInt()));
    });
    // Before the Window menu, where there is one.
    QAction* before = nullptr;
    for (QAction* top : bar.actions())
        if (top->menu() && top->text().remove('&') == "Window")
            before = top;
    bar.insertMenu(before, menu);
}

// ---- the movie window's context menu ------------------------------------------------------------------

void MvWindow::buildContextMenu() {
    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("mvContextMenu");
    for (const MovieCommand& item : kMovieCommands) {
        if (item.tag == mvtag::RemoveMovie)
            contextMenu_->addSeparator();
        QAction* action = contextMenu_->addAction(tr(item.title));
        action->setObjectName(item.name);
        action->setData(item.tag);
        const auto fn = item.action;
        connect(action, &QAction::triggered, this, [this, fn] { (logic_.get()->*fn)(); });
        // Reachable from the keyboard too: the window's own actions carry the same commands.
        addAction(action);
    }
    connect(contextMenu_, &QMenu::aboutToShow, this, &MvWindow::validateContextMenu);
    // Shift+F10 and the Menu key open the context menu from the keyboard.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void MvWindow::validateContextMenu() {
    for (QAction* action : contextMenu_->actions())
        if (!action->isSeparator())
            action->setEnabled(logic_->validateMenuItem(action->data().toInt()));
}

void MvWindow::contextMenuEvent(QContextMenuEvent* event) {
    validateContextMenu();
    contextMenu_->popup(event->globalPos());
    event->accept();
}

} // namespace tavrine
