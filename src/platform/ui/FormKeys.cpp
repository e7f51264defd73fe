#include "platform/ui/FormKeys.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QWidget>
#include <algorithm>

namespace tavrine {

namespace {

bool isReturn(const QKeyEvent& key) {
    const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return returnKey && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The keys with which Qt moves the focus along the Tab order.
bool isTab(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

bool isBacktab(const QKeyEvent& key) {
    return key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier);
}

// The control before `field` in its window's Tab order that can take the keyboard now.
QWidget* tabStopBefore(QWidget& field) {
    QWidget* window = field.window();
    for (QWidget* w = field.previousInFocusChain(); w && w != &field; w = w->previousInFocusChain()) {
        const bool takesTab = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
        if (takesTab && w != window && window->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(window))
            return w;
    }
    return nullptr;
}

} // namespace

FormKeys::FormKeys(QWidget& form, QPushButton& defaultButton, std::function<void()> press)
    : QObject(&form), form_(&form) {
    QPointer<QPushButton> button(&defaultButton);
    rules_.setDefaultButton([button] { return button && button->isEnabled() && button->isVisible(); },
                            std::move(press));
    defaultButton.setDefault(true);
    defaultButton.setFocusPolicy(Qt::NoFocus);
    connect(&defaultButton, &QPushButton::clicked, this,
            [this] { rules_.clickDefault(form_ ? fieldOf(form_->focusWidget()) : std::nullopt); });
}

void FormKeys::addField(QLineEdit& field, FormRules::Check check) {
    add(field, std::move(check));
}

// The box, not its line edit, has the keyboard (it is the line edit's focus proxy): the keys and focus
// changes arrive at the box, which hands the keys on to the line edit itself.
void FormKeys::addField(QComboBox& field, FormRules::Check check) {
    add(field, std::move(check));
}

void FormKeys::add(QWidget& field, FormRules::Check check) {
    rules_.addField(std::move(check));
    fields_.push_back(&field);
    field.installEventFilter(this);
}

void FormKeys::setCancelButton(QPushButton& cancel) {
    cancel.setFocusPolicy(Qt::TabFocus);
}

std::optional<FormRules::Field> FormKeys::fieldOf(const QObject* object) const {
    const auto at = std::find(fields_.begin(), fields_.end(), object);
    if (!object || at == fields_.end())
        return std::nullopt;
    return static_cast<FormRules::Field>(at - fields_.begin());
}

bool FormKeys::eventFilter(QObject* watched, QEvent* event) {
    const auto field = fieldOf(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (isTab(key))
            return tab(*static_cast<QWidget*>(watched), *field, !isBacktab(key));
        if (!isReturn(key))
            return false;
        rules_.returnKey(*field); // the form may have closed
        return true;
    }
    case QEvent::FocusOut: {
        // Another window taking the keyboard (an alert, the movie) or a pop-up menu opening does not
        // leave the field: it still has the form's keyboard when its window comes back.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            rules_.left(*field);
        return false;
    }
    case QEvent::FocusIn:
        rules_.entered();
        return false;
    default:
        return false;
    }
}

// Whether the Tab is taken here rather than left to Qt.
bool FormKeys::tab(QWidget& field, FormRules::Field index, bool forward) {
    if (!rules_.tab(index))
        return true; // a refused check keeps the key, and the focus with it
    if (field.window()->focusWidget() == &field)
        return false; // Qt moves the focus along the Tab order
    // The check's own refresh took the focus from the field (it disabled the field, and Qt gave the
    // focus to the control after it): the Tab has moved it already, or must take it the other way.
    if (!forward)
        if (QWidget* before = tabStopBefore(field))
            before->setFocus(Qt::BacktabFocusReason);
    return true;
}

void keepRoomWhenHidden(QWidget& widget) {
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

} // namespace tavrine
