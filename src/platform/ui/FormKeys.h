#pragma once
// The widgets' side of FormRules: the keys and focus changes of a form's one-line fields and its
// default button, handed to the rules. Every form with a default button takes the keyboard through one
// of these, whether it is a window of its own or a dialog. As for the rules, a check or the default
// button may close the form but must not delete it before control is back in the event loop.

#include "platform/ui/FormRules.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavrine {

class FormKeys : public QObject {
public:
    // `press` is what the default button does, and it runs only through the rules. The button never
    // takes the keyboard: a click on it, or its mnemonic, is Return in the field that has the keyboard.
    FormKeys(QWidget& form, QPushButton& defaultButton, std::function<void()> press);
    // A one-line field of the form, with its check (none: it accepts whatever it holds).
    void addField(QLineEdit& field, FormRules::Check check = {});
    // An editable combo box: its line of text is a one-line field of the form.
    void addField(QComboBox& field, FormRules::Check check = {});
    // The form's Cancel: it abandons what is typed, so a click on it leaves no field and runs no check
    // (Tab still reaches it).
    static void setCancelButton(QPushButton& cancel);
    const FormRules& rules() const { return rules_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(QWidget& field, FormRules::Check check);
    std::optional<FormRules::Field> fieldOf(const QObject* object) const;
    bool tab(QWidget& field, FormRules::Field index, bool forward);

    QPointer<QWidget> form_;
    std::vector<const QWidget*> fields_; // by FormRules::Field
    FormRules rules_;
};

// A control the form shows and hides keeps its room while hidden, so that nothing moves under the
// pointer when it comes and goes.
void keepRoomWhenHidden(QWidget& widget);

} // namespace tavrine
