/*
 * Runs a form's checks, cancels and actions in answer to its keys and focus changes. Tab, Return,
 * a click on the default button and a plain leave ask run for a verdict, which lets a waiting
 * field pass, or judge, which calls the check regardless. A verdict has three states: accepted,
 * refused, or none while busy_ is set. Checks, cancels and actions all run under that one flag, so
 * a Tab, Return or leave they cause runs no further check.
 */
#include "platform/ui/FormRules.h"

#include <utility>

namespace tavrine {

namespace {

// Marks the form busy for as long as it lives.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag rather than restoring its old value, so two of these must never nest:
    // whoever makes one tests busy_ first.
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

} // namespace

void FormRules::setDefaultButton(std::function<bool()> enabled, std::function<void()> press) {
    defaultEnabled_ = std::move(enabled);
    pressDefault_ = std::move(press);
}

FormRules::Field FormRules::addField(Check check, Blank blank, std::function<void()> onReturn) {
    fields_.push_back({std::move(check), std::move(blank), std::move(onReturn), {}});
    // The index is the field's handle for good, as entries are only ever appended.
    return fields_.size() - 1;
}

void FormRules::setCancel(Field field, Cancel cancel) {
    if (field < fields_.size())
        fields_[field].cancel = std::move(cancel);
}

bool FormRules::escapeKey(Field field) {
    if (busy_ || field >= fields_.size() || !fields_[field].cancel)
        return false;
    const Busy busy(busy_);
    const Cancel cancel = fields_[field].cancel; // whole whatever the cancel does to the form
    if (!cancel())
        return false;
    // The field counts as untouched again, so if the cancel left it blank it goes back to waiting.
    fields_[field].edited = false;
    fields_[field].tabbedOut = false;
    return true;
}

void FormRules::edited(Field field) {
    if (field < fields_.size())
        fields_[field].edited = true;
}

bool FormRules::waits(Field field) const {
    const Entry& entry = fields_[field];
    return !entry.edited && entry.blank && entry.blank();
}

std::optional<bool> FormRules::run(Field field) {
    if (busy_ || field >= fields_.size())
        return std::nullopt;
    if (waits(field))
        return true; // nothing typed, nothing to refuse yet
    return judge(field);
}

std::optional<bool> FormRules::judge(Field field) {
    if (busy_ || field >= fields_.size())
        return std::nullopt;
    const Busy busy(busy_);
    ++checksRun_;
    // A copy, which stays whole whatever the check does to the form's fields.
    const Check check = fields_[field].check;
    return !check || check();
}

bool FormRules::judgeWaiting() {
    for (Field field = 0; field < fields_.size(); ++field) {
        // A field with its own action is judged only by its own Return, so left blank it cannot
        // hold up the form.
        if (!waits(field) || fields_[field].onReturn)
            continue;
        const auto verdict = judge(field);
        if (!verdict || !*verdict)
            return false;
    }
    return true;
}

void FormRules::press() {
    if (!defaultEnabled_ || defaultEnabled_())
        act(pressDefault_);
}

void FormRules::act(const std::function<void()>& action) {
    if (busy_ || !action)
        return;
    const Busy busy(busy_);
    const auto copy = action; // whole whatever the action does to the form
    copy();
}

bool FormRules::tab(Field field) {
    if (field >= fields_.size())
        return true;
    fields_[field].tabbedOut = false;
    const auto verdict = run(field);
    // No verdict means the form is busy: the key may move the focus, but the leave is not marked
    // as judged.
    if (!verdict)
        return true;
    fields_[field].tabbedOut = *verdict;
    return *verdict;
}

void FormRules::returnKey(Field field) {
    if (field >= fields_.size())
        return;
    fields_[field].tabbedOut = false;
    if (fields_[field].onReturn) {
        // A form of its own: its Return judges it, blank or not, and acts.
        const auto verdict = judge(field);
        if (verdict && *verdict)
            act(fields_[field].onReturn);
        return;
    }
    // With fields 0 and 2 blank and untouched, Return in 0 passes run without a check;
    // judgeWaiting then checks 0, and 2 only if 0 accepted.
    const auto verdict = run(field);
    if (verdict && *verdict && judgeWaiting())
        press();
}

void FormRules::returnElsewhere() {
    if (!busy_ && judgeWaiting())
        press();
}

void FormRules::clickDefault(std::optional<Field> focus) {
    if (busy_)
        return;
    if (focus) {
        const auto verdict = run(*focus);
        if (!verdict || !*verdict)
            return;
    }
    if (judgeWaiting())
        press();
}

void FormRules::left(Field field) {
    if (busy_ || field >= fields_.size())
        return;
    // Reading the mark also clears it, so one accepted Tab excuses one leave and the next is
    // checked again.
    if (std::exchange(fields_[field].tabbedOut, false))
        return;
    run(field);
}

void FormRules::entered() {
    for (Entry& entry : fields_)
        entry.tabbedOut = false;
}

} // namespace tavrine
