#include "platform/ui/WindowCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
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
        action = new QAction("&Close Window", &window);
        action->setObjectName("closeWindowItem");
        // Ctrl+W first, so the menu shows it whatever the platform lists first (some list Ctrl+F4);
        // the platform's other Close keys still work.
        QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_W)};
        for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
            if (!keys.contains(key))
                keys.append(key);
        action->setShortcuts(keys);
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
