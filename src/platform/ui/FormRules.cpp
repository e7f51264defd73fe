#include "platform/ui/FormRules.h"

#include <utility>

namespace tavrine {

namespace {

// Marks the form busy for as long as it lives.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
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

FormRules::Field FormRules::addField(Check check) {
    fields_.push_back({std::move(check)});
    return fields_.size() - 1;
}

std::optional<bool> FormRules::run(Field field) {
    if (busy_ || field >= fields_.size())
        return std::nullopt;
    const Busy busy(busy_);
    ++checksRun_;
    // A copy, which stays whole whatever the check does to the form's fields.
    const Check check = fields_[field].check;
    return !check || check();
}

void FormRules::press() {
    if (busy_ || !pressDefault_ || (defaultEnabled_ && !defaultEnabled_()))
        return;
    const Busy busy(busy_);
    const auto pressDefault = pressDefault_;
    pressDefault();
}

bool FormRules::tab(Field field) {
    if (field >= fields_.size())
        return true;
    fields_[field].tabbedOut = false;
    const auto verdict = run(field);
    if (!verdict)
        return true;
    fields_[field].tabbedOut = *verdict;
    return *verdict;
}

void FormRules::returnKey(Field field) {
    if (field < fields_.size())
        fields_[field].tabbedOut = false;
    const auto verdict = run(field);
    if (verdict && *verdict)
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
    press();
}

void FormRules::left(Field field) {
    if (busy_ || field >= fields_.size())
        return;
    if (std::exchange(fields_[field].tabbedOut, false))
        return;
    run(field);
}

void FormRules::entered() {
    for (Entry& entry : fields_)
        entry.tabbedOut = false;
}

} // namespace tavrine
