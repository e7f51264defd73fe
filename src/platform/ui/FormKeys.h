#pragma once
// The widgets' side of FormRules: the keys and focus changes of a form's one-line fields and its
// default button, handed to the rules. Every form with a default button takes the keyboard through one
// of these, whether it is a window of its own, a dialog or a part of a window. As for the rules, a check
// or the default button may close the form but must not delete it before control is back in the event
// loop.
//
// - The Tab order is the form's reading order, built from its layouts each time the form is shown: row
//   by row, and left to right in a row. So a check box that enables the field beside it puts that field
//   next, and a field skipped while disabled is reached as soon as it is enabled. A check box never
//   sends the keyboard to the field it enables.
// - Return anywhere in the form is the form's Return: in a one-line field, on a check box, a pop-up or
//   a date. A multi-line text keeps Return for its new lines, and a button that has the keyboard is
//   pressed by it, as in a Qt dialog. Every button is reached by Tab and pressed with Space.
// - Escape in a field that can be cancelled is the field's cancel: what was typed is abandoned
//   unchecked. Elsewhere, and where the cancel has nothing to abandon, Escape goes on to the form's
//   window (a dialog's Escape rejects it).
// - The form may be deleted in any order: once its own part or a field's is being taken down, its keys
//   and focus changes reach no check.

#include "platform/ui/FormRules.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavrine {

class FormKeys : public QObject {
public:
    // `press` is what the default button does, and it runs only through the rules. A click on the
    // button, or Alt with its underlined letter, leaves the keyboard where it is and checks the field
    // there first; so the letter works while the button is off until that check. Tab reaches the
    // button, and Space or Return on it presses it.
    FormKeys(QWidget& form, QPushButton& defaultButton, std::function<void()> press);
    // A form with no default button, whose fields act on Return each by itself.
    explicit FormKeys(QWidget& form);
    // A one-line field of the form, with its check (none: it accepts whatever it holds). Left blank and
    // untouched, it waits for the form's Return.
    void addField(QLineEdit& field, FormRules::Check check = {});
    // A field that acts by itself: an accepted Return in it runs `onReturn`, not the default button.
    void addField(QLineEdit& field, FormRules::Check check, std::function<void()> onReturn);
    // A field that acts by itself and can be cancelled: Escape in it runs `onEscape`, which returns
    // whether it abandoned an entry.
    void addField(QLineEdit& field, FormRules::Check check, std::function<void()> onReturn,
                  FormRules::Cancel onEscape);
    // An editable combo box: its line of text is a one-line field of the form.
    void addField(QComboBox& field, FormRules::Check check = {});
    // The form's Cancel: it abandons what is typed, so a click on it leaves no field and runs no check
    // (Tab still reaches it).
    static void setCancelButton(QPushButton& cancel);
    const FormRules& rules() const { return rules_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormRules::Field add(QWidget& field, QLineEdit* line, FormRules::Check check,
                         std::function<void()> onReturn = {});
    std::optional<FormRules::Field> fieldOf(const QObject* object) const;
    bool intact(const QObject* object, const QMetaObject* built) const;
    bool fieldEvent(QWidget& field, FormRules::Field index, QEvent& event);
    bool formKey(const QKeyEvent& key);
    bool isDefaultMnemonic(const QKeyEvent& key) const;
    bool tab(QWidget& field, FormRules::Field index, bool forward);
    bool cancellable(const QWidget& field) const;

    QPointer<QWidget> form_;
    QPointer<QPushButton> default_;
    const QMetaObject* formClass_ = nullptr; // what the form was built as
    bool hasDefault_ = false;
    struct Entry {
        const QWidget* widget;
        const QMetaObject* built;
    };
    std::vector<Entry> fields_; // by FormRules::Field
    std::vector<const QWidget*> cancellable_;
    FormRules rules_;
};

// Turns a one-line field of a form on or off, and locks or unlocks it (see LockedField.h). A field
// turned off while it has the keyboard keeps it, locked, until the user moves on, and is off from then:
// no check moves the focus.
void setFieldState(QLineEdit& field, bool enabled, bool locked);

// Chains the controls of `form` that take the keyboard in the reading order of its layouts.
void orderTabsByReading(QWidget& form);

// A control the form shows and hides keeps its room while hidden, so that nothing moves under the
// pointer when it comes and goes.
void keepRoomWhenHidden(QWidget& widget);

} // namespace tavrine
