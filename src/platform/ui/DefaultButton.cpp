#include "platform/ui/DefaultButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace tavrine {

namespace {

bool isReturn(const QKeyEvent& key) {
    const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return returnKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Watches the window itself: a one-line field passes Return on to its parents once it has acted on it
// (a multi-line field keeps it for a new line), so the key reaches the window after the field's checks.
class ReturnPresser : public QObject {
public:
    ReturnPresser(QWidget& window, QPushButton& button)
        : QObject(&window), window_(&window), button_(&button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::KeyPress)
            return false;
        if (!isReturn(*static_cast<QKeyEvent*>(event)) || !qobject_cast<QLineEdit*>(window_->focusWidget()))
            return false;
        if (!button_ || !button_->isEnabled() || !button_->isVisible())
            return false;
        button_->click();
        return true;
    }

private:
    QPointer<QWidget> window_;
    QPointer<QPushButton> button_;
};

} // namespace

void returnPressesButton(QWidget& window, QPushButton& button) {
    window.installEventFilter(new ReturnPresser(window, button));
}

} // namespace tavrine
