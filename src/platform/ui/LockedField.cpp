/*
 * Makes a text field read-only and answers attempts to edit it with a sound. Locking sets the
 * field's own read-only flag and focus policy and gives it an event filter; the filter reads that
 * flag at each key press, swallows keys that would edit and reports them through the shared
 * refusal hook.
 */
#include "platform/ui/LockedField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavrine {

namespace {

std::function<void()>& typingRefusedHook() {
    static std::function<void()> hook;
    return hook;
}

bool readOnly(const QObject* watched) {
    if (const auto* line = qobject_cast<const QLineEdit*>(watched))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(watched))
        return text->isReadOnly();
    return false;
}

// Keys that would type, delete or paste into a read-only field; moving, selecting and copying pass.
bool wouldEdit(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut))
        return true;
    // Named here because the text these keys carry is a control character, which the printable
    // test below lets through.
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    // Paste and Cut are tested before this, since they carry Ctrl too; Ctrl+C and Ctrl+A reach the
    // field.
    const bool command = key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    return !command && !key.text().isEmpty() && key.text().at(0).isPrint();
}

class LockedFieldFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter stays installed after unlocking, so this check is what lets an unlocked field
        // take its keys.
        if (event->type() == QEvent::KeyPress && readOnly(watched) &&
            wouldEdit(*static_cast<QKeyEvent*>(event))) {
            refuseTyping();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void lock(QWidget* field, bool locked) {
    // Unlocking sets StrongFocus, whatever policy the field had before it was locked.
    field->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
    // One filter per field, made the first time the field is locked; it lives as long as the field.
    constexpr const char* filtered = "tavrineLockedFieldFilter";
    if (locked && !field->property(filtered).toBool()) {
        field->installEventFilter(new LockedFieldFilter(field));
        field->setProperty(filtered, true);
    }
}

} // namespace

void setFieldLocked(QLineEdit* field, bool locked) {
    field->setReadOnly(locked);
    lock(field, locked);
}

void setFieldLocked(QPlainTextEdit* field, bool locked) {
    field->setReadOnly(locked);
    lock(field, locked);
}

void refuseTyping() {
    // An empty std::function tests false, which is how clearing the hook brings the beep back.
    if (typingRefusedHook())
        typingRefusedHook()();
    else
        QApplication::beep();
}

void setTypingRefusedHook(std::function<void()> hook) {
    typingRefusedHook() = std::move(hook);
}

} // namespace tavrine
