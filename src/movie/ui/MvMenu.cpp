#include "movie/ui/MvMenu.h"

#include "app/Document.h"
#include "movie/ui/MvWindow.h"

#include <QMenu>
#include <QMenuBar>

namespace tavrine {

void installMovieMenu(QMenuBar& bar, Document& document) {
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
    QPointer<Document> doc(&document);
    auto enabled = [doc](int tag) {
        MvWindow* window = doc ? doc->mvWindow() : nullptr;
        return window && window->logic().validateMenuItem(tag);
    };
    for (const Item& item : items) {
        if (item.tag == mvtag::MenuRemoveMovie)
            menu->addSeparator();
        QAction* action = menu->addAction(QObject::tr(item.title));
        action->setObjectName(item.name);
        action->setData(item.tag);
        QObject::connect(action, &QAction::triggered, menu, [doc, enabled, tag = item.tag, fn = item.action] {
            // Checked again when it runs: the menu may have been validated before the state changed.
            if (!enabled(tag))
                return;
            MvWindow* window = doc->mvWindow();
            window->orderFront();
            (window->logic().*fn)();
        });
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
