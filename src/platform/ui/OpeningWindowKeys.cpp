#include "platform/ui/OpeningWindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tavrine {

namespace {

class KeysWhileOpening : public QObject {
public:
    explicit KeysWhileOpening(QWidget& form) : QObject(&form), form_(&form) {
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
        case QEvent::Hide:
        case QEvent::Close:
            if (watched == form_)
                finish();
            return false;
        case QEvent::MouseButtonPress:
            if (!inForm(watched))
                finish();
            return false;
        case QEvent::ShortcutOverride:
            // A plain key that some window has as a shortcut is the form's text all the same.
            if (taken(watched, *static_cast<QKeyEvent*>(event))) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!taken(watched, *static_cast<QKeyEvent*>(event)))
                return false;
            forward(*static_cast<QKeyEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    static constexpr Qt::KeyboardModifiers kCommandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

    bool inForm(QObject* watched) const {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == form_;
        if (auto* window = qobject_cast<QWindow*>(watched))
            return window == form_->windowHandle();
        return false;
    }

    // A key typed into another window of the program, before the form is active, that is text or
    // editing rather than a command.
    bool taken(QObject* watched, const QKeyEvent& key) const {
        if (key.modifiers() & kCommandModifiers)
            return false;
        if (inForm(watched) || form_->isActiveWindow())
            return false;
        return qobject_cast<QWidget*>(watched) || qobject_cast<QWindow*>(watched);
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
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> form_;
};

} // namespace

void takeKeysWhileOpening(QWidget& form) {
    if (!form.isActiveWindow())
        new KeysWhileOpening(form);
}

} // namespace tavrine
