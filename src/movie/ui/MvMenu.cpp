#include "movie/ui/MvMenu.h"

#include "movie/ui/MvWindow.h"
#include "platform/ui/DocumentWindows.h"

#include <QMenu>
#include <QMenuBar>

namespace tavrine {

void installMovieMenu(QMenuBar& bar, DocumentWindows& document) {
    struct Item {
        const char* title;
        const char* name;
        int tag;
        void (MvViewLogic::*action)();
    };
    static const Item items[] = {
        {"Change Movie Start\u2026", "menuMvStart", mvtag::MenuChangeMovieStart,
         &MvViewLogic::enterNewMvStart},
        {"Set Frame Address\u2026", "menuSetFrameAddress", mvtag::MenuSetFrameAddress,
         &MvViewLogic::setFrameAddress},
        {"Set Program Start\u2026", "menuSetPrgrmStrt", mvtag::MenuSetProgramStart,
         &MvViewLogic::setPrgrmStrt},
        {"Set Pre-Roll\u2026", "menuSetPreRoll", mvtag::MenuSetPreRoll, &MvViewLogic::setPreRoll},
        {"Remove Movie", "menuLoseMv", mvtag::MenuRemoveMovie, &MvViewLogic::cntxtLoseMv},
    };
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
    for (const Item& item : items) {
        if (item.tag == mvtag::MenuRemoveMovie)
            menu->addSeparator();
        QAction* action = menu->addAction(QObject::tr(item.title));
        action->setObjectName(item.name);
        action->setData(item.tag);
        const auto run = [movieWindow, enabled, tag = item.tag, fn = item.action] {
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

} // namespace tavrine
