/*
 * Turns Shift+F10 on a widget into a context-menu event sent straight to that widget, through an
 * event filter installed once per widget.
 */
#include "platform/ui/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tavrine {

namespace {

bool isContextMenuKey(const QKeyEvent& key) {
    // The keypad flag is ignored, but any other modifier beside Shift, as in Ctrl+Shift+F10, rules
    // the key out.
    return key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

class ContextMenuKeyFilter : public QObject {
public:
    explicit ContextMenuKeyFilter(QWidget& widget) : QObject(&widget), widget_(widget) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &widget_ || event->type() != QEvent::KeyPress)
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!isContextMenuKey(key))
            return false;
        // In the widget's own coordinates, hence the mapping to global ones for the event.
        const QPoint at = widget_.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget_.mapToGlobal(at), key.modifiers());
        QApplication::sendEvent(&widget_, &menu);
        // The key press ends here, whether or not the widget accepted the menu event.
        return true;
    }

private:
    QWidget& widget_;
};

} // namespace

void installContextMenuKey(QWidget& widget) {
    const char* const installed = "tavrineContextMenuKey";
    if (widget.property(installed).toBool())
        return;
    widget.setProperty(installed, true);
    widget.installEventFilter(new ContextMenuKeyFilter(widget));
}

} // namespace tavrine
