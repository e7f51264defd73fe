#include "platform/ui/WindowCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace tavrine {

namespace {
const char* const closeCommandProperty = "tavrineCloseWindowCommand";
} // namespace

QAction* addCloseWindowCommand(QWidget& window) {
    auto* action = window.property(closeCommandProperty).value<QAction*>();
    if (!action) {
        action = new QAction("Close Window", &window);
        action->setObjectName("closeWindowItem");
        action->setShortcuts(QKeySequence::Close);
        // Only the window that has the keyboard closes, never the one behind it.
        action->setShortcutContext(Qt::WindowShortcut);
        QPointer<QWidget> target(&window);
        QObject::connect(action, &QAction::triggered, &window, [target] {
            if (target)
                target->close();
        });
        window.setProperty(closeCommandProperty, QVariant::fromValue(action));
        window.addAction(action);
    }
    return action;
}

} // namespace tavrine
