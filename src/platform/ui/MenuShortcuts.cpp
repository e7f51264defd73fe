#include "platform/ui/MenuShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace tavrine {

namespace {

bool mayBeShortcut(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Keys beyond the character range (F-keys, Delete, Backspace, arrows…) type no text.
    return (key.modifiers() & commandKeys) || key.key() >= Qt::Key_Escape;
}

// Watches the application's key traffic for one window; the shortcut map asks the focus widget with
// ShortcutOverride before it looks for a matching item, which leaves room to validate first.
class MenuRevalidator : public QObject {
public:
    explicit MenuRevalidator(QWidget& window) : QObject(&window), window_(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !window_)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_ || !mayBeShortcut(*static_cast<QKeyEvent*>(event)))
            return false;
        validateMenusOf(*window_);
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void validateMenusOf(QWidget& window) {
    QSet<QMenu*> seen;
    for (QMenu* menu : window.findChildren<QMenu*>())
        if (!seen.contains(menu)) {
            seen.insert(menu);
            emit menu->aboutToShow();
        }
}

void validateMenusBeforeShortcuts(QWidget& window) {
    const char* const installed = "tavrineMenuRevalidator";
    if (window.property(installed).toBool())
        return;
    window.setProperty(installed, true);
    qApp->installEventFilter(new MenuRevalidator(window));
}

} // namespace tavrine
