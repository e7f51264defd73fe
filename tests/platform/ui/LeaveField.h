#pragma once
// A one-line field of a form typed into and left as a click elsewhere leaves it: the form's rules run
// the field's check, whether or not the window is the active one.

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QString>

namespace tavrine::testing {

inline void leaveByClick(QLineEdit* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(field, &out);
}

// The text typed (the field's own typing notices included), then the field left.
inline void typeAndLeave(QLineEdit* field, const QString& text) {
    field->setText(text);
    emit field->textEdited(text);
    leaveByClick(field);
}

} // namespace tavrine::testing
