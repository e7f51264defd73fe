#include "platform/ui/OpeningWindowKeys.h"

#include "platform/ui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tavrine {

namespace {

class KeysWhileOpening : public QObject {
public:
    explicit KeysWhileOpening(QWidget& form)
        : QObject(&form), form_(&form), from_(QApplication::activeWindow()) {
        if (KeysWhileOpening* earlier = current())
            earlier->finish();
        current() = this;
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!form_) {
            finish();
            return false;
        }
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (watched == form_) {
                finish();
            } else if (isWindow(watched) && watched != from_) {
                // The window the form opens from, coming forward on the way to it (the Timing Notes window
                // under its event sheet), is where the desktop sends the keys now; any other window made
                // active means the user has moved on.
                if (watched == opener())
                    from_ = static_cast<QWidget*>(watched);
                else
                    finish();
            }
            return false;
        case QEvent::Hide:
        case QEvent::Close:
            if (watched == form_)
                finish();
            return false;
        case QEvent::MouseButtonPress:
            // A click anywhere hands the keyboard to the desktop's choice: the user has moved on, or has
            // reached the form.
            finish();
            return false;
        case QEvent::ShortcutOverride:
            // A plain key that some window has as a shortcut is the form's text all the same, and a
            // command the form has is the form's, whatever the other window has on the key.
            if (taken(watched, *static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (!taken(watched, key))
                return false;
            if (!isCommand(key))
                forward(key);
            else if (event->type() == QEvent::KeyPress)
                runCommand(key);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static constexpr Qt::KeyboardModifiers kCommandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

    // Whether `watched` is `window` or lies in it.
    static bool inWindow(QObject* watched, const QWidget* window) {
        if (!window)
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == window;
        if (auto* handle = qobject_cast<QWindow*>(watched))
            return handle == window->windowHandle();
        return false;
    }

    // The window whose keys are being taken, if any.
    static QPointer<KeysWhileOpening>& current() {
        static QPointer<KeysWhileOpening> keys;
        return keys;
    }

    static bool isCommand(const QKeyEvent& key) { return key.modifiers() & kCommandModifiers; }

    QWidget* opener() const { return form_->parentWidget() ? form_->parentWidget()->window() : nullptr; }

    static bool isWindow(QObject* watched) {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->isWindow();
    }

    // A key typed, before the form is active, into the window that was active as it opened, that is
    // text or editing, or a command of the form's.
    bool taken(QObject* watched, const QKeyEvent& key) const {
        if (form_->isActiveWindow() || from_ == form_ || !inWindow(watched, from_))
            return false;
        return !isCommand(key) || commandFor(key);
    }

    // Whether `action` is the form's own, not a window's inside it (a menu is a window of its own: its
    // items belong to the window it opens from).
    bool ownedByForm(const QAction& action) const {
        QObject* owner = action.parent();
        while (qobject_cast<QMenu*>(owner))
            owner = owner->parent();
        auto* widget = qobject_cast<QWidget*>(owner);
        return widget && widget->window() == form_;
    }

    // The form's command on `key`: a menu item or another action of the form's that works anywhere in it.
    QAction* commandFor(const QKeyEvent& key) const {
        const QKeySequence typed(
            QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
        for (QAction* action : form_->findChildren<QAction*>()) {
            const Qt::ShortcutContext context = action->shortcutContext();
            if ((context == Qt::WindowShortcut || context == Qt::ApplicationShortcut) &&
                action->shortcuts().contains(typed) && ownedByForm(*action))
                return action;
        }
        return nullptr;
    }

    // Runs the form's command on `key` when its menus, judged now, enable it, as its shortcut would.
    void runCommand(const QKeyEvent& key) {
        validateMenusOf(*form_);
        QAction* action = commandFor(key);
        if (action && action->isEnabled())
            action->trigger();
    }

    // The form's control with the keyboard; before it has one, the control it will give it to, the first
    // that Tab reaches, which takes it now.
    QWidget* field() const {
        if (QWidget* focused = form_->focusWidget())
            return focused;
        for (QWidget* w = form_->nextInFocusChain(); w && w != form_; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form_)) {
                w->setFocus(Qt::TabFocusReason);
                return w;
            }
        }
        return form_;
    }

    void forward(const QKeyEvent& key) {
        QWidget* target = field();
        QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                       key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
        QCoreApplication::sendEvent(target, &copy);
    }

    void finish() {
        if (current() == this)
            current() = nullptr;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> form_;
    QPointer<QWidget> from_; // the window the desktop sends the keys to: active as the form opened
};

} // namespace

void takeKeysWhileOpening(QWidget& window) {
    if (!window.isActiveWindow())
        new KeysWhileOpening(window);
}

} // namespace tavrine
